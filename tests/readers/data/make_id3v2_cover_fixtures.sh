#!/usr/bin/env bash
# WavPack and Monkey's Audio files with and without an ID3v2 tag that holds
# a cover, made byte by byte from the committed fixtures of
# make_stream_fixtures.sh, and each independent tool's answer beside them.
# Run by hand when fixtures change, after make_stream_fixtures.sh:
#   apt-get install ffmpeg mediainfo python3-mutagen
#
#   wv-quiet.wv     wv-behind-id3v2.wv without its leading ID3v2 tag (a bare
#                   stream, no APE tag)
#   mac-one-frame.ape  mac-behind-id3v2.ape without its leading ID3v2 tag (the
#                   stream and the APE tag at its end)
#   <base>-behind-id3v23-cover.<ext>  the base behind an ID3v2.3 tag: a title,
#                   a PNG cover (APIC) of about 3 KB and 512 bytes of padding
#   <base>-behind-id3v24-cover.<ext>  the base behind an ID3v2.4 tag: a title
#                   and a PNG cover of about 6 KB, no padding
# Answers <f>.answers, key=value:
#   sample_rate, channels, duration  ffprobe's, of the audio stream
#   bit_rate           ffprobe's bit rate of the whole file (bases only): the
#                      bytes over the duration, an APE tag at the end included
#   mediainfo_bitrate  mediainfo's bit rate of the audio stream
#   mutagen_apic_bytes the cover's bytes as mutagen reads them (copies only)
set -euo pipefail
cd "$(dirname "$0")"
out=audio

/usr/bin/python3 - "$out" <<'PY'
import hashlib, struct, sys, zlib
out = sys.argv[1]

def id3v2_size(data):
    assert data[:3] == b'ID3'
    s = data[6:10]
    return 10 + (s[0] << 21 | s[1] << 14 | s[2] << 7 | s[3]) + (10 if data[5] & 0x10 else 0)

def png(width, height, seed):
    # Noise, so that the cover keeps its size in the PNG.
    noise, n = bytearray(), 0
    while len(noise) < width * height * 3:
        noise += hashlib.sha256(seed + n.to_bytes(4, 'big')).digest()
        n += 1
    raw = b''.join(b'\0' + bytes(noise[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    chunk = lambda kind, body: struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def cover(size, seed):
    # The first height whose picture reaches the size.
    for height in range(1, 200):
        data = png(32, height, seed)
        if len(data) >= size:
            return data
    raise SystemExit('cover too large')

def synchsafe(n):
    return bytes((n >> s) & 0x7f for s in (21, 14, 7, 0))

def frame(version, fid, body):
    size = synchsafe(len(body)) if version == 4 else struct.pack('>I', len(body))
    return fid + size + b'\0\0' + body

def tag(version, title, picture, padding):
    frames = frame(version, b'TIT2', b'\0' + title.encode('latin-1'))
    frames += frame(version, b'APIC', b'\0image/png\0' + b'\x03' + b'Cover\0' + picture)
    body = frames + bytes(padding)
    return b'ID3' + bytes([version, 0, 0]) + synchsafe(len(body)) + body

for tagged, base in (('wv-behind-id3v2.wv', 'wv-quiet.wv'), ('mac-behind-id3v2.ape', 'mac-one-frame.ape')):
    data = open(f'{out}/{tagged}', 'rb').read()
    stream = data[id3v2_size(data):]
    open(f'{out}/{base}', 'wb').write(stream)
    stem, ext = base.rsplit('.', 1)
    for version, size, padding in ((3, 3000, 512), (4, 6000, 0)):
        picture = cover(size, f'{stem}-{version}'.encode())
        open(f'{out}/{stem}-behind-id3v2{version}-cover.{ext}', 'wb').write(
            tag(version, 'Cover Title', picture, padding) + stream)
PY

for f in "$out"/wv-quiet.wv "$out"/mac-one-frame.ape "$out"/wv-quiet-behind-id3v2*-cover.wv \
         "$out"/mac-one-frame-behind-id3v2*-cover.ape; do
  { ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels -of default=nw=1 "$f"
    ffprobe -v error -show_entries format=duration -of default=nw=1 "$f"
    case "$f" in
      *-cover.*)
        /usr/bin/python3 - "$f" <<'PY'
import sys
from mutagen.id3 import ID3
print(f"mutagen_apic_bytes={len(ID3(sys.argv[1]).getall('APIC')[0].data)}")
PY
        ;;
      *) ffprobe -v error -show_entries format=bit_rate -of default=nw=1 "$f" ;;
    esac
    echo "mediainfo_bitrate=$(mediainfo --Inform='Audio;%BitRate%' "$f")"
  } >"$f.answers"
done
