#!/usr/bin/env python3
"""Python's csv module on the benchmark files, for comparison with table_bench.

Each measurement runs in a child process so that its peak memory is its own.
    python3 bench/csv_python.py FILE...     (files from: table_bench --generate_only=DIR)
"""
import csv
import os
import resource
import subprocess
import sys
import time


def read_every_cell(path):
    total = 0
    records = 0
    with open(path, encoding="cp932", newline="") as f:
        reader = csv.reader(f)
        next(reader)
        for row in reader:
            records += 1
            for cell in row:
                total += len(cell)
    return records, total


def write_all(path, out):
    with open(path, encoding="cp932", newline="") as f:
        rows = list(csv.reader(f))
    start = time.perf_counter()
    with open(out, "w", encoding="cp932", newline="") as f:
        writer = csv.writer(f, lineterminator="\r\n")
        writer.writerows(rows)
    return time.perf_counter() - start


def child(kind, path):
    size = os.path.getsize(path)
    start_rss = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    if kind == "read":
        start = time.perf_counter()
        records, _ = read_every_cell(path)
        seconds = time.perf_counter() - start
    else:
        seconds = write_all(path, path + ".py-out.csv")
        records = -1
        os.remove(path + ".py-out.csv")
    peak_mb = (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - start_rss) / 1024.0
    print(f"python csv {kind:5s} {os.path.basename(path):22s} {seconds * 1000:10.1f} ms "
          f"{size / seconds / 1e6:8.1f} MB/s  peak +{peak_mb:8.1f} MB  records {records}")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--child":
        child(sys.argv[2], sys.argv[3])
        return
    for path in sys.argv[1:]:
        for kind in ("read", "write"):
            subprocess.run([sys.executable, __file__, "--child", kind, path], check=True)


if __name__ == "__main__":
    main()
