#!/usr/bin/env bash
# Makes the rating fixtures of test_readers: ratings written into copies of
# the image, video and audio fixtures by exiftool and mutagen, and read back
# by exiftool as the truth (<f>.exiftool: the stored raw values). Run by hand
# after make_image_fixtures.sh, make_video_fixtures.sh and
# make_audio_fixtures.sh (needs libimage-exiftool-perl, python3-mutagen).
set -euo pipefail
cd "$(dirname "$0")"
out=rating
rm -rf "$out" && mkdir -p "$out"
ex() { exiftool -q -overwrite_original "$@"; }

cp image/jpeg-300dpi.jpg "$out/xmp-rating4.jpg" && ex -XMP:Rating=4 "$out/xmp-rating4.jpg"
cp image/jpeg-gray.jpg "$out/microsoft-75.jfif" && ex -XMP-microsoft:RatingPercent=75 "$out/microsoft-75.jfif"
cp image/tiff-gray-be.tif "$out/xmp-rating2.tif" && ex -XMP:Rating=2 "$out/xmp-rating2.tif"
cp video/mp4-faststart.mp4 "$out/xmp-rating5.mp4" && ex -XMP:Rating=5 "$out/xmp-rating5.mp4"
cp video/mov-qt.mov "$out/microsoft-50.mov" && ex -XMP-microsoft:RatingPercent=50 "$out/microsoft-50.mov"
cp image/jpeg-gray.jpg "$out/unrated.jpg"
cp audio/id3v24-enc0.mp3 "$out/popm-196.mp3"
cp audio/id3v23-enc1.mp3 "$out/popm-1.mp3"
cp audio/ffmpeg-wmav2-22k-mono.wma "$out/shared-25.wma"
cp audio/ffmpeg-wmav2-44k-stereo.wma "$out/shared-99.wma"
/usr/bin/python3 - "$out" <<'PY'
import sys
from mutagen.id3 import ID3, POPM
from mutagen.asf import ASF, ASFDWordAttribute
out = sys.argv[1]
for name, rating in (("popm-196.mp3", 196), ("popm-1.mp3", 1)):
    tag = ID3(f"{out}/{name}")
    tag.add(POPM(email="someone@example.org", rating=rating, count=3))
    tag.save()
for name, rating in (("shared-25.wma", 25), ("shared-99.wma", 99)):
    f = ASF(f"{out}/{name}")
    f["WM/SharedUserRating"] = [ASFDWordAttribute(rating)]
    f.save()
PY
for f in "$out"/*; do
  case "$f" in *.exiftool) continue ;; esac
  exiftool -j -n -XMP-xmp:Rating -XMP-microsoft:RatingPercent -ID3:Popularimeter -ASF:SharedUserRating "$f" |
    /usr/bin/python3 -c '
import json, sys
j = json.load(sys.stdin)[0]
for key, name in (("Rating", "xmp"), ("RatingPercent", "percent"), ("SharedUserRating", "shared")):
    if key in j:
        print(name + "=" + str(j[key]))
if "Popularimeter" in j:
    print("popm=" + str(j["Popularimeter"]).split()[-2])
' >"$f.exiftool"
done
