#!/usr/bin/python3
"""Times bench_hashing beside rhash, openssl dgst and coreutils on the same
data in one run, in paired rounds, and prints the median of the per-round
ratios (ours / peer), by wall time and by CPU time.

  scripts/bench_hashing.py [--bench build/benchmarks/bench_hashing]
                           [--size-mib 1024] [--small 100000] [--rounds 5]
The data lives in a temporary folder removed at the end."""
import argparse
import json
import os
import resource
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
    "CRC32B": [["rhash", "--crc32"]],
    "GOST94": [["rhash", "--gost94"]],
}


def timed(command, shell=False):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, shell=shell, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def ours(bench, env):
    out = subprocess.run([bench, "--benchmark_filter=BM_File|BM_SmallFiles", "--benchmark_format=json"],
                         env=env, check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        name = b["name"].replace("/min_time:1.000", "")
        result[name] = (b["real_time"] * scale, b["cpu_time"] * scale)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/benchmarks/bench_hashing")
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--small", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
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
        subprocess.run(["cat", big], check=True, stdout=subprocess.DEVNULL)  # warm cache
        ratios = {}  # (ours, peer) -> list of (wall ratio, cpu ratio)
        for _ in range(args.rounds):
            mine = ours(args.bench, env)
            for case, peers in FILE_CASES.items():
                for peer in peers:
                    wall, cpu = timed(peer + [big])
                    for variant, label in (("0", ""), ("1", " portable")):
                        key = "BM_File/%s/%s" % (case, variant)
                        if key in mine:
                            ratios.setdefault((case + label, " ".join(peer)), []).append(
                                (mine[key][0] / wall, mine[key][1] / cpu))
            for peer, shell in (("find %s -type f -print0 | xargs -0 md5sum" % small, True),
                                (["rhash", "-r", "--md5", small], False)):
                wall, cpu = timed(peer, shell=shell)
                name = peer if shell else " ".join(peer)
                ratios.setdefault(("%d files of 1 KiB, MD5" % args.small, name.replace(small, "DIR")), []).append(
                    (mine["BM_SmallFiles/MD5"][0] / wall, mine["BM_SmallFiles/MD5"][1] / cpu))
        print("| case | peer | wall ratio (median) | CPU ratio (median) | rounds |")
        print("|---|---|---|---|---|")
        for (case, peer), values in ratios.items():
            print("| %s | %s | %.2f | %.2f | %d |" % (case, peer, statistics.median(v[0] for v in values),
                                                   statistics.median(v[1] for v in values), len(values)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
