#!/usr/bin/env bash
# Makes the image fixtures of test_readers with ImageMagick and stores the
# answers of independent tools beside them; the tests compare with these
# committed answers. Run by hand when fixtures change (needs imagemagick,
# libjpeg-turbo-progs, libimage-exiftool-perl, ffmpeg):
#   apt-get install imagemagick libjpeg-turbo-progs libimage-exiftool-perl ffmpeg
# Answers per fixture <f>: <f>.answer with
#   width, height, depth, xres, yres, unit  from exiftool -j (depth as the
#                                           tool's own fields give it)
#   images                                  from identify (one line per image)
#   maxwidth, maxheight                     largest image by identify (icons)
set -euo pipefail
cd "$(dirname "$0")"
out=image
rm -rf "$out" && mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
im() { convert -define png:exclude-chunks=date,time "$@"; }

im -size 40x30 gradient:red-blue "$tmp/rgb.png"
# PNG colour types and depths.
im "$tmp/rgb.png" -colorspace Gray -depth 8 PNG8:"$out/png-gray8.png" 2>/dev/null || true
im "$tmp/rgb.png" -colorspace Gray -depth 8 -define png:color-type=0 "$out/png-gray8.png"
im "$tmp/rgb.png" -depth 8 -define png:color-type=2 "$out/png-rgb8.png"
im "$tmp/rgb.png" -depth 16 -define png:color-type=2 "$out/png-rgb16.png"
im "$tmp/rgb.png" -colors 16 PNG8:"$out/png-palette.png"
im "$tmp/rgb.png" -colorspace Gray -alpha set -depth 8 -define png:color-type=4 "$out/png-grayalpha8.png"
im "$tmp/rgb.png" -alpha set -depth 8 -define png:color-type=6 "$out/png-rgba8.png"
# JPEG with a density in inches and one in centimetres; a gray one.
convert "$tmp/rgb.png" -units PixelsPerInch -density 300 -quality 90 "$out/jpeg-300dpi.jpg"
convert "$tmp/rgb.png" -units PixelsPerCentimeter -density 118 -quality 75 "$out/jpeg-118dpcm.jpg"
convert "$tmp/rgb.png" -colorspace Gray "$out/jpeg-gray.jpg"
# BMP bottom-up from ImageMagick, and the same turned top-down by hand
# (negative height, rows reversed).
convert "$tmp/rgb.png" -type TrueColor BMP3:"$out/bmp-24.bmp"
/usr/bin/python3 - "$out/bmp-24.bmp" "$out/bmp-topdown.bmp" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
off, = struct.unpack_from('<I', d, 10)
w, h = struct.unpack_from('<ii', d, 18)
bpp, = struct.unpack_from('<H', d, 28)
stride = ((w * bpp + 31) // 32) * 4
rows = [d[off + i * stride: off + (i + 1) * stride] for i in range(h)]
struct.pack_into('<i', d, 22, -h)
d[off:off + h * stride] = b''.join(reversed(rows))
open(sys.argv[2], 'wb').write(d)
PY
# OS/2 1.x bitmap: the 12-byte core header with 16-bit width and height.
convert "$tmp/rgb.png" -type TrueColor BMP2:"$out/bmp-os2-core-header.bmp"
# A progressive JPEG with one fill byte (0xFF) before its frame header.
convert "$tmp/rgb.png" -depth 8 "$tmp/rgb.ppm"
cjpeg -progressive -quality 80 "$tmp/rgb.ppm" >"$tmp/progressive.jpg"
/usr/bin/python3 - "$tmp/progressive.jpg" "$out/jpeg-fill-byte-before-sof.jpg" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
at = d.index(b'\xff\xc2')
open(sys.argv[2], 'wb').write(d[:at] + b'\xff' + d[at:])
PY
# GIF87a, GIF89a, and an animation whose later frames stand off the left edge.
convert "$tmp/rgb.png" GIF87:"$out/gif87a.gif"
convert "$tmp/rgb.png" -colors 4 "$out/gif89a-4colors.gif"
convert -size 40x30 xc:white \( -size 10x10 xc:red -repage +0+0 \) \( -size 10x10 xc:blue -repage +15+5 \) \
  \( -size 10x10 xc:green -repage +25+12 \) -set dispose none -loop 0 "$out/gif-animated-offsets.gif"
# Multi-page TIFF in both byte orders, with a resolution.
convert "$tmp/rgb.png" "$tmp/rgb.png" "$tmp/rgb.png" -units PixelsPerInch -density 150 -depth 8 -endian LSB -compress None "$out/tiff-3pages-le.tif"
convert "$tmp/rgb.png" "$tmp/rgb.png" -units PixelsPerCentimeter -density 40 -endian MSB -compress None "$out/tiff-2pages-be.tif"
convert "$tmp/rgb.png" -colorspace Gray -endian MSB -depth 8 -compress None "$out/tiff-gray-be.tif"
# Icons: 48/32/16 and 16/32/48 px; one with a PNG image inside; a cursor.
convert "$tmp/rgb.png" -define icon:auto-resize=48,32,16 "$out/ico-48-32-16.ico"
convert "$tmp/rgb.png" -define icon:auto-resize=16,32,48 "$out/ico-16-32-48.ico"
convert "$tmp/rgb.png" -define icon:auto-resize=256,32 "$out/ico-png-256.ico"
/usr/bin/python3 - "$out/ico-16-32-48.ico" "$out/cursor.cur" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<H', d, 2, 2)  # resource type 2: cursor
for i in range(struct.unpack_from('<H', d, 4)[0]):
    struct.pack_into('<HH', d, 6 + 16 * i + 4, 3, 4)  # hot spot
open(sys.argv[2], 'wb').write(d)
PY
# PSD, 8 and 16 bits per channel.
convert "$tmp/rgb.png" -depth 8 "$out/psd-rgb8.psd"
convert "$tmp/rgb.png" -depth 16 "$out/psd-rgb16.psd"
# The anymaps, plain and raw, 8 and 16 bits; a PAM with alpha.
convert "$tmp/rgb.png" -monochrome -compress none "$out/pbm-plain.pbm"
convert "$tmp/rgb.png" -monochrome "$out/pbm-raw.pbm"
convert "$tmp/rgb.png" -colorspace Gray -depth 8 "$out/pgm-raw8.pgm"
convert "$tmp/rgb.png" -colorspace Gray -depth 16 -compress none "$out/pgm-plain16.pgm"
convert "$tmp/rgb.png" -depth 8 "$out/ppm-raw8.ppm"
convert "$tmp/rgb.png" -depth 16 "$out/ppm-raw16.ppm"
convert "$tmp/rgb.png" -alpha set -depth 8 "$out/pam-rgba.pam"

# APP0 segments that are not JFIF carry no density. A JFIF frame from ffmpeg
# (1 x 1, no unit) with a JFXX thumbnail segment after it, and the same frame
# with only an AVI1 segment, as Motion-JPEG capture writes it (no Debian tool
# writes one: "AVI1", polarity, reserved, field size, field size less padding).
ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=1 -frames:v 1 -c:v mjpeg -f avi "$tmp/frame.avi"
ffmpeg -v error -y -i "$tmp/frame.avi" -c copy -f mjpeg "$tmp/frame.jpg"
ffmpeg -v error -y -f lavfi -i testsrc=size=16x12:rate=1 -frames:v 1 -c:v mjpeg -f mjpeg "$tmp/thumb.jpg"
/usr/bin/python3 - "$tmp/frame.jpg" "$tmp/thumb.jpg" "$out" <<'PY'
import struct, sys
frame = open(sys.argv[1], 'rb').read()
thumb = open(sys.argv[2], 'rb').read()
def strip_app0(d):
    assert d[2:4] == b'\xff\xe0'
    return d[:2] + d[4 + struct.unpack_from('>H', d, 4)[0]:]
def segment(marker, body):
    return b'\xff' + bytes([marker]) + struct.pack('>H', len(body) + 2) + body
jfif_end = 4 + struct.unpack_from('>H', frame, 4)[0]
assert frame[6:11] == b'JFIF\0'
jfxx = segment(0xE0, b'JFXX\0\x10' + strip_app0(thumb))
open(sys.argv[3] + '/jpeg-jfif-then-jfxx.jpg', 'wb').write(frame[:jfif_end] + jfxx + frame[jfif_end:])
rest = strip_app0(frame)[2:]
size = 2 + 16 + len(rest)
avi1 = segment(0xE0, b'AVI1\0\0' + struct.pack('>II', size, size))
open(sys.argv[3] + '/jpeg-only-avi1-app0.jpg', 'wb').write(b'\xff\xd8' + avi1 + rest)
PY

for f in "$out"/*; do
  case "$f" in *.answer) continue ;; esac
  exiftool -j -n "$f" >"$tmp/x.json" 2>/dev/null || true
  identify -format '%w %h\n' "$f" >"$tmp/x.id"
  /usr/bin/python3 - "$tmp/x.json" "$tmp/x.id" >"$f.answer" <<'PY'
import json, sys
try:
    j = json.load(open(sys.argv[1]))[0]
except Exception:
    j = {}
sizes = [tuple(map(int, l.split())) for l in open(sys.argv[2]) if l.strip()]
def first(*keys):
    for k in keys:
        if k in j:
            return j[k]
    return None
w = first('ImageWidth'); h = first('ImageHeight')
if w is not None: print(f"width={w}")
if h is not None: print(f"height={h}")
bits = first('BitsPerSample', 'BitDepth', 'BitsPerPixel')
if bits is not None:
    bits = sum(int(x) for x in str(bits).split())
    if 'ColorComponents' in j: bits *= int(j['ColorComponents'])
    if 'ColorType' in j:
        bits *= {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[int(j['ColorType'])]
    print(f"depth={bits}")
for k, name in (('XResolution', 'xres'), ('YResolution', 'yres'), ('ResolutionUnit', 'unit')):
    if k in j: print(f"{name}={j[k]}")
print(f"images={len(sizes)}")
big = max(sizes, key=lambda s: s[0]) if sizes else (0, 0)
print(f"maxwidth={big[0]}\nmaxheight={big[1]}")
PY
done

# Apple's iPhone-optimised PNG (no Debian tool writes it): a CgBI chunk before
# IHDR, 60 x 40 RGBA, IDAT as raw deflate. And the same without IHDR. Neither
# decodes, so identify has no answer; exiftool and PIL read the header.
# Answers: width, height, depth from exiftool -j; pil_width, pil_height from
# PIL's Image.open (absent when they give none).
/usr/bin/python3 - "$out" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
w, h = 60, 40
deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
idat = deflate.compress((b'\0' + b'\x20\x40\x80\xff' * w) * h) + deflate.flush()
head = b'\x89PNG\r\n\x1a\n' + chunk(b'CgBI', bytes([0x50, 0x00, 0x20, 0x02]))
ihdr = chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
tail = chunk(b'IDAT', idat) + chunk(b'IEND', b'')
open(sys.argv[1] + '/png-cgbi-before-ihdr.png', 'wb').write(head + ihdr + tail)
open(sys.argv[1] + '/png-no-ihdr.png', 'wb').write(head + tail)
PY
for f in "$out"/png-cgbi-before-ihdr.png "$out"/png-no-ihdr.png; do
  exiftool -j -n "$f" >"$tmp/x.json" 2>/dev/null || true
  /usr/bin/python3 - "$tmp/x.json" "$f" >"$f.answer" <<'PY'
import json, sys
from PIL import Image
j = json.load(open(sys.argv[1]))[0]
if 'ImageWidth' in j:
    print(f"width={j['ImageWidth']}\nheight={j['ImageHeight']}")
    print(f"depth={j['BitDepth'] * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[j['ColorType']]}")
try:
    size = Image.open(sys.argv[2]).size
    print(f"pil_width={size[0]}\npil_height={size[1]}")
except Exception:
    pass
PY
done

