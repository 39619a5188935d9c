#!/usr/bin/env bash
# Makes the video fixtures of test_readers with ffmpeg's testsrc and stores
# the answers of independent tools beside them; the tests compare with these
# committed answers. Run by hand when fixtures change (needs ffmpeg,
# mediainfo):
#   apt-get install ffmpeg mediainfo
# Answers per fixture <f>:
#   <f>.ffprobe   width, height, duration (container), avg_frame_rate,
#                 nb_frames of the video stream (ffprobe)
#   <f>.mediainfo duration (ms) and frame rate of the video stream, and the
#                 file's duration (general_duration) (mediainfo)
set -euo pipefail
cd "$(dirname "$0")"
. ./video_answers.sh
out=video
rm -rf "$out" && mkdir -p "$out"
enc() { # size rate seconds out [options...]
  local size=$1 rate=$2 secs=$3 file=$4
  shift 4
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=$size:rate=$rate:duration=$secs" \
    -pix_fmt yuv420p -fflags +bitexact -flags +bitexact "$@" "$out/$file"
}
# MP4 and its relatives (moov at the end unless faststart).
enc 160x90 25 2 mp4-isom.mp4 -c:v libx264 -preset ultrafast
enc 160x90 25 2 mp4-mp41.mp4 -c:v libx264 -preset ultrafast -brand mp41
enc 160x120 30000/1001 2 mp4-faststart.mp4 -c:v libx264 -preset ultrafast -movflags +faststart
enc 120x120 24 3 m4v-ipod.m4v -c:v libx264 -preset ultrafast -f ipod
enc 160x90 25 2 mov-qt.mov -c:v mjpeg -q:v 10
enc 160x90 15 2 f4v-plain.f4v -c:v libx264 -preset ultrafast -f mp4
# Fragmented, as browsers' recorders and streaming tools write: an empty
# movie box (duration 0), the samples in movie fragments.
enc 32x24 25 2.08 mp4-fragmented.mp4 -c:v libx264 -preset ultrafast -g 13 \
  -movflags frag_keyframe+empty_moov+default_base_moof
# Fragmented as ffmpeg and many recorders write without empty_moov: the
# movie box holds the first fragment's samples and its header their length
# only (0.7 s of 2.2 s).
enc 32x24 10 2.2 mp4-frag-keyframe.mp4 -c:v libx264 -preset ultrafast -g 7 -movflags frag_keyframe
# Cut without re-encoding from a 6 s file with audio and a keyframe every
# 2 s: the video track keeps the whole group of pictures the cut starts in
# (108 samples, 4.32 s) and an edit list plays 3.02 s of it.
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=32x24:rate=25:duration=6" \
  -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=6" -pix_fmt yuv420p \
  -c:v libx264 -preset ultrafast -g 50 -crf 51 -c:a aac -b:a 8k -ac 1 \
  -fflags +bitexact -flags +bitexact "$src/in.mp4"
ffmpeg -hide_banner -loglevel error -y -ss 1.3 -i "$src/in.mp4" -t 3 -c copy \
  -fflags +bitexact -flags +bitexact "$out/mp4-cut-copy.mp4"
# The same cut made on the output side: each track starts at its first
# packet after the cut point behind an empty edit (media time -1), the video
# 0.7 s late with 58 samples.
ffmpeg -hide_banner -loglevel error -y -i "$src/in.mp4" -ss 1.3 -t 3 -c copy \
  -fflags +bitexact -flags +bitexact "$out/mp4-cut-empty-edit.mp4"
# The same kind of cut from a file with libx264's default B-frames: the
# video track's media header (57,856 at 12,800/s, 4.52 s) holds the
# composition shift, its 110 samples last 56,320 (4.40 s) by stts.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine -t 8 -g 50 \
  -c:v libx264 -c:a aac "$src/bframes.mp4"
ffmpeg -hide_banner -loglevel error -y -ss 1.3 -i "$src/bframes.mp4" -t 3 -c copy "$out/mp4-cut-bframes.mp4"
# AVI, FLV, MKV and WebM.
enc 160x120 25 2 avi-mjpeg.avi -c:v mjpeg -q:v 10
enc 176x144 10 3 flv-flv1.flv -c:v flv1
enc 160x90 25 2 mkv-mjpeg.mkv -c:v mjpeg -q:v 10
enc 160x90 25 1 webm-vp8.webm -c:v libvpx -b:v 50k

video_answers "$out"
