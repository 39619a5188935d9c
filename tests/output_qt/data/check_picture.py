#!/usr/bin/python3
"""Reads a saved picture with PIL (Debian's python3-pil) and checks it.

check_picture.py FILE FORMAT WIDTH HEIGHT [RAW_RGB]
FORMAT is PIL's name (PNG, BMP, JPEG). With RAW_RGB (the expected pixels as
R, G, B bytes, row by row) the decoded pixels must equal it byte for byte.
Prints OK or the first difference; the exit code is 0 only for OK.
"""
import sys

from PIL import Image


def main():
    path, fmt, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    # Pictures of long lists pass PIL's guard against decompression bombs.
    Image.MAX_IMAGE_PIXELS = None
    image = Image.open(path)
    image.load()
    if image.format != fmt:
        print(f"format {image.format}, expected {fmt}")
        return 1
    if image.size != (width, height):
        print(f"size {image.size}, expected {(width, height)}")
        return 1
    if image.mode != "RGB":
        print(f"mode {image.mode}, expected RGB")
        return 1
    if len(sys.argv) > 5:
        with open(sys.argv[5], "rb") as raw:
            expected = raw.read()
        actual = image.tobytes()
        if actual != expected:
            at = next(i for i in range(min(len(actual), len(expected))) if actual[i] != expected[i]) \
                if len(actual) == len(expected) else -1
            print(f"pixels differ (first byte {at}, sizes {len(actual)} / {len(expected)})")
            return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
