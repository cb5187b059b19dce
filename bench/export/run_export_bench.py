#!/usr/bin/env python3
"""Exports 20 photos of 24 MP through the application's export manager and
the real engine, against `vips copy` of the same files to JPEG in the same
run, and reports the time per photo, the ratio and the peak resident memory
of the export process (from wait4).

Usage: run_export_bench.py EXPORT_BENCH_BINARY [PHOTOS] [WIDTH HEIGHT]
"""
import os
import subprocess
import sys
import tempfile
import time


def run(argv):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    out = proc.stdout.read().decode(errors="replace")
    err = proc.stderr.read().decode(errors="replace")
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {' '.join(argv)}\n{out}\n{err[-2000:]}")
    return elapsed, usage.ru_maxrss * 1024, out


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    width, height = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) > 4 else (6000, 4000)
    with tempfile.TemporaryDirectory() as work:
        photos = os.path.join(work, "photos")
        ours_out = os.path.join(work, "ours")
        ref_out = os.path.join(work, "reference")
        for d in (photos, ours_out, ref_out):
            os.mkdir(d)
        # Photo-like content: a smooth colour ramp with noise, different per photo.
        for i in range(count):
            base = os.path.join(work, f"base{i}.v")
            subprocess.run(["vips", "xyz", base, str(width), str(height)], check=True)
            ramp = os.path.join(work, f"ramp{i}.v")
            subprocess.run(["vips", "linear", base, ramp, f"{0.02 + i * 0.001} 0.03", "20"], check=True)
            noise = os.path.join(work, f"noise{i}.v")
            subprocess.run(["vips", "gaussnoise", noise, str(width), str(height), "--mean", "40", "--sigma", "12"],
                           check=True)
            rgb = os.path.join(work, f"rgb{i}.v")
            subprocess.run(["vips", "bandjoin", f"{ramp} {noise}", rgb], check=True)
            subprocess.run(["vips", "cast", rgb, os.path.join(photos, f"photo{i:02d}.jpg[Q=90]"), "uchar"], check=True)
            for f in (base, ramp, noise, rgb):
                os.remove(f)

        ref_time = 0.0
        ref_peak = 0
        for name in sorted(os.listdir(photos)):
            t, peak, _ = run(["vips", "copy", os.path.join(photos, name), os.path.join(ref_out, name + "[Q=85]")])
            ref_time += t
            ref_peak = max(ref_peak, peak)
        ours_time, ours_peak, out = run([binary, photos, ours_out])
        written = len(os.listdir(ours_out))
        print(out.strip())
        print(f"photos: {count} of {width}x{height}, written {written}")
        print(f"export: {ours_time / count:.3f} s per photo, peak {ours_peak / 2**20:.0f} MB")
        print(f"vips copy: {ref_time / count:.3f} s per photo, peak {ref_peak / 2**20:.0f} MB")
        print(f"ratio: {ours_time / ref_time:.2f}x")


if __name__ == "__main__":
    main()
