#!/usr/bin/python3
"""The list's CSV, HTML and XLSX writers beside peers writing the same rows.

Ours: build/benchmarks/bench_filelist_output BM_SaveFile (the save commands'
path) for N entries. Peers, each in a process of its own with the rows
already in memory: Python's csv module, an escaped-table writer (html.escape
per cell) and libxlsxwriter in constant_memory mode (Debian libxlsxwriter-dev;
scripts/bench_xlsx_peer.c, compiled here with cc).
The rows are the ones our CSV holds. Each round runs both sides of every
format back to back, the order alternating; the ratios printed are medians
of the rounds' ratios. "extra" is the peak memory the write added to the
process (the kernel's high-water mark reset before the write).

    scripts/bench_writers.py [--entries 1000000] [--rounds 3] [--build build]
"""
import argparse
import csv
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

FORMATS = {"csv": 1, "html": 3, "xlsx": 10}


def status_mib(key):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return float(line.split()[1]) / 1024.0
    return 0.0


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, delimiter=";"))


def peer_write(kind, rows, path):
    if kind == "csv":
        with open(path, "w", newline="", encoding="utf-8") as f:
            csv.writer(f, delimiter=";", lineterminator="\r\n").writerows(rows)
    elif kind == "html":
        from html import escape
        with open(path, "w", newline="", encoding="utf-8") as f:
            f.write("<!DOCTYPE HTML>\r\n<html><body>\r\n<table>\r\n")
            for row in rows:
                f.write("<tr>" + "".join("<td>" + escape(cell) + "</td>" for cell in row) + "</tr>\r\n")
            f.write("</table>\r\n</body></html>")


def peer_main(kind, rows_path, path):
    rows = read_rows(rows_path)
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    before = status_mib("VmRSS")
    start = time.monotonic()
    peer_write(kind, rows, path)
    seconds = time.monotonic() - start
    print(json.dumps({"seconds": seconds, "extra_MiB": status_mib("VmHWM") - before}))


def ours(binary, kind, entries, path):
    env = dict(os.environ, DORVANE_BENCH_ENTRIES=str(entries), DORVANE_BENCH_OUTPUT=path)
    out = subprocess.run([binary, "--benchmark_filter=BM_SaveFile/format:%d/" % FORMATS[kind],
                          "--benchmark_format=json"], env=env, check=True, capture_output=True, text=True).stdout
    bench = json.loads(out)["benchmarks"][0]
    return {"seconds": bench["seconds"], "extra_MiB": bench["extra_MiB"]}


def peer(kind, rows_path, path):
    if kind == "xlsx":
        out = subprocess.run([os.path.join(os.path.dirname(rows_path), "xlsx_peer"), rows_path + ".cells", path],
                             check=True, capture_output=True, text=True).stdout
        return json.loads(out)
    out = subprocess.run([sys.executable, __file__, "--peer", kind, rows_path, path], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--peer":
        peer_main(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("--entries", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default="build")
    parser.add_argument("--formats", default="csv,html,xlsx")
    args = parser.parse_args()
    binary = os.path.join(args.build, "benchmarks", "bench_filelist_output")
    kinds = args.formats.split(",")
    with tempfile.TemporaryDirectory(prefix="dorvane-writers-") as folder:
        rows_path = os.path.join(folder, "rows.csv")
        ours(binary, "csv", args.entries, rows_path)
        if "xlsx" in kinds:
            with open(rows_path + ".cells", "w", encoding="utf-8", newline="") as f:
                for row in read_rows(rows_path):
                    f.write("\x1f".join(row) + "\x1e")
            subprocess.run(["cc", "-O2", "-o", os.path.join(folder, "xlsx_peer"),
                            os.path.join(os.path.dirname(os.path.abspath(__file__)), "bench_xlsx_peer.c"),
                            "-lxlsxwriter"], check=True)
        results = {kind: [] for kind in kinds}
        for r in range(args.rounds):
            for kind in kinds:
                mine = os.path.join(folder, "ours." + kind)
                theirs = os.path.join(folder, "peer." + kind)
                if r % 2 == 0:
                    a = ours(binary, kind, args.entries, mine)
                    b = peer(kind, rows_path, theirs)
                else:
                    b = peer(kind, rows_path, theirs)
                    a = ours(binary, kind, args.entries, mine)
                results[kind].append((a, b, os.path.getsize(mine), os.path.getsize(theirs)))
                print("round %d %-4s ours %.2f s %+.1f MiB (%d bytes)  peer %.2f s %+.1f MiB (%d bytes)  load %s" % (
                    r + 1, kind, a["seconds"], a["extra_MiB"], os.path.getsize(mine), b["seconds"], b["extra_MiB"],
                    os.path.getsize(theirs), os.getloadavg()[0]), flush=True)
        print("entries %d, rounds %d, load now %.2f %.2f %.2f" % ((args.entries, args.rounds) + os.getloadavg()))
        for kind in kinds:
            ratios = [a["seconds"] / b["seconds"] for a, b, _, _ in results[kind]]
            extra = statistics.median(a["extra_MiB"] for a, _, _, _ in results[kind])
            peer_extra = statistics.median(b["extra_MiB"] for _, b, _, _ in results[kind])
            print("%-4s time ours/peer median %.2f (rounds %s); extra ours %.1f MiB, peer %.1f MiB" % (
                kind, statistics.median(ratios), " ".join("%.2f" % x for x in ratios), extra, peer_extra))


if __name__ == "__main__":
    main()
