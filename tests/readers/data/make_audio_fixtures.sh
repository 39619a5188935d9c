#!/usr/bin/env bash
# Makes the audio fixtures of test_readers with stock encoders and stores
# each independent tool's answer beside them; the tests compare with these
# committed answers. Run by hand when fixtures change (needs ffmpeg, lame,
# python3-mutagen, mediainfo, exiftool):
#   apt-get install ffmpeg lame python3-mutagen mediainfo libimage-exiftool-perl
# Answers per fixture <f>:
#   <f>.ffprobe   sample rate, channels, duration (ffprobe)
#   <f>.mediainfo bit rate and its mode (mediainfo), MP3 and WMA only
#   <f>.mutagen   the tag texts (mutagen-inspect), tagged files only
#   <f>.lengths   length and bit rate (ffprobe, mediainfo, mutagen), MP3s
#                 with a Xing or "Info" header and the lame files; the cut
#                 MP3s also the length exiftool reads
#   <f>.genres    the genre ffprobe, mediainfo and mutagen read for each of
#                 several ID3v2.4 genre texts (id3v24-genre-number.mp3)
set -euo pipefail
cd "$(dirname "$0")"
out=audio
rm -rf "$out" && mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sine() { # rate channels seconds file
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=$3:sample_rate=$1" \
    -ac "$2" -c:a pcm_s16le "$4"
}

# MPEG audio from lame: CBR and VBR, MPEG-1 (44.1 kHz) and MPEG-2 (22.05 kHz).
sine 44100 2 2 "$tmp/s44.wav"
sine 22050 1 2 "$tmp/m22.wav"
sine 44100 1 1 "$tmp/m44.wav"
lame --quiet -b 128 --cbr "$tmp/s44.wav" "$out/lame-cbr128-44k-stereo.mp3"
lame --quiet -b 32 --cbr "$tmp/m22.wav" "$out/lame-cbr32-22k-mono.mp3"
lame --quiet -b 64 --cbr "$tmp/m44.wav" "$out/lame-cbr64-44k-mono.mp3"
lame --quiet -V 4 "$tmp/s44.wav" "$out/lame-vbr-44k-stereo.mp3"
lame --quiet -V 6 "$tmp/m22.wav" "$out/lame-vbr-22k-mono.mp3"
sine 22050 2 2 "$tmp/s22.wav"
lame --quiet -V 5 "$tmp/s22.wav" "$out/lame-vbr-22k-stereo.mp3"

# ID3 tags written by mutagen on a short MP3: ID3v2.3 and ID3v2.4 in every
# text encoding each version allows, and an ID3v1.1 tag alone.
sine 22050 1 0.5 "$tmp/short.wav"
lame --quiet -b 32 --cbr "$tmp/short.wav" "$tmp/short.mp3"
/usr/bin/python3 - "$tmp/short.mp3" "$out" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, TDRC, TCON, TRCK, COMM, delete
src, out = sys.argv[1], sys.argv[2]
texts = dict(title="Tëst Title ☂", artist="Ärtist", album="Albüm", year="2004",
             genre="(17)", track="3/12", comment="Cömment")
latin = dict(title="Tëst Title", artist="Ärtist", album="Albüm", year="2004",
             genre="Rock", track="3/12", comment="Cömment")
def tag(path, version, enc, t):
    shutil.copy(src, path)
    id3 = ID3()
    year = TYER if version == 3 else TDRC
    id3.add(TPE1(encoding=enc, text=t["artist"]))
    id3.add(TIT2(encoding=enc, text=t["title"]))
    id3.add(TALB(encoding=enc, text=t["album"]))
    id3.add(year(encoding=enc, text=t["year"]))
    id3.add(TCON(encoding=enc, text=t["genre"]))
    id3.add(TRCK(encoding=enc, text=t["track"]))
    id3.add(COMM(encoding=enc, lang="eng", desc="note", text="not this one"))
    id3.add(COMM(encoding=enc, lang="deu", desc="", text=t["comment"]))
    id3.save(path, v2_version=version, v1=0)
