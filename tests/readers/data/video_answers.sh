# Sourced by the video fixture scripts: stores beside every fixture in the
# folder $1 the answers of ffprobe and mediainfo (see those scripts' heads).
video_answers() {
  local f
  for f in "$1"/*; do
    case "$f" in *.ffprobe | *.mediainfo) continue ;; esac
    {
      ffprobe -v error -select_streams v:0 -show_entries stream=width,height,avg_frame_rate,nb_frames -of default=nw=1 "$f"
      ffprobe -v error -show_entries format=duration -of default=nw=1 "$f"
    } >"$f.ffprobe"
    mediainfo --Output='Video;duration=%Duration%\nframerate=%FrameRate%\n' "$f" >"$f.mediainfo"
    mediainfo --Output='General;general_duration=%Duration%\n' "$f" >>"$f.mediainfo"
  done
}
