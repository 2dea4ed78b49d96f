#!/usr/bin/python3
"""Decodes an animated GIF or PNG with PIL, a decoder the simulator did not write, into what a
viewer shows.

usage: decode_frames.py FILE OUT
writes OUT.txt: "FORMAT WIDTH HEIGHT FRAMES LOOP", then one line per frame "DURATION_MS X0 Y0 X1 Y1"
(the rectangle the frame stores, right and bottom exclusive), and OUT.rgb: every frame as shown
after it is drawn, 3 bytes a pixel, top row first."""
import sys

from PIL import Image, PngImagePlugin


def blend_palette_frames_with_their_alpha():
    """Pillow before 11 draws a palette frame of an animated PNG over the one before (blend over)
    without the palette's transparency (tRNS), so its transparent pixels come out as the colour
    of their palette entry. On such a Pillow, the frame is decoded as Pillow does it and then
    drawn with the alpha its palette gives, as the APNG rules say."""
    if int(Image.__version__.split(".")[0]) >= 11:
        return
    decode = PngImagePlugin.PngImageFile.load_end
    over = PngImagePlugin.Blend.OP_OVER

    def load_end(self):
        if not (self._prev_im and self.blend_op == over and self.im.mode == "P" and "transparency" in self.info):
            return decode(self)
        self.blend_op = PngImagePlugin.Blend.OP_SOURCE  # decoded in place, nothing blended
        try:
            decode(self)
        finally:
            self.blend_op = over
        t = self.info["transparency"]
        alpha = list(t) + [255] * (256 - len(t)) if isinstance(t, bytes) else [0 if i == t else 255 for i in range(256)]
        updated = self._crop(self.im, self.dispose_extent)
        self._prev_im.paste(updated, self.dispose_extent, updated.point(alpha, "L"))
        self.im = self._prev_im

    PngImagePlugin.PngImageFile.load_end = load_end



def main(path, out):
    blend_palette_frames_with_their_alpha()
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