tag(f"{out}/id3v23-enc0.mp3", 3, 0, latin)
tag(f"{out}/id3v23-enc1.mp3", 3, 1, texts)
tag(f"{out}/id3v24-enc0.mp3", 4, 0, latin)
tag(f"{out}/id3v24-enc1.mp3", 4, 1, texts)
tag(f"{out}/id3v24-enc2.mp3", 4, 2, texts)
tag(f"{out}/id3v24-enc3.mp3", 4, 3, texts)
# ID3v1.1: mutagen writes it from the ID3v2 frames; then the ID3v2 tag goes.
path = f"{out}/id3v11.mp3"
shutil.copy(src, path)
id3 = ID3()
id3.add(TPE1(encoding=0, text="V1 Ärtist"))
id3.add(TIT2(encoding=0, text="V1 Title"))
id3.add(TALB(encoding=0, text="V1 Album"))
id3.add(TDRC(encoding=0, text="1999"))
id3.add(TCON(encoding=0, text="Blues"))
id3.add(TRCK(encoding=0, text="7"))
id3.add(COMM(encoding=0, lang="eng", desc="", text="V1 Comment"))
id3.save(path, v1=2)
delete(path, delete_v1=False, delete_v2=True)
# ID3v2.4 gives an ID3v1 genre as its number alone; mutagen writes the
# ID3v1 tag's genre byte (13, Pop) from it.
path = f"{out}/id3v24-genre-number.mp3"
shutil.copy(src, path)
id3 = ID3()
id3.add(TIT2(encoding=3, text="Genre number"))
id3.add(TCON(encoding=3, text="13"))
id3.save(path, v2_version=4, v1=2)
PY

# UTF-16 text without its byte-order mark, which some taggers leave out:
# mutagen writes the tag (kept in $tmp, where its answer is taken), then
# the marks come out. Little-endian text stays as it is, TPE1 and TYER turn
# big-endian, TALB keeps its mark. The tag keeps its size: the bytes taken
# out go to the padding.
/usr/bin/python3 - "$tmp/short.mp3" "$tmp" "$out" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, TRCK, TCON, COMM
src, tmp, out = sys.argv[1], sys.argv[2], sys.argv[3]
name = "id3v23-utf16-without-bom.mp3"
shutil.copy(src, f"{tmp}/{name}")
id3 = ID3()
id3.add(TIT2(encoding=1, text="No BOM title"))
id3.add(TPE1(encoding=1, text="Big-endian Ärtist"))
id3.add(TALB(encoding=1, text="Albüm with its mark ☂"))
id3.add(TYER(encoding=1, text="2004"))
id3.add(TCON(encoding=1, text="Rock"))
id3.add(TRCK(encoding=1, text="2"))
id3.add(COMM(encoding=1, lang="eng", desc="", text="Cömment without mark"))
id3.save(f"{tmp}/{name}", v2_version=3, v1=0)
BIG = {b"TPE1", b"TYER"}
KEEP = {b"TALB"}
def unmark(run, big):
    run = run[2:] if run[:2] == b"\xff\xfe" else run
    return bytes(b for i in range(0, len(run) - 1, 2) for b in run[i:i + 2][::-1]) if big else run
data = open(f"{tmp}/{name}", "rb").read()
size = 10 + sum(b << (7 * (3 - i)) for i, b in enumerate(data[6:10]))
frames, pos = b"", 10
while pos + 10 <= size and data[pos:pos + 4] != b"\0\0\0\0":
    fid, n = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "big")
    body = data[pos + 10:pos + 10 + n]
    if body[:1] == b"\x01" and fid not in KEEP:
        if fid == b"COMM":
            rest = body[4:]
            end = next(i for i in range(0, len(rest) - 1, 2) if rest[i:i + 2] == b"\0\0")
            body = body[:4] + unmark(rest[:end], fid in BIG) + b"\0\0" + unmark(rest[end + 2:], fid in BIG)
        else:
            body = body[:1] + unmark(body[1:], fid in BIG)
    frames += fid + len(body).to_bytes(4, "big") + data[pos + 8:pos + 10] + body
    pos += 10 + n
tag = data[:10] + frames + b"\0" * (size - 10 - len(frames))
assert len(tag) == size
open(f"{out}/{name}", "wb").write(tag + data[size:])
PY

