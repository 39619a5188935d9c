#!/usr/bin/python3
"""Writes the anymaps of image/line-ends/ (headers whose lines and comments end in
CR LF, LF and CR mixed) and what identify and PIL answer for them.

Run by hand (needs ImageMagick and python3-pil); the outputs are committed.
  <name>.answer  width= and height= from identify, checked against PIL
"""
import io
import os
import subprocess

from PIL import Image

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "image", "line-ends")
CASES = {
    # The header of the report: CR LF lines around a comment ending in LF.
    "p6-crlf-comment-lf.ppm": (b"P6\r\n# c\n80 60\r\n255\r\n", 80, 60, 3),
    "p6-lf-comment-cr.ppm": (b"P6\n# c\r8 6\n255\n", 8, 6, 3),
    "p6-cr-comment-crlf.ppm": (b"P6\r# c\r\n8 6\r255\r", 8, 6, 3),
    "p6-comments-mixed.ppm": (b"P6\r\n# a\r\n# b\n8 6\n# c\r255\n", 8, 6, 3),
    "p5-16bit-lf-comment-crlf.pgm": (b"P5\n# c\r\n8 6\r\n65535\n", 8, 6, 2),
    "p7-mixed.pam": (b"P7\r\nWIDTH 8\n# c\r\nHEIGHT 6\r\nDEPTH 3\nMAXVAL 255\r\nTUPLTYPE RGB\nENDHDR\n", 8, 6, 3),
}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, (header, width, height, bytes_per_pixel) in CASES.items():
        path = os.path.join(HERE, name)
        pixels = bytes((k * 7) % 251 for k in range(width * height * bytes_per_pixel))
        with open(path, "wb") as out:
            out.write(header + pixels)
        w, h = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True,
                              text=True).stdout.split()
        if not name.endswith(".pam"):
            # PIL has no PAM reader; it agrees with identify on the others.
            assert Image.open(io.BytesIO(header + pixels)).size == (int(w), int(h)), name
        with open(path + ".answer", "w") as out:
            out.write("width=%s\nheight=%s\n" % (w, h))


main()
