#!/usr/bin/python3
"""Writes the images of image/header-faults/, each built byte by byte to show
one fault of its header, and what identify, exiftool and PIL answer for them.

Run by hand (needs imagemagick, libimage-exiftool-perl and python3-pil); the
outputs are committed:
  apt-get install imagemagick libimage-exiftool-perl python3-pil
  <name>.answer  images=            lines identify prints (0 when it refuses)
                 identify_width=, identify_height=  of its first image
                 identify_warning=, identify_error=  its first message
                 width=, height=, depth=, xres=, yres=, unit=  from exiftool -j -n
                 pil_width=, pil_height=, pil_frames=  from Image.open (n_frames),
                 or pil_error= when it cannot open or decode the file
                 identify_depth=, pil_mode=  TIFFs only: identify's bits per
                 sample (%z) and PIL's mode, of the first image
"""
import json
import os
import re
import struct
import subprocess

from PIL import Image

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "image", "header-faults")


def segment(marker, body):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body


def jpeg(before_frame):
    """A baseline gray JPEG of 40 x 30 at 72 dpi whose every block is flat:
    one-code Huffman tables, two bits a block (DC category 0, then EOB).
    ABeforeFrame stands between the JFIF segment and the tables."""
    app0 = segment(0xE0, b"JFIF\0\x01\x01\x01" + struct.pack(">HH", 72, 72) + b"\0\0")
    dqt = segment(0xDB, b"\x00" + bytes([1]) * 64)
    sof = segment(0xC0, b"\x08" + struct.pack(">HH", 30, 40) + b"\x01" + b"\x01\x11\x00")
    dht = segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00") + segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    sos = segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    blocks = 5 * 4
    scan = bytes(blocks * 2 // 8)
    return b"\xff\xd8" + app0 + before_frame + dqt + sof + dht + sos + scan + b"\xff\xd9"


def adobe_one_short():
    # Version 100, no flags, transform 1: twelve bytes, whose length field
    # should say 14; one less leaves the transform byte outside the segment.
    body = b"Adobe" + struct.pack(">HHHB", 100, 0, 0, 1)
    return b"\xff\xee" + struct.pack(">H", len(body) + 1) + body


def tiff_pages(nexts):
    """A little-endian TIFF of 4 x 3 gray pixels with one directory per entry
    of ANexts, each pointing to the directory of that index (None: none)."""
    pixels = bytes(range(0, 240, 20))
    first = 8 + len(pixels)
    size = 2 + 9 * 12 + 4

    def directory(following):
        entries = [(256, 3, 1, 4), (257, 3, 1, 3), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
                   (273, 4, 1, 8), (277, 3, 1, 1), (278, 3, 1, 3), (279, 4, 1, len(pixels))]
        out = struct.pack("<H", len(entries))
        for tag, kind, count, value in entries:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0) if kind == 3 else struct.pack(
                "<HHII", tag, kind, count, value)
        return out + struct.pack("<I", 0 if following is None else first + following * size)

    return b"II*\0" + struct.pack("<I", first) + pixels + b"".join(directory(n) for n in nexts)


def bilevel_pages(count):
    """A little-endian TIFF of COUNT bilevel pages of 8 x 3 pixels, as a fax or
    a scanner writes them: no BitsPerSample tag (TIFF's default is 1) and no
    SamplesPerPixel tag; every page shows the same strip."""
    pixels = b"\x0f\xf0\x3c"
    first = 8 + len(pixels)
    entries = [(256, 3, 1, 8), (257, 3, 1, 3), (259, 3, 1, 1), (262, 3, 1, 0), (273, 4, 1, 8), (278, 3, 1, 3),
               (279, 4, 1, len(pixels))]
    size = 2 + len(entries) * 12 + 4

    def directory(index):
        out = struct.pack("<H", len(entries))
        for tag, kind, count_, value in entries:
            out += struct.pack("<HHIHH", tag, kind, count_, value, 0) if kind == 3 else struct.pack(
                "<HHII", tag, kind, count_, value)
        return out + struct.pack("<I", 0 if index + 1 == count else first + (index + 1) * size)

    return b"II*\0" + struct.pack("<I", first) + pixels + b"".join(directory(i) for i in range(count))


def gif(screen, image):
    """A GIF89a of the logical screen ASCREEN (width, height) with a global
    table of two colours and one image of AIMAGE at 0, 0 in both colours by
    turns. Each pixel's code follows a clear code, so the codes stay 3 bits
    wide."""
    pixels = image[0] * image[1]
    codes = [c for i in range(pixels) for c in (4, i % 2)] + [5]
    bits = sum(code << (3 * i) for i, code in enumerate(codes))
    data = bits.to_bytes((3 * len(codes) + 7) // 8, "little")
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", *screen, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff" +
            b"," + struct.pack("<HHHHB", 0, 0, *image, 0) + b"\x02" + blocks + b"\0;")


