#!/usr/bin/env bash
# Makes the TIFFs of image/resolution-unit/ with libtiff's tools and stores
# the answers of independent tools beside them. Run by hand (needs
# libtiff-tools, imagemagick, libimage-exiftool-perl, python3-pil); the
# outputs are committed.
#   tiff-no-unit-tag.tif  4 x 3 RGB, X/YResolution 150 and no ResolutionUnit
#                         tag (ppm2tiff, the resolutions set by tiffset)
#   tiff-unit-none.tif    the same with ResolutionUnit 1, no absolute unit
#                         (ppm2tiff -R, the unit set by tiffset)
# Answers per fixture <f>: <f>.answer with
#   width, height, depth, xres, yres, unit  exiftool -j -n (unit only when
#                                           the tag is there)
#   images, maxwidth, maxheight             identify
#   identify_unit                           identify's %U
#   identify_xres_per_cm                    identify -units PixelsPerCentimeter %x
#   pil_dpi                                 PIL's info["dpi"] (absent when it
#                                           gives no dots per inch)
set -euo pipefail
cd "$(dirname "$0")"
out=image/resolution-unit
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 4x3 gradient:red-blue -depth 8 "$tmp/rgb.ppm"

ppm2tiff "$tmp/rgb.ppm" "$tmp/no-unit.tif"
tiffset -s 282 150 "$tmp/no-unit.tif"
tiffset -s 283 150 "$tmp/no-unit.tif"
tiffcp -c none "$tmp/no-unit.tif" "$out/tiff-no-unit-tag.tif"

ppm2tiff -R 150 "$tmp/rgb.ppm" "$tmp/unit-none.tif"
tiffset -s 296 1 "$tmp/unit-none.tif"
tiffcp -c none "$tmp/unit-none.tif" "$out/tiff-unit-none.tif"

for f in "$out"/*.tif; do
  exiftool -j -n "$f" >"$tmp/x.json"
  {
    identify -format '%w %h\n' "$f" >"$tmp/x.id"
    /usr/bin/python3 - "$tmp/x.json" "$tmp/x.id" "$f" <<'PY'
import json, sys
from PIL import Image
j = json.load(open(sys.argv[1]))[0]
sizes = [tuple(map(int, l.split())) for l in open(sys.argv[2]) if l.strip()]
print(f"width={j['ImageWidth']}\nheight={j['ImageHeight']}")
print(f"depth={sum(int(x) for x in str(j['BitsPerSample']).split())}")
for k, name in (('XResolution', 'xres'), ('YResolution', 'yres'), ('ResolutionUnit', 'unit')):
    if k in j:
        print(f"{name}={j[k]}")
print(f"images={len(sizes)}")
big = max(sizes, key=lambda s: s[0])
print(f"maxwidth={big[0]}\nmaxheight={big[1]}")
dpi = Image.open(sys.argv[3]).info.get('dpi')
if dpi is not None:
    print(f"pil_dpi={float(dpi[0]):g}")
PY
    echo "identify_unit=$(identify -format '%U' "$f")"
    echo "identify_xres_per_cm=$(identify -units PixelsPerCentimeter -format '%x' "$f")"
  } >"$f.answer"
done
