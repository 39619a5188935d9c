#!/usr/bin/env bash
# Makes the video fixtures of test_readers with ffmpeg's testsrc and stores
# the answers of independent tools beside them; the tests compare with these
# committed answers. Run by hand when fixtures change (needs ffmpeg,
# mediainfo):
#   apt-get install ffmpeg mediainfo
# Answers per fixture <f>:
#   <f>.ffprobe   width, height, duration (container), avg_frame_rate,
#                 nb_frames of the video stream (ffprobe)
#   <f>.mediainfo duration (ms) and frame rate of the video stream (mediainfo)
set -euo pipefail
cd "$(dirname "$0")"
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
# AVI, FLV, MKV and WebM.
enc 160x120 25 2 avi-mjpeg.avi -c:v mjpeg -q:v 10
enc 176x144 10 3 flv-flv1.flv -c:v flv1
enc 160x90 25 2 mkv-mjpeg.mkv -c:v mjpeg -q:v 10
enc 160x90 25 1 webm-vp8.webm -c:v libvpx -b:v 50k

for f in "$out"/*; do
  case "$f" in *.ffprobe | *.mediainfo) continue ;; esac
  {
    ffprobe -v error -select_streams v:0 -show_entries stream=width,height,avg_frame_rate,nb_frames -of default=nw=1 "$f"
    ffprobe -v error -show_entries format=duration -of default=nw=1 "$f"
  } >"$f.ffprobe"
  mediainfo --Output='Video;duration=%Duration%\nframerate=%FrameRate%\n' "$f" >"$f.mediainfo"
done