def bitmap(width, height):
    """A 24-bit bitmap with a 40-byte header and rows for |width| x |height|."""
    stride = (abs(width) * 3 + 3) // 4 * 4
    pixels = b"\x80" * (stride * abs(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + pixels


CASES = {
    # Stray bytes between two segments: libjpeg passes over them to the next
    # marker ("extraneous bytes before marker") and reads the image.
    "jpeg-stray-bytes-after-com.jpg": jpeg(segment(0xFE, b"made by hand") + b"\r\n\r\n\0"),
    "jpeg-stray-bytes-after-app13.jpg": jpeg(
        segment(0xED, b"Photoshop 3.0\0" + b"8BIM\x04\x04\0\0\0\0\0\0") + bytes(range(1, 17))),
    "jpeg-app14-length-one-short.jpg": jpeg(adobe_one_short()),
    # 0xFF 0x00 is no marker: the search goes on behind it.
    "jpeg-stray-ff00-after-com.jpg": jpeg(segment(0xFE, b"x") + b"\x01\xff\x00\x02"),
    # 2,000 empty APP15 segments before the tables and the frame header: the
    # search for each next marker reads no byte from the file again.
    "jpeg-many-tiny-segments.jpg": jpeg(segment(0xEF, b"") * 2000),
    # A download that stopped after the JFIF segment, and a second SOI behind
    # it: libjpeg refuses both, and the density read on the way is no value.
    "jpeg-cut-after-jfif.jpg": jpeg(b"")[:20],
    "jpeg-second-soi.jpg": jpeg(b"\xff\xd8"),
    # A logical screen of 0 x 0 around an image of 3 x 2.
    "gif-screen-0x0-image-3x2.gif": gif((0, 0), (3, 2)),
    # Directory chains that come back: to the first directory itself, and
    # from the second one to the first.
    "tiff-ifd-chain-to-itself.tif": tiff_pages([0]),
    "tiff-ifd-chain-a-b-a.tif": tiff_pages([1, 0]),
    # Twelve scanned bilevel pages that leave BitsPerSample out.
    "tiff-12-pages-without-bitspersample.tif": bilevel_pages(12),
    # A width of -127 (as bmpsuite's badwidth.bmp has).
    "bmp-negative-width.bmp": bitmap(-127, 4),
    # Sides no 32-bit field holds, and a negative one.
    "ppm-height-past-32-bits.ppm": b"P6\n32 4294967297\n255\n" + b"\x80" * (32 * 4 * 3),
    "ppm-negative-height.ppm": b"P6\n32 -5\n255\n" + b"\x80" * (32 * 5 * 3),
}


def identify(path):
    run = subprocess.run(["identify", "-format", "%w %h\n", path], capture_output=True, text=True)
    lines = [l.split() for l in run.stdout.splitlines() if l.strip()] if run.returncode == 0 else []
    out = {"images": len(lines)}
    if lines:
        out["identify_width"], out["identify_height"] = lines[0]
    messages = [re.sub(r"^identify(-im6\.q16)?: | `.*$", "", l) for l in run.stderr.splitlines() if l.strip()]
    if messages:
        out["identify_error" if run.returncode else "identify_warning"] = messages[0]
    return out


def exiftool(path):
    run = subprocess.run(["exiftool", "-j", "-n", path], capture_output=True, text=True)
    try:
        tags = json.loads(run.stdout)[0]
    except (ValueError, IndexError):
        return {}
    out = {}
    for key, name in (("ImageWidth", "width"), ("ImageHeight", "height"), ("XResolution", "xres"),
                      ("YResolution", "yres"), ("ResolutionUnit", "unit")):
        if key in tags:
            out[name] = tags[key]
    bits = tags.get("BitsPerSample", tags.get("BitDepth", tags.get("BitsPerPixel")))
    if bits is not None:
        out["depth"] = sum(int(x) for x in str(bits).split()) * int(tags.get("ColorComponents", 1))
    return out


def pil(path):
    try:
        image = Image.open(path)
        out = {"pil_width": image.size[0], "pil_height": image.size[1], "pil_frames": getattr(image, "n_frames", 1)}
        image.load()
        return out
    except Exception as error:  # what PIL refuses is the answer
        return {"pil_error": str(error).replace(path, os.path.basename(path)).replace("\n", " ")}


def tiff_depths(path):
    run = subprocess.run(["identify", "-format", "%z\n", path], capture_output=True, text=True)
    depths = run.stdout.split()
    return {"identify_depth": depths[0] if depths else "", "pil_mode": Image.open(path).mode}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, data in CASES.items():
        path = os.path.join(HERE, name)
        with open(path, "wb") as out:
            out.write(data)
        answer = {**identify(path), **exiftool(path), **pil(path)}
        if name.endswith(".tif"):
            answer.update(tiff_depths(path))
        with open(path + ".answer", "w") as out:
            out.writelines("%s=%s\n" % item for item in answer.items())


main()
