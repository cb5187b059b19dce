#!/usr/bin/env python3
"""Times the engine against the libvips command-line tools on the same files.

Each task runs as its own process, several times, in turn with its reference
tool; the median wall time and the peak resident memory (from wait4) are
reported, with the ratio to the reference tool. Usage: run_engine_bench.py BENCH_BINARY [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(argv):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {' '.join(argv)}\n{err}")
    return elapsed, usage.ru_maxrss * 1024, usage.ru_utime + usage.ru_stime


def measure(ours, theirs, runs):
    """Median times and peak memories of both commands, their runs taken in
    turn so that a change in the machine's load hits both alike."""
    run(ours)  # warm the page cache
    run(theirs)
    samples = {0: ([], [], []), 1: ([], [], [])}
    for _ in range(runs):
        for which, argv in ((0, ours), (1, theirs)):
            for series, value in zip(samples[which], run(argv)):
                series.append(value)
    return [(statistics.median(samples[w][0]), max(samples[w][1]), statistics.median(samples[w][2])) for w in (0, 1)]


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    bench = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory(prefix="vantorel-bench-") as work:
        subprocess.run([bench, "make-fixtures", work], check=True)
        jpeg = os.path.join(work, "bench-24mp.jpg")
        tiff = os.path.join(work, "bench-24mp-16bit.tif")
        out = lambda name: os.path.join(work, name)
        decoded = 6000 * 4000 * 3
        eight, sixteen = decoded, 2 * decoded
        # name, engine command, reference command, decoded size for the memory ratio
        rows = [
            ("header read (JPEG)", [bench, "header", jpeg], ["vipsheader", jpeg], None),
            ("396x264 thumbnail (JPEG)", [bench, "thumbnail", jpeg],
             ["vips", "thumbnail", jpeg, out("t.jpg"), "396", "--height", "264"], None),
            ("2000 px preview load + enhance (JPEG)", [bench, "preview", jpeg],
             ["vips", "thumbnail", jpeg, out("p.v"), "2000"], None),
            ("full size load + enhance + JPEG save", [bench, "full", jpeg, out("f.jpg")],
             ["vips", "copy", jpeg, out("c.jpg") + "[Q=90]"], eight),
            ("  the same after a full-size load", [bench, "full-loaded", jpeg, out("f.jpg")],
             ["vips", "copy", jpeg, out("c.jpg") + "[Q=90]"], eight),
            ("  the same, reference render", [bench, "full-reference", jpeg, out("f.jpg")],
             ["vips", "copy", jpeg, out("c.jpg") + "[Q=90]"], eight),
            ("full size 16-bit TIFF load + enhance + save", [bench, "full", tiff, out("f.tif")],
             ["vips", "copy", tiff, out("c.tif")], sixteen),
            ("  the same, reference render", [bench, "full-reference", tiff, out("f.tif")],
             ["vips", "copy", tiff, out("c.tif")], sixteen),
        ]
        # CPU seconds (user + system) tell the work apart from the machine's
        # load, which the wall times of a shared machine also carry.
        print(f"{'task':46} {'engine s':>9} {'vips s':>8} {'ratio':>6} {'engine MB':>10} {'vips MB':>8} {'MB/decoded':>10}"
              f" {'engine cpu':>10} {'vips cpu':>8}")
        for name, ours, theirs, size in rows:
            (t1, m1, c1), (t2, m2, c2) = measure(ours, theirs, runs)
            ratio = f"{m1 / size:10.2f}" if size else f"{'':10}"
            print(f"{name:46} {t1:9.3f} {t2:8.3f} {t1 / t2:6.2f} {m1 / 2**20:10.0f} {m2 / 2**20:8.0f} {ratio}"
                  f" {c1:10.2f} {c2:8.2f}")

if __name__ == "__main__":
    main()
