#!/usr/bin/python3
"""Times bench_hashing beside openssl dgst, rhash and coreutils on the same
data in one run, in paired rounds, and prints the median of the per-round
ratios (ours / peer) by wall, user and system time, then the seconds per
pass over the large file, ours with the read buffer at the start of a page
and 16 bytes past it, beside the peers' (the kernel's copy from the page
cache into a buffer 16 bytes off a cache line is slower on some processors).

  scripts/bench_hashing.py [--bench build/benchmarks/bench_hashing]
                           [--size-mib 512] [--small 100000] [--rounds 5]
The data lives in a temporary folder removed at the end; the large file is
read once first, so every pass finds it in the page cache. A peer that is
not installed is left out (rhash: apt-get install rhash)."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

FILE_CASES = {
    # benchmark name: peers as argument lists (the file is appended)
    "MD5": [["openssl", "dgst", "-md5"], ["rhash", "--md5"], ["md5sum"]],
    "SHA1": [["openssl", "dgst", "-sha1"], ["rhash", "--sha1"], ["sha1sum"]],
    "SHA256": [["openssl", "dgst", "-sha256"], ["rhash", "--sha256"], ["sha256sum"]],
    "SHA512": [["openssl", "dgst", "-sha512"], ["rhash", "--sha512"], ["sha512sum"]],
    "SHA3_256": [["openssl", "dgst", "-sha3-256"], ["rhash", "--sha3-256"]],
    "Whirlpool": [["rhash", "--whirlpool"]],
    # openssl has no CRC; cksum's CRC is the same unreflected polynomial.
    "CRC32": [["cksum"], ["rhash", "--crc32"]],
    "CRC32B": [["rhash", "--crc32"]],
    "GOST94": [["rhash", "--gost94"]],
}


def timed(command, shell=False):
    """Wall, user and system seconds of one run of the command (wait4)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, shell=shell, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise subprocess.CalledProcessError(process.returncode, command)
    return wall, usage.ru_utime, usage.ru_stime


def ours(bench, env):
    """Per pass: name -> (wall, user, system) seconds; the small files give
    their CPU time as user time and no system time."""
    out = subprocess.run([bench, "--benchmark_filter=BM_File|BM_SmallFiles", "--benchmark_format=json"],
                         env=env, check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        name = b["name"].replace("/min_time:1.000", "")
        result[name] = (b["real_time"] * scale, b.get("user_s", b["cpu_time"] * scale), b.get("sys_s", 0.0))
    return result


def median(values):
    return statistics.median(values) if values else float("nan")


def cell(values):
    return "%.3f / %.3f / %.3f" % tuple(median([v[k] for v in values]) for k in range(3))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/benchmarks/bench_hashing")
    parser.add_argument("--size-mib", type=int, default=512)
    parser.add_argument("--small", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    missing = sorted({peer[0] for peers in FILE_CASES.values() for peer in peers if not shutil.which(peer[0])})
    if missing:
        print("left out (not installed): %s" % ", ".join(missing))
    work = tempfile.mkdtemp(prefix="dorvane_hash_peers_")
    try:
        big = os.path.join(work, "big")
        with open(big, "wb") as f:
            for _ in range(args.size_mib):
                f.write(os.urandom(1 << 20))
        small = os.path.join(work, "small")
        os.mkdir(small)
        for i in range(args.small):
            with open(os.path.join(small, str(i)), "wb") as f:
                f.write(os.urandom(1024))
        env = dict(os.environ, DORVANE_BENCH_FILE=big, DORVANE_BENCH_SMALL_DIR=small)
        subprocess.run(["cat", big], check=True, stdout=subprocess.DEVNULL)  # into the page cache
        ratios = {}  # (case, peer) -> list of (wall, user, system) ratios
        times = {}  # (case, shift) or (case, peer) -> list of (wall, user, system) seconds
        for _ in range(args.rounds):
            mine = ours(args.bench, env)
            for case, peers in FILE_CASES.items():
                for variant, label in (("0", ""), ("1", " portable")):
                    for shift in ("0", "16"):
                        key = "BM_File/%s/%s/%s" % (case, variant, shift)
                        if key in mine:
                            times.setdefault((case + label, shift), []).append(mine[key])
                for peer in peers:
                    if not shutil.which(peer[0]):
                        continue
                    theirs = timed(peer + [big])
                    times.setdefault((case, " ".join(peer)), []).append(theirs)
                    for variant, label in (("0", ""), ("1", " portable")):
                        key = "BM_File/%s/%s/0" % (case, variant)
                        if key in mine:
                            ratios.setdefault((case + label, " ".join(peer)), []).append(
                                tuple(m / t if t > 0 else float("nan") for m, t in zip(mine[key], theirs)))
            for peer, shell in (("find %s -type f -print0 | xargs -0 md5sum" % small, True),
                                (["rhash", "-r", "--md5", small], False)):
                if not shell and not shutil.which(peer[0]):
                    continue
                wall, user, system = timed(peer, shell=shell)
                name = peer if shell else " ".join(peer)
                mine_wall, mine_cpu, _ = mine["BM_SmallFiles/MD5"]
                ratios.setdefault(("%d files of 1 KiB, MD5" % args.small, name.replace(small, "DIR")), []).append(
                    (mine_wall / wall, mine_cpu / (user + system), float("nan")))
        print("Ours / peer, median of %d paired rounds (our read buffer at the start of a page; for the small"
              " files the user column compares CPU time):" % args.rounds)
        print()
        print("| case | peer | wall | user | sys |")
        print("|---|---|---|---|---|")
        for (case, peer), values in ratios.items():
            print("| %s | %s | %.2f | %.2f | %.2f |" % (case, peer, median([v[0] for v in values]),
                                                       median([v[1] for v in values]),
                                                       median([v[2] for v in values])))
        print()
        print("Seconds per pass over %d MiB in the page cache, wall / user / sys (median):" % args.size_mib)
        print()
        print("| case | ours, buffer at a page | ours, 16 bytes past | peers |")
        print("|---|---|---|---|")
        for case, peers in FILE_CASES.items():
            for label in ("", " portable"):
                at, past = times.get((case + label, "0")), times.get((case + label, "16"))
                if not at:
                    continue
                found = [" ".join(p) for p in peers if (case, " ".join(p)) in times]
                peer_cells = "; ".join("%s: %s" % (p, cell(times[(case, p)])) for p in found) if not label else "-"
                print("| %s | %s | %s | %s |" % (case + label, cell(at), cell(past) if past else "-", peer_cells))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
