#!/usr/bin/python3
"""Decodes an animated GIF or PNG with PIL, a decoder the simulator did not write, into what a
viewer shows.

usage: decode_frames.py FILE OUT
writes OUT.txt: "FORMAT WIDTH HEIGHT FRAMES LOOP", then one line per frame "DURATION_MS X0 Y0 X1 Y1"
(the rectangle the frame stores, right and bottom exclusive), and OUT.rgb: every frame as shown
after it is drawn, 3 bytes a pixel, top row first."""
import sys

from PIL import Image


def main(path, out):
    im = Image.open(path)
    frames = getattr(im, "n_frames", 1)
    lines = []
    with open(out + ".rgb", "wb") as rgb:
        for i in range(frames):
            im.seek(i)
            x0, y0, x1, y1 = im.dispose_extent
            duration = im.info.get("duration", 0)
            lines.append("%d %d %d %d %d" % (round(duration), x0, y0, x1, y1))
            rgb.write(im.convert("RGB").tobytes())
    head = "%s %d %d %d %d" % (im.format, im.size[0], im.size[1], frames, im.info.get("loop", -1))
    with open(out + ".txt", "w") as txt:
        txt.write("\n".join([head] + lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
