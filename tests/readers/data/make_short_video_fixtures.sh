#!/usr/bin/env bash
# Makes the clips of short-video/, each shorter than half a second, with
# ffmpeg's testsrc (32 x 24 at 25 frames per second) and stores the answers
# of independent tools beside them, as make_video_fixtures.sh does. Run by
# hand (needs ffmpeg, mediainfo); the outputs are committed.
#   mp4-one-frame.mp4  one frame (libx264)
#   mp4-0.4s.mp4       ten frames, 0.4 s (libx264)
#   mov-0.4s.mov       ten frames in QuickTime (Motion JPEG)
#   avi-0.4s.avi       ten frames in AVI (Motion JPEG)
#   flv-0.4s.flv       ten frames in FLV (Sorenson H.263)
# Answers per fixture <f>:
#   <f>.ffprobe   width, height, avg_frame_rate, nb_frames of the video
#                 stream, the container's duration (ffprobe)
#   <f>.mediainfo duration (ms) and frame rate of the video stream, and the
#                 file's duration (general_duration) (mediainfo)
set -euo pipefail
cd "$(dirname "$0")"
. ./video_answers.sh
out=short-video
mkdir -p "$out"
enc() { # file [options...]
  local file=$1
  shift
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=32x24:rate=25" \
    -pix_fmt yuv420p -fflags +bitexact -flags +bitexact "$@" "$out/$file"
}
enc mp4-one-frame.mp4 -frames:v 1 -c:v libx264 -preset ultrafast
enc mp4-0.4s.mp4 -frames:v 10 -c:v libx264 -preset ultrafast
enc mov-0.4s.mov -frames:v 10 -c:v mjpeg -q:v 10 -pix_fmt yuvj420p
enc avi-0.4s.avi -frames:v 10 -c:v mjpeg -q:v 10 -pix_fmt yuvj420p
enc flv-0.4s.flv -frames:v 10 -c:v flv1

video_answers "$out"
