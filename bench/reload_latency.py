#!/usr/bin/env python3
"""Reload latency of DVIPEEK_WATCH=on as a person meets it: dvipeek is taken to the last
page of a document by keys, then the document is written anew in place, as TeX writes it,
again and again; each time, the time from the end of the write (the file closed) to the
snapshot of the new frame, replay of every key included.

    reload_latency.py DVIPEEK FONTDIR DOCUMENT.dvi KEYS RUNS

KEYS: "enter" (Enter from page to page, 319 keys to the 320th page) or "space" (Space
through every band, 959 keys to the last band). Prints the median, the fastest and the
slowest in milliseconds."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

PBM_SIZE = 11 + 90 * 348  # "P4\n720 348\n" and the rows


def pages_of(dvi):
    # The postamble's total page count, two bytes before the fonts.
    end = len(dvi)
    while dvi[end - 1] == 223:
        end -= 1
    post = int.from_bytes(dvi[end - 5:end - 1], "big")
    return int.from_bytes(dvi[post + 27:post + 29], "big")


def main():
    dvipeek, fonts, document, route, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
    dvi = open(document, "rb").read()
    pages = pages_of(dvi)
    keys = "\r" * (pages - 1) if route == "enter" else " " * (pages * 3 - 1)
    with tempfile.TemporaryDirectory() as work:
        doc = os.path.join(work, "doc.dvi")
        open(doc, "wb").write(dvi)
        env = {k: v for k, v in os.environ.items() if not k.startswith("DVIPEEK_") and k != "FONTDIR"}
        env.update(FONTDIR=fonts, DVIPEEK_MONITOR="none", DVIPEEK_WATCH="on",
                   DVIPEEK_SNAPSHOT=os.path.join(work, "frame-%05d.pbm"))
        proc = subprocess.Popen([dvipeek, doc], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=env)

        def frame_done(n):
            path = os.path.join(work, "frame-%05d.pbm" % n)
            return os.path.exists(path) and os.path.getsize(path) == PBM_SIZE

        def wait_frame(n, limit=30.0):
            deadline = time.monotonic() + limit
            while not frame_done(n):
                if time.monotonic() > deadline or proc.poll() is not None:
                    sys.exit("reload_latency: no frame %d" % n)
                time.sleep(0.0002)
            return time.monotonic()

        proc.stdin.write(("\n" + keys).encode())
        proc.stdin.flush()
        frame = len(keys) + 1
        wait_frame(frame)
        times = []
        for _ in range(runs):
            with open(doc, "wb") as f:
                f.write(dvi)
            written = time.monotonic()
            frame += 1
            times.append((wait_frame(frame) - written) * 1000)
        proc.stdin.write(b"q")
        proc.stdin.close()
        proc.wait()
    print("reload at the last %s of %d pages (%d keys replayed): median %.1f ms, fastest %.1f, slowest %.1f"
          % ("page" if route == "enter" else "band", pages, len(keys), statistics.median(times), min(times), max(times)))


main()
