#!/usr/bin/python3
"""Times adding a tree of 1,000 folders of 1,000 empty files to the list
(build/benchmarks/bench_filelist, BM_AddTree with duplicates allowed and
refused) beside `find TREE -type f -printf '%s %T@\\n'` on the same tree, in
paired rounds, and prints the median of the per-round ratios (ours / find) and
the peak resident bytes per entry. Each of our runs is a process of its own,
so its peak is its own.

  scripts/bench_filelist.py [--bench build/benchmarks/bench_filelist]
                            [--folders 1000] [--files 1000] [--rounds 5]
                            [--tree EXISTING_TREE]
The tree lives in a temporary folder removed at the end (a given one is kept)."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def ours(bench, env, name):
    out = subprocess.run([bench, "--benchmark_filter=^%s(/|$)" % name, "--benchmark_format=json"],
                         env=env, check=True, capture_output=True, text=True).stdout
    b = json.loads(out)["benchmarks"][0]
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale, b["PeakBytesPerEntry"], int(b["Entries"])


def make_tree(work, folders, files):
    """Makes "folder0" ... in work, each with that many empty files "file0.txt" ..."""
    for d in range(folders):
        folder = os.path.join(work, "folder%d" % d)
        os.mkdir(folder)
        for f in range(files):
            os.close(os.open(os.path.join(folder, "file%d.txt" % f), os.O_CREAT | os.O_WRONLY, 0o644))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/benchmarks/bench_filelist")
    parser.add_argument("--folders", type=int, default=1000)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--tree", help="an existing tree to use (kept)")
    args = parser.parse_args()
    work = args.tree or tempfile.mkdtemp(prefix="dorvane_list_peers_")
    try:
        if not args.tree:
            make_tree(work, args.folders, args.files)
        env = dict(os.environ, DORVANE_BENCH_TREE=work)
        find = ["find", work, "-type", "f", "-printf", "%s %T@\\n"]
        subprocess.run(find, check=True, stdout=subprocess.DEVNULL)  # warm the inode cache
        rows = {}
        for _ in range(args.rounds):
            for name in ("BM_AddTree", "BM_AddTreeNoDuplicates"):
                mine, peak, count = ours(args.bench, env, name)
                start = time.perf_counter()
                subprocess.run(find, check=True, stdout=subprocess.DEVNULL)
                theirs = time.perf_counter() - start
                rows.setdefault(name, []).append((mine / theirs, peak, mine, theirs, count))
        print("| case | entries | ours / find (median) | ours s | find s | peak bytes per entry | rounds |")
        print("|---|---|---|---|---|---|---|")
        for name, values in rows.items():
            print("| %s | %d | %.2f | %.2f | %.2f | %.0f | %d |" % (
                name, values[0][4], statistics.median(v[0] for v in values),
                statistics.median(v[2] for v in values), statistics.median(v[3] for v in values),
                statistics.median(v[1] for v in values), len(values)))
    finally:
        if not args.tree:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
