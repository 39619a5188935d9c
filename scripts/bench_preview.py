#!/usr/bin/python3
"""Times the main window on a tree of 1,000 folders of 1,000 empty files
(build/benchmarks/harness_mainwindow_tree: start until the list and its
preview are painted, the window's construction until then, a preview build,
then a click on the name header and one on the size header, preview on and
off) beside a QTreeView over QFileSystemModel on the
same tree (build/benchmarks/peer_filesystemmodel_sort, every folder loaded
and expanded), in paired rounds, each run a process of its own with its own
peak resident size. Prints the medians, the median per-round ratios (ours /
peer) and the load before and after. A second build of the harness (for
instance of an older commit) can run in the same rounds with --before.

  scripts/bench_preview.py [--harness build/benchmarks/harness_mainwindow_tree]
                           [--peer build/benchmarks/peer_filesystemmodel_sort]
                           [--before OTHER_HARNESS] [--folders 1000] [--files 1000]
                           [--rounds 3] [--tree EXISTING_TREE]
The tree lives in a temporary folder removed at the end (a given one is kept).
HOME and XDG_CONFIG_HOME point at an empty temporary folder: no saved settings."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile

from bench_filelist import make_tree


def run(command, env):
    """Runs one timed process; its JSON line plus its peak resident bytes."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError("%s failed (%d)" % (command[0], process.returncode))
    values = json.loads(output.strip().splitlines()[-1])
    values["peak_rss_mib"] = usage.ru_maxrss / 1024.0
    return values


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--harness", default="build/benchmarks/harness_mainwindow_tree")
    parser.add_argument("--peer", default="build/benchmarks/peer_filesystemmodel_sort")
    parser.add_argument("--before", help="another build of the harness, run in the same rounds")
    parser.add_argument("--folders", type=int, default=1000)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--tree", help="an existing tree to use (kept)")
    args = parser.parse_args()
    work = args.tree or tempfile.mkdtemp(prefix="dorvane_preview_peers_")
    home = tempfile.mkdtemp(prefix="dorvane_preview_home_")
    try:
        if not args.tree:
            make_tree(work, args.folders, args.files)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   QT_QPA_PLATFORM="offscreen")
        subprocess.run(["find", work, "-type", "f", "-printf", "%s %T@\\n"], check=True,
                       stdout=subprocess.DEVNULL)  # warm the inode cache
        print("load before:", load())
        sides = [("ours", args.harness)] + ([("before", args.before)] if args.before else [])
        rows = {name: [] for name, _ in sides}
        rows["peer"] = []
        for _ in range(args.rounds):
            for name, harness in sides:
                rows[name].append(run([harness, work], env))
            rows["peer"].append(run([args.peer, work], env))
        print("load after:", load())

        def median(name, key):
            return statistics.median(r[key] for r in rows[name])

        def ratio(name, key, peer_key):
            return statistics.median(a[key] / b[peer_key] for a, b in zip(rows[name], rows["peer"]))

        print("| case | side | entries | median s | / peer (median of rounds) | peak RSS MiB | rounds |")
        print("|---|---|---|---|---|---|---|")
        cases = [("start until shown", "start_shown", "start_shown"),
                 ("sort by name, preview on", "sort_name_preview_on", "sort_name"),
                 ("sort by size, preview on", "sort_size_preview_on", "sort_size"),
                 ("sort by name, preview off", "sort_name_preview_off", "sort_name"),
                 ("sort by size, preview off", "sort_size_preview_off", "sort_size")]
        for label, key, peer_key in cases:
            for name, _ in sides:
                print("| %s | %s | %d | %.2f | %.2f | %.0f | %d |" % (
                    label, name, rows[name][0]["entries"], median(name, key), ratio(name, key, peer_key),
                    median(name, "peak_rss_mib"), len(rows[name])))
            if key in ("start_shown", "sort_name_preview_on", "sort_size_preview_on"):
                print("| %s | peer | %d | %.2f | 1.00 | %.0f | %d |" % (
                    label, rows["peer"][0]["entries"], median("peer", peer_key), median("peer", "peak_rss_mib"),
                    len(rows["peer"])))
        for name, _ in sides:
            print("%s: preview builds at start %s" % (name, sorted({r["preview_builds_at_start"] for r in rows[name]})))
            # Fields an older harness may not give.
            for key, label in (("made_to_shown", "window made (list added) until shown, s"),
                               ("preview_build", "a preview build as at start, s"),
                               ("rows_made_by_two_sorts_preview_on", "rows made by the two sorts, preview on")):
                if all(key in r for r in rows[name]):
                    print("%s: %s: median %s" % (name, label, statistics.median(r[key] for r in rows[name])))
    finally:
        shutil.rmtree(home, ignore_errors=True)
        if not args.tree:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
