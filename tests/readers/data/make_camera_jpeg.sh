#!/usr/bin/env bash
# Makes image/camera/jpeg-exif-camera.jpg, a JPEG laid out as cameras write
# them (no JFIF segment; an Exif segment with the camera's tags, a resolution
# and a thumbnail ahead of the tables and the frame header), 98 KB, for the
# readers benchmark's ordinary file, and stores what identify and exiftool
# read from it beside it. Run by hand (needs imagemagick and
# libimage-exiftool-perl); the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")"
out=image/camera
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 800x600 -seed 7 plasma:fractal -quality 88 -sampling-factor 2x2 "$tmp/photo.jpg"
convert "$tmp/photo.jpg" -resize 160x120 -quality 75 "$tmp/thumb.jpg"
exiftool -q -overwrite_original "-JFIF:all=" -Make=Dorvane -Model="Fixture Camera" -Orientation#=1 \
  -XResolution=72 -YResolution=72 -ResolutionUnit=inches "-DateTimeOriginal=2024:05:01 12:00:00" \
  -ExposureTime=1/125 -FNumber=4 -ISO=100 "-ThumbnailImage<=$tmp/thumb.jpg" "$tmp/photo.jpg"
cp "$tmp/photo.jpg" "$out/jpeg-exif-camera.jpg"
{
  identify -format 'identify_width=%w\nidentify_height=%h\n' "$out/jpeg-exif-camera.jpg"
  exiftool -n -p 'width=$ImageWidth' -p 'height=$ImageHeight' -p 'exif_xres=$EXIF:XResolution' \
    -p 'exif_yres=$EXIF:YResolution' -p 'exif_unit=$EXIF:ResolutionUnit' "$out/jpeg-exif-camera.jpg"
} >"$out/jpeg-exif-camera.jpg.answer"
