#!/usr/bin/env python3
"""Thumbnails of 500 distinct 12-megapixel photos on the real library, against
one vipsthumbnail run over the same files in the same script.

Usage: run_gallery_bench.py BENCH_BINARY [COUNT] [FIXTURE_DIR]

The photos are made once into FIXTURE_DIR (default: a folder in the system
temporary folder named after COUNT) and kept for later runs. Ours runs in a
private HOME so that it touches no user settings or caches. Reported: seconds
to the first 16 thumbnails (one screen of the grid) and to all, peak resident
memory, and the same wall time and memory for vipsthumbnail, with the ratio.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(argv, env=None):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    out = proc.stdout.read().decode(errors="replace")
    proc.stdout.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {' '.join(argv[:3])} ...\n{out}")
    return elapsed, usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime, out


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    bench = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    fixtures = sys.argv[3] if len(sys.argv) > 3 else os.path.join(tempfile.gettempdir(), f"vantorel-gallery-{count}")
    os.makedirs(fixtures, exist_ok=True)
    subprocess.run([bench, "make-fixtures", fixtures, str(count)], check=True)
    photos = sorted(os.path.join(fixtures, f) for f in os.listdir(fixtures) if f.endswith(".jpg"))[:count]

    with tempfile.TemporaryDirectory(prefix="vantorel-gallery-bench-") as work:
        home = os.path.join(work, "home")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
        env.setdefault("VANTOREL_RESOURCES", os.path.normpath(os.path.join(HERE, "..", "..", "resources")))
        env.pop("VANTOREL_LOG_LEVEL", None)
        os.makedirs(home)
        listed = os.path.join(work, "photos")
        os.makedirs(listed)
        for p in photos:
            os.symlink(p, os.path.join(listed, os.path.basename(p)))
        # Warm the page cache for both alike.
        for p in photos:
            with open(p, "rb") as f:
                while f.read(1 << 20):
                    pass
        wall, peak, cpu, out = run([bench, "thumbnails", listed], env)
        fields = out.split()
        ours = dict(zip(fields[0::2], fields[1::2]))
        thumbs = os.path.join(work, "vips")
        os.makedirs(thumbs)
        vwall, vpeak, vcpu, _ = run(["vipsthumbnail", "--size", "396x264", "-o", os.path.join(thumbs, "%s.jpg")] + photos)
        loadavg = os.getloadavg()[0]

    print(f"photos {len(photos)}, cores {os.cpu_count()}, load average {loadavg:.1f}")
    print(f"{'':24} {'wall s':>8} {'cpu s':>8} {'peak MB':>8}")
    print(f"{'library, first 16':24} {float(ours['first16']):8.2f}")
    print(f"{'library, all':24} {float(ours['all']):8.2f} {cpu:8.1f} {peak:8.0f}")
    print(f"{'vipsthumbnail, all':24} {vwall:8.2f} {vcpu:8.1f} {vpeak:8.0f}")
    print(f"ratio (library all / vipsthumbnail): {float(ours['all']) / vwall:.2f}")


if __name__ == "__main__":
    main()