# ID3v2.4 text frames holding several values, which the format separates by
# a zero character; in UTF-16 each value carries its own byte-order mark.
# mutagen writes every value little-endian; some then turn big-endian (the
# second title, the first artist, the second comment), so that both marks
# stand in one frame.
/usr/bin/python3 - "$tmp/short.mp3" "$out/id3v24-several-values.mp3" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TDRC, TRCK, COMM
src, path = sys.argv[1], sys.argv[2]
shutil.copy(src, path)
id3 = ID3()
id3.add(TIT2(encoding=1, text=["One title", "another title", "yet another ☂"]))
id3.add(TPE1(encoding=1, text=["Ärtist", "Second artist"]))
id3.add(TALB(encoding=0, text=["Album", "Älbum two"]))
id3.add(TCON(encoding=3, text=["Rock", "Pop ☂"]))
id3.add(TDRC(encoding=2, text=["2004", "2005"]))
id3.add(TRCK(encoding=1, text=["3/12"]))
id3.add(COMM(encoding=1, lang="eng", desc="", text=["First cömment", "second"]))
id3.save(path, v2_version=4, v1=0)
BIG = {b"TIT2": {1}, b"TPE1": {0}, b"COMM": {1}}
def turn(run, which):
    values, pos = [], 0
    for i in range(0, len(run) - 1, 2):
        if run[i:i + 2] == b"\0\0":
            values.append(run[pos:i]); pos = i + 2
    values.append(run[pos:])
    out = []
    for k, v in enumerate(values):
        if k in which and v[:2] == b"\xff\xfe":
            v = b"\xfe\xff" + bytes(b for i in range(2, len(v) - 1, 2) for b in (v[i + 1], v[i]))
        out.append(v)
    return b"\0\0".join(out)
data = bytearray(open(path, "rb").read())
size = 10 + sum(b << (7 * (3 - i)) for i, b in enumerate(data[6:10]))
pos = 10
while pos + 10 <= size and data[pos:pos + 4] != b"\0\0\0\0":
    fid = bytes(data[pos:pos + 4])
    n = sum(b << (7 * (3 - i)) for i, b in enumerate(data[pos + 4:pos + 8]))
    body = bytes(data[pos + 10:pos + 10 + n])
    if fid in BIG:
        # The comment's language and empty description stay as they are.
        head = 1
        if fid == b"COMM":
            head = 4
            while body[head:head + 2] != b"\0\0":
                head += 2
            head += 2
        new = body[:head] + turn(body[head:], BIG[fid])
        assert len(new) == n
        data[pos + 10:pos + 10 + n] = new
    pos += 10 + n
open(path, "wb").write(bytes(data))
PY

# WMA from ffmpeg's wmav2 encoder; WM/Year and WM/Track are named so that
# they land in the extended content description under those names.
ffmpeg -hide_banner -loglevel error -y -i "$tmp/m22.wav" -c:a wmav2 -b:a 32k \
  -metadata title="WMA Títle" -metadata artist="WMA Ärtist" -metadata album="WMA Album" \
  -metadata genre="Jazz" -metadata comment="WMA Comment" -metadata WM/Year=2004 -metadata WM/Track=5 \
  "$out/ffmpeg-wmav2-22k-mono.wma"
ffmpeg -hide_banner -loglevel error -y -i "$tmp/s44.wav" -c:a wmav2 -b:a 128k \
  -metadata title="Stereo" "$out/ffmpeg-wmav2-44k-stereo.wma"

# WAV from ffmpeg (RIFF and RF64); one more with an odd-sized chunk before
# "data" (inserted by hand, with its pad byte, as RIFF demands).
sine 44100 2 0.25 "$out/ffmpeg-pcm16-44k-stereo.wav"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.5:sample_rate=8000" \
  -ac 1 -c:a pcm_u8 "$out/ffmpeg-pcm8-8k-mono.wav"
# The same as RF64: sizes 0xFFFFFFFF, the real ones in a "ds64" chunk.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.5:sample_rate=8000" \
  -ac 1 -c:a pcm_u8 -map_metadata -1 -fflags +bitexact -rf64 always "$out/ffmpeg-rf64-8k-mono.wav"
/usr/bin/python3 - "$out/ffmpeg-pcm16-44k-stereo.wav" "$out/odd-chunk-before-data.wav" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.index(b"data")
odd = b"odd " + struct.pack("<I", 3) + b"abc" + b"\0"
new = data[:at] + odd + data[at:]
new = new[:4] + struct.pack("<I", len(new) - 8) + new[8:]
open(sys.argv[2], "wb").write(new)
PY

# APEv2 tags written by mutagen: text items (one key twice in two cases, one
# value with trailing blanks), a binary and an external-reference item; once
# alone and once in front of an ID3v1 tag.
/usr/bin/python3 - "$out" <<'PY'
import sys
from mutagen.apev2 import APEv2, APEValue, BINARY, EXTERNAL
out = sys.argv[1]
def make(path):
    open(path, "wb").write(b"\0" * 64)
    tag = APEv2()
    tag["Artist"] = "APE Ärtist"
    tag["Title"] = "APE Title  "
    tag["Album"] = "APE Album"
    tag["Year"] = "2010"
    tag["Genre"] = "Ambient"
    tag["Track"] = "4/9"
    tag["Comment"] = "APE Comment ☂"
    tag["Cover Art (Front)"] = APEValue(b"cover.jpg\0" + bytes(range(40)), BINARY)
    tag["Related"] = APEValue("http://example.org/", EXTERNAL)
    tag.save(path)
