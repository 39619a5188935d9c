#!/usr/bin/python3
"""Times the list's checksum read-out (bench_filelist_readout, MD5 + SHA-256
shown) beside `find | xargs -0 -P8 -n100 sha256sum` on the same files in
paired rounds, and prints the median of the per-round ratios (ours / peer).
With --one-core both sides run under `taskset -c 0`.

  scripts/bench_readout.py [--bench build/benchmarks/bench_filelist_readout]
                           [--files 10000] [--kib 100] [--rounds 5] [--one-core]
The files live in a temporary folder removed at the end."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def ours(bench, env, prefix, case):
    # The benchmark prints through its own console reporter: the figures come from its JSON file.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(prefix + [bench, "--benchmark_filter=BM_CheckSumReadOut/" + case + "/",
                                 "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                       env=env, check=True, capture_output=True)
        b = json.load(open(out.name))["benchmarks"][0]
    return b["real_time"] * {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]


def peer(folder, prefix):
    start = time.perf_counter()
    find = subprocess.Popen(["find", folder, "-type", "f", "-print0"], stdout=subprocess.PIPE)
    subprocess.run(prefix + ["xargs", "-0", "-P8", "-n100", "sha256sum"], stdin=find.stdout,
                   check=True, stdout=subprocess.DEVNULL)
    find.wait()
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/benchmarks/bench_filelist_readout")
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--kib", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--case", default="MD5_SHA256")
    parser.add_argument("--one-core", action="store_true")
    args = parser.parse_args()
    prefix = ["taskset", "-c", "0"] if args.one_core else []
    work = tempfile.mkdtemp(prefix="dorvane_readout_peers_")
    try:
        for i in range(args.files):
            with open(os.path.join(work, "f%06d.bin" % i), "wb") as f:
                f.write(os.urandom(args.kib * 1024))
        env = dict(os.environ, DORVANE_BENCH_READOUT_DIR=work)
        peer(work, prefix)  # warm the page cache
        ratios = []
        for r in range(args.rounds):
            a = ours(args.bench, env, prefix, args.case)
            b = peer(work, prefix)
            ratios.append(a / b)
            print("round %d: ours %.3f s, peer %.3f s, ratio %.2f, load %.1f" % (r + 1, a, b, a / b, os.getloadavg()[0]))
        print("median ratio ours / find|xargs -P8 sha256sum: %.2f" % statistics.median(ratios))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
