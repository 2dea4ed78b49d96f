#!/usr/bin/python3
"""Records the instrument headless as a GIF and as an animated PNG while the brightness steps down
through every level (each level its own colours, so the animated PNG's palette outgrows the depth it
started with and the file is re-encoded mid-record) and then two seconds of the running return
analyzer, dumping the LCD (`lcd FILE.raw`) every 50 ms of the same run. Each file is decoded by
Pillow, a decoder the simulator did not write, and every frame is compared with the dumps taken
while it was shown, every dump with the frame shown then.

usage: check_recordings.py TAVRIX_SIM DATA_DIR WORK_DIR"""
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import decode_frames  # noqa: E402  (tests/host/decode_frames.py)
from PIL import Image  # noqa: E402

W, H = 232, 174
STEP_MS = 50


def script_and_dumps(work, target):
    """The key script, and the virtual times (ms after `record`) and files of its LCD dumps."""
    lines = ["hold power 1000", "tap f3", "wait 100", "record " + target]
    dumps, t = [], 0

    def dump():
        path = os.path.join(work, "lcd-%d.raw" % len(dumps))
        lines.append("lcd " + path)
        dumps.append((t, path))

    def wait(ms):
        nonlocal t
        for _ in range(ms // STEP_MS):
            lines.append("wait %d" % STEP_MS)
            t += STEP_MS
            dump()

    dump()
    for _ in range(7):  # brightness 7 down to 0
        wait(200)
        lines.append("tap left")
        dump()
    wait(200)
    lines += ["tap f1", "tap down", "tap down", "tap enter", "tap enter"]  # the return analyzer
    dump()
    wait(2000)
    lines.append("stop")
    return "\n".join(lines) + "\n", dumps


def lcd_picture(path):
    raw = open(path, "rb").read()
    assert len(raw) == W * H * 4, path
    # 32-bit words 0x00RRGGBB, little-endian: blue, green, red, 0
    return bytes(b for i in range(0, len(raw), 4) for b in (raw[i + 2], raw[i + 1], raw[i]))


def decoded_frames(path):
    """(start ms, duration ms, RGB bytes) of every frame as a viewer shows it."""
    decode_frames.blend_palette_frames_with_their_alpha()
    im = Image.open(path)
    frames, start = [], 0
    for i in range(getattr(im, "n_frames", 1)):
        im.seek(i)
        duration = round(im.info.get("duration", 0))
        frames.append((start, duration, im.convert("RGB").tobytes()))
        start += duration
    return frames


def png_header(path):
    data = open(path, "rb").read(33)
    assert data[12:16] == b"IHDR"
    return data[24], data[25]  # bit depth, colour type


def check(sim, data, work, ending):
    failures = []
    target = os.path.join(work, "rec" + ending)
    script, dumps = script_and_dumps(work, target)
    run = subprocess.run([sim, "--headless", "--data", data], input=script.encode(), capture_output=True)
    if run.returncode != 0:
        return ["%s: the run failed (%d): %s" % (ending, run.returncode, run.stderr.decode())]
    frames = decoded_frames(target)
    # Of two dumps at one time (before and after a key) the later one is what was presented then.
    last = {t: p for t, p in dumps}
    pictures = [(t, lcd_picture(p)) for t, p in sorted(last.items())]
    # GIF frames start at their time rounded to 10 ms: a dump counts for a frame when it lies 5 ms
    # inside it.
    slack = 5 if ending == ".gif" else 0
    for start, duration, rgb in frames:
        inside = [p for t, p in pictures if start + slack <= t < start + duration - slack]
        if any(p != rgb for p in inside):
            failures.append("%s: the frame at %d ms is not the LCD of its time" % (ending, start))
    for t, picture in pictures:
        shown = [rgb for start, duration, rgb in frames if start + slack <= t < start + duration - slack]
        if shown and shown[0] != picture:
            failures.append("%s: at %d ms the file shows another picture than the LCD" % (ending, t))
    colours = set()
    for _, _, rgb in frames:
        colours.update(struct.iter_unpack("3s", rgb))
    if len(colours) <= 15:
        failures.append("%s: only %d colours: the brightness did not change" % (ending, len(colours)))
    if ending == ".apng" and png_header(target) != (8, 3):
        failures.append(".apng: depth and colour type %s, not an 8-bit palette" % (png_header(target),))
    if len(frames) < 28:  # one a brightness level, then one a sweep
        failures.append("%s: only %d frames" % (ending, len(frames)))
    return failures


def main(sim, data, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    copy = os.path.join(work, "data")  # the run may save its settings there
    shutil.copytree(data, copy)
    failures = check(sim, copy, work, ".apng") + check(sim, copy, work, ".gif")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