make(f"{out}/apev2-items.bin")
id3v1 = b"TAG" + b"V1 Title".ljust(30, b"\0") + b"V1 Artist".ljust(30, b"\0") + b"".ljust(30, b"\0") \
      + b"1999" + b"".ljust(28, b"\0") + b"\0\x07" + b"\x0c"
# mutagen drops an ID3v1 tag behind the APE tag, so it is appended afterwards.
make(f"{out}/apev2-before-id3v1.bin")
open(f"{out}/apev2-before-id3v1.bin", "ab").write(id3v1)
PY

# A title frame whose size runs past the end of its 40-byte tag, into the
# 5000 MPEG frames behind it; made with this very command.
(cd "$tmp" && /usr/bin/python3 -c "import struct;f=open('p.mp3','wb');f.write(b'ID3\x03\x00\x00\x00\x00\x00\x28'+b'TIT2'+struct.pack('>I',10**6)+b'\0\0\0T'+(b'\xff\xfb\x90\x64'+b'\0'*413)*5000)")
mv "$tmp/p.mp3" "$out/frame-past-id3v2-tag.mp3"

# MP3 lengths from the frame count of a Xing or "Info" header: ffmpeg's VBR
# (a minute's sine at 11,025 Hz, whose old length was 63 s for 60.13 s;
# the same shorter; pink noise at 44.1 kHz), an "Info" header frame at
# 64 kbit/s before 128 kbit/s audio as ffmpeg 4.1 wrote it (ffmpeg 5.1's own
# frame rewritten at that rate), and a lame CBR file with an "Info" header
# and an ID3v1 tag behind it.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:duration=60 -ar 11025 -ac 1 \
  -c:a libmp3lame -q:a 2 "$out/ffmpeg-vbr-11k-mono-60s.mp3"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:duration=2 -ar 11025 -ac 1 \
  -c:a libmp3lame -q:a 2 "$out/ffmpeg-vbr-11k-mono.mp3"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i anoisesrc=color=pink:duration=0.25:seed=1 -ar 44100 -ac 2 \
  -c:a libmp3lame -q:a 2 "$out/ffmpeg-vbr-44k-pink.mp3"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:duration=0.3 -ac 2 \
  -c:a libmp3lame -b:a 128k "$tmp/cbr128.mp3"
/usr/bin/python3 - "$tmp/cbr128.mp3" "$out/ffmpeg41-info-64k-frame-128k-audio.mp3" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
start = 10 + sum(b << (7 * (3 - i)) for i, b in enumerate(data[6:10]))
assert data[start:start + 3] == b"\xff\xfb\x90" and data[start + 36:start + 40] == b"Info"
old = 417 + ((data[start + 2] >> 1) & 1)
new = 208  # 144000 x 64 / 44100, bit-rate index 5, no padding
frame = bytearray(data[start:start + new])
frame[2] = 0x50 | (frame[2] & 0x0F & ~0x02)
# The header's byte count (flag 2) counts its own frame too.
at = 36 + 12
frame[at:at + 4] = (int.from_bytes(frame[at:at + 4], "big") - (old - new)).to_bytes(4, "big")
open(sys.argv[2], "wb").write(data[:start] + bytes(frame) + data[start + old:])
PY
sine 44100 1 0.5 "$tmp/m44-short.wav"
lame --quiet -b 64 --cbr --id3v1-only --tt "Info and ID3v1" "$tmp/m44-short.wav" "$out/lame-cbr64-info-id3v1.mp3"

# VBR files cut short after their Xing header, as a download cut short leaves
# them: 19 bytes of text, then the header's frame of 250 s at 44.1 kHz stereo
# and two whole audio frames (417, 626 and 130 bytes); the first 2,000 bytes
# of 250 s at 22,050 Hz stereo.
sine 44100 2 250 "$tmp/s44-250.wav"
lame --quiet -V 5 "$tmp/s44-250.wav" "$tmp/s44-250.mp3"
{ printf 'leading text junk\r\n'; head -c 1173 "$tmp/s44-250.mp3"; } >"$out/cut-after-xing-two-frames.mp3"
sine 22050 2 250 "$tmp/s22-250.wav"
lame --quiet -V 5 "$tmp/s22-250.wav" "$tmp/s22-250.mp3"
head -c 2000 "$tmp/s22-250.mp3" >"$out/cut-after-xing-2000-bytes.mp3"

for f in "$out"/*; do
  case "$f" in
    *.bin) ;;
    *) ffprobe -v error -show_entries stream=sample_rate,channels:format=duration -of default=nw=1 "$f" \
         >"$f.ffprobe" ;;
  esac
  case "$f" in
    *.mp3|*.wma) mediainfo --Inform="Audio;BitRate=%BitRate%\nBitRate_Mode=%BitRate_Mode%\n" "$f" >"$f.mediainfo" ;;
  esac
  case "$f" in
    # What the text holds, read while it still had its marks.
    *without-bom.mp3) mutagen-inspect "$tmp/$(basename "$f")" | tail -n +3 >"$f.mutagen" ;;
    # Each value of each text frame on a line of its own.
    *several-values.mp3) /usr/bin/python3 -c "import sys; from mutagen.id3 import ID3
for frame in ID3(sys.argv[1]).values():
    for text in frame.text: print(f'{frame.FrameID}={text}')" "$f" >"$f.mutagen" ;;
    */id3*|*.wma|*.bin) mutagen-inspect "$f" | tail -n +3 >"$f.mutagen" ;;
  esac
done
# Length and bit rate of the MP3 length fixtures as ffprobe, mediainfo and
# mutagen give them.
for f in "$out"/ffmpeg-vbr-*.mp3 "$out"/ffmpeg41-info-*.mp3 "$out"/lame-*.mp3 "$out"/cut-*.mp3; do
  { ffprobe -v error -show_entries format=duration -of default=nw=1 "$f" | sed 's/^/ffprobe_/'
    mediainfo --Inform="Audio;mediainfo_duration_ms=%Duration%\nmediainfo_bitrate=%BitRate%" "$f"
    /usr/bin/python3 -c "import sys; from mutagen.mp3 import MP3; i = MP3(sys.argv[1]).info
print(f'mutagen_length={i.length}\nmutagen_bitrate={i.bitrate}\nmutagen_mode={i.bitrate_mode}')" "$f"
  } >"$f.lengths"
done
# The cut files' lengths as exiftool reads them from the header too.
for f in "$out"/cut-*.mp3; do
  exiftool -s3 -n -Duration "$f" | sed 's/^/exiftool_duration=/' >>"$f.lengths"
done
# The genre of ID3v2.4 genre texts: the fixture's "13" and, in files made
# only for the answer, numbers in and past the genre list (126 to 191 name
# genres the list has not) and text behind a number. One line per tool and
# text, "<tool>_<text>=<genre>"; then the genre of the fixture's ID3v1 tag
# as mutagen parses it.
f="$out/id3v24-genre-number.mp3"
for text in 13 013 125 126 191 192 255 256 300 13Rock; do
  g="$f"
  if [ "$text" != 13 ]; then
    g="$tmp/genre.mp3"
    /usr/bin/python3 - "$tmp/short.mp3" "$g" "$text" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TCON
shutil.copy(sys.argv[1], sys.argv[2])
id3 = ID3()
id3.add(TCON(encoding=3, text=sys.argv[3]))
id3.save(sys.argv[2], v2_version=4, v1=0)
PY
  fi
  echo "ffprobe_$text=$(ffprobe -v error -show_entries format_tags=genre -of default=nw=1:nk=1 "$g")"
  echo "mediainfo_$text=$(mediainfo --Inform='General;%Genre%' "$g")"
  /usr/bin/python3 -c "import sys; from mutagen.id3 import ID3
print(f'mutagen_{sys.argv[2]}=' + ', '.join(ID3(sys.argv[1])['TCON'].genres))" "$g" "$text"
done >"$f.genres"
/usr/bin/python3 -c "import sys; from mutagen.id3 import ParseID3v1
print('mutagen_id3v1=' + ', '.join(ParseID3v1(open(sys.argv[1], 'rb').read()[-128:])['TCON'].genres))" "$f" >>"$f.genres"
# The title as ffprobe, exiftool and mediainfo read it (none of them shows one).
f="$out/frame-past-id3v2-tag.mp3"
{ echo "ffprobe=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$f")"
  echo "exiftool=$(exiftool -s3 -Title "$f")"
  echo "mediainfo=$(mediainfo --Inform='General;%Title%' "$f")"; } >"$f.title"
ls -l "$out"
