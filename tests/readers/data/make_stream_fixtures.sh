#!/usr/bin/env bash
# Makes the FLAC and Ogg fixtures of test_readers with the stock encoders and
# stores each independent tool's answer beside them (the other audio fixtures
# come from make_audio_fixtures.sh). Run by hand when fixtures change:
#   apt-get install ffmpeg flac vorbis-tools opus-tools speex python3-mutagen
# Answers per fixture <f>:
#   <f>.ffprobe    sample rate, channels, duration (ffprobe)
#   <f>.metaflac   total samples, sample rate, channels and tags (metaflac)
#   <f>.vorbiscomment  the comment fields (vorbiscomment -l), Vorbis only
#   <f>.opusinfo   opusinfo's pre-skip and sample rates, Opus only
#   <f>.mutagen    the tag texts (mutagen-inspect)
#   <f>.answers    further figures of one fixture (named where it is made)
set -euo pipefail
cd "$(dirname "$0")"
out=audio
mkdir -p "$out"
rm -f "$out"/flac-* "$out"/ogg-* "$out"/opus-* "$out"/speex-* "$out"/theora-*
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sine() { # rate channels seconds file
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=$3:sample_rate=$1" \
    -ac "$2" -c:a pcm_s16le "$4"
}
probe() {
  ffprobe -v error -show_entries stream=sample_rate,channels:format=duration -of default=nw=1 "$1" \
    | sort -u > "$1.ffprobe"
}
metaflac_answer() {
  { echo "total_samples=$(metaflac --show-total-samples "$1")"
    echo "sample_rate=$(metaflac --show-sample-rate "$1")"
    echo "channels=$(metaflac --show-channels "$1")"
    metaflac --export-tags-to=- "$1"; } > "$1.metaflac"
}

sine 44100 2 1.5 "$tmp/s44.wav"
sine 48000 1 1 "$tmp/m48.wav"
sine 16000 1 1.2 "$tmp/m16.wav"
tags=(-T "ARTIST=Flac Ärtist" -T "TITLE=Flac Title" -T "ALBUM=Flac Album" -T "DATE=2011" -T "GENRE=Ambient"
      -T "TRACKNUMBER=7/9" -T "COMMENT=Tab	inside" -T "title=Second title")

# FLAC: native with tags, in Ogg, with a PICTURE block, behind an ID3v2 tag,
# and with STREAMINFO as its only block.
flac -s -f --best "${tags[@]}" "$tmp/s44.wav" -o "$out/flac-tagged.flac"
flac -s -f --ogg "${tags[@]}" "$tmp/s44.wav" -o "$out/flac-in-ogg.flac"
flac -s -f "$tmp/m48.wav" -o "$out/flac-picture.flac"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i color=c=red:s=16x16 -frames:v 1 "$tmp/cover.png"
metaflac --import-picture-from="$tmp/cover.png" "$out/flac-picture.flac"
metaflac --set-tag="ARTIST=After Picture" "$out/flac-picture.flac"
cp "$out/flac-tagged.flac" "$out/flac-streaminfo-only.flac"
metaflac --remove-all --dont-use-padding "$out/flac-streaminfo-only.flac"
# The same with flac's default level from a quiet 22.05 kHz mono sine.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=2:sample_rate=22050" \
  -af volume=0.0003 -ac 1 -c:a pcm_s16le -map_metadata -1 -fflags +bitexact "$tmp/m22.wav"
flac -s -f -5 "$tmp/m22.wav" -o "$out/flac-streaminfo-only-22k-mono.flac"
metaflac --remove-all --dont-use-padding "$out/flac-streaminfo-only-22k-mono.flac"
# A 10-byte ID3v2.4 header with 118 bytes of padding in front of the stream.
/usr/bin/python3 - "$out/flac-tagged.flac" "$out/flac-behind-id3v2.flac" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(b'ID3\x04\x00\x00\x00\x00\x00\x76' + bytes(118) + data)
PY
for f in "$out"/flac-tagged.flac "$out"/flac-picture.flac "$out"/flac-streaminfo-only*.flac; do
  metaflac_answer "$f"
done
for f in "$out"/flac-*.flac; do probe "$f"; done

# Ogg Vorbis, Opus from a 44.1 kHz WAV, Speex wideband, Theora video.
oggenc -Q -q 3 -a "Ogg Ärtist" -t "Ogg Title" -l "Ogg Album" -d 2019 -G Jazz -N 4 -c "COMMENT=Ogg note" \
  -o "$out/ogg-vorbis.ogg" "$tmp/s44.wav"
vorbiscomment -l "$out/ogg-vorbis.ogg" > "$out/ogg-vorbis.ogg.vorbiscomment"
ogginfo "$out/ogg-vorbis.ogg" | grep -E "Nominal bitrate" > "$out/ogg-vorbis.ogg.ogginfo"
opusenc --quiet --artist "Opus Artist" --title "Opus Title" --album "Opus Album" "$tmp/s44.wav" "$out/opus-44k.opus"
opusinfo "$out/opus-44k.opus" | grep -E "Pre-skip|Original sample rate|Playback length" > "$out/opus-44k.opus.opusinfo"
speexenc --quiet -w --author "Speex Artist" --title "Speex Title" "$tmp/m16.wav" "$out/speex-wb.spx"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=5 -t 1 -c:v libtheora \
  -metadata title="Theora Title" "$out/theora-video.ogg"
for f in "$out"/ogg-vorbis.ogg "$out"/opus-44k.opus "$out"/speex-wb.spx "$out"/theora-video.ogg; do
  probe "$f"
  mutagen-inspect "$f" > "$f.mutagen" || true
done

# ID3v2 tags of 3,943 bytes, as taggers that write ID3v2 to any file put in
# front of WavPack and Monkey's Audio streams: version 2.3 with padding, and
# version 2.4 with a footer (which allows no padding: a PRIV frame fills it).
/usr/bin/python3 - "$tmp" <<'PY'
import struct, sys
def synchsafe(n):
    return bytes((n >> s) & 0x7f for s in (21, 14, 7, 0))
def text_frame(version, fid, text):
    body = b'\0' + text.encode('latin-1')
    return fid + (synchsafe(len(body)) if version == 4 else struct.pack('>I', len(body))) + b'\0\0' + body
def id3v2(version, footer, total):
    frames = text_frame(version, b'TIT2', 'ID3v2 Title') + text_frame(version, b'TPE1', 'ID3v2 Artist')
    body_size = total - 10 - (10 if footer else 0)
    if footer:
        fill = body_size - len(frames) - 10
        frames += b'PRIV' + synchsafe(fill) + b'\0\0' + b'dorvane\0'.ljust(fill, b'\0')
    body = frames.ljust(body_size, b'\0')
    head = b'ID3' + bytes([version, 0, 0x10 if footer else 0]) + synchsafe(len(body))
    tag = head + body + (b'3DI' + head[3:] if footer else b'')
    assert len(tag) == total
    return tag
open(sys.argv[1] + '/id3v23-3943.bin', 'wb').write(id3v2(3, False, 3943))
open(sys.argv[1] + '/id3v24-footer-3943.bin', 'wb').write(id3v2(4, True, 3943))
PY

# WavPack: tagged (-w) and untagged, high, fast, extra and hybrid, mono and
# stereo; wvunpack -s gives the figures. One more behind the version 2.4
# ID3v2 tag, without an APE tag: 0.5 s of a quiet 44.1 kHz stereo sine.
rm -f "$out"/wv-*
wavpack -q -y -h -w "Artist=Wv Artist" -w "Title=Wv Title" -w "Track=0" "$tmp/s44.wav" -o "$out/wv-high-stereo.wv"
wavpack -q -y -f -w "Title=Fast Mono" "$tmp/m48.wav" -o "$out/wv-fast-mono.wv"
wavpack -q -y -x "$tmp/s44.wav" -o "$out/wv-extra-untagged.wv"
wavpack -q -y -b128 -w "Title=Hybrid" "$tmp/s44.wav" -o "$out/wv-hybrid.wv"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.5:sample_rate=44100" \
  -af volume=0.0003 -ac 2 -c:a pcm_s16le -map_metadata -1 -fflags +bitexact "$tmp/quiet-s44.wav"
wavpack -q -y "$tmp/quiet-s44.wav" -o "$tmp/quiet-s44.wv"
cat "$tmp/id3v24-footer-3943.bin" "$tmp/quiet-s44.wv" >"$out/wv-behind-id3v2.wv"
# 24-bit stereo at 176.4 kHz, a rate outside the block header's table: the
# rate stands in a sub-block of the first block.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.1:sample_rate=176400" \
  -af volume=0.0003 -ac 2 -c:a pcm_s24le -map_metadata -1 -fflags +bitexact "$tmp/in176k.wav"
wavpack -q -y "$tmp/in176k.wav" -o "$out/wv-rate-176k.wv"
# DSD: ffmpeg cannot encode it, so a 0.5 s DSD64 stereo DSF is written here
# (a 1 kHz and a 1.5 kHz tone through a first-order sigma-delta modulator,
# bits least significant first, 4096-byte blocks per channel, the last padded
# with zeros) and wavpack packs it. ffprobe and mutagen count DSD bytes
# (352800 a second); wvunpack, and mutagen reading the DSF, give the 1-bit
# rate, 2822400 Hz.
/usr/bin/python3 - "$tmp/dsd64.dsf" <<'PY'
import math, struct, sys
rate, n, block = 2822400, 1411200, 4096
def channel(freq):
    out = bytearray((n + 7) // 8)
    integ, y, w = 0.0, 1.0, 2 * math.pi * freq / rate
    for i in range(n):
        integ += 0.5 * math.sin(w * i) - y
        y = 1.0 if integ >= 0 else -1.0
        if y > 0:
            out[i >> 3] |= 1 << (i & 7)
    return out
chans = [channel(1000), channel(1500)]
data = bytearray()
for b in range(-(-len(chans[0]) // block)):
    for c in chans:
        data += c[b * block:(b + 1) * block].ljust(block, b'\0')
fmt = struct.pack('<4sQIIIIIIQII', b'fmt ', 52, 1, 0, 2, 2, rate, 1, n, block, 0)
body = fmt + struct.pack('<4sQ', b'data', 12 + len(data)) + data
open(sys.argv[1], 'wb').write(struct.pack('<4sQQQ', b'DSD ', 28, 28 + len(body), 0) + body)
PY
wavpack -q -y "$tmp/dsd64.dsf" -o "$out/wv-dsd64-stereo.wv"
{ ffprobe -v error -show_entries format=bit_rate -of default=nw=1 "$out/wv-dsd64-stereo.wv"
  /usr/bin/python3 - "$out/wv-dsd64-stereo.wv" "$tmp/dsd64.dsf" <<'PY'
import sys
from mutagen.dsf import DSF
from mutagen.wavpack import WavPack
wv, dsf = WavPack(sys.argv[1]).info, DSF(sys.argv[2]).info
print(f"mutagen_length={wv.length}\nmutagen_sample_rate={wv.sample_rate}")
print(f"mutagen_dsf_length={dsf.length}\nmutagen_dsf_sample_rate={dsf.sample_rate}")
PY
} >"$out/wv-dsd64-stereo.wv.answers"
# wavpack keeps the source file's header in the first blocks; one above a
# megabyte fills blocks of its own that hold no samples (and a blank rate
# index) ahead of the sound. A DSDIFF (DSD64, 0.05 s) and a 16-bit WAV, each
# with a 1,000,000-byte chunk before the sound. They go to audio-large/:
# the tests that read every prefix of every file in audio/ would take hours
# over a megabyte that no MPEG scan finds a frame in. Then 5.1 files, DSD
# and PCM, whose frames are runs of blocks of one or two channels; one of
# them packed from a pipe with the length ignored (-i), so its header gives
# no total.
/usr/bin/python3 - "$tmp" <<'PY'
import math, struct, sys
def dff(path, nch, secs, extra):
    rate = 2822400
    n = int(rate * secs) // 8
    chans = []
    for c in range(nch):
        o, integ, y, w = bytearray(n), 0.0, 1.0, 2 * math.pi * (1000 + 500 * c) / rate
        for i in range(n * 8):
            integ += 0.5 * math.sin(w * i) - y
            y = 1.0 if integ >= 0 else -1.0
            if y > 0:
                o[i >> 3] |= 0x80 >> (i & 7)
        chans.append(o)
    data = bytes(b for i in range(n) for b in (ch[i] for ch in chans))
    ck = lambda id, body: id + struct.pack('>Q', len(body)) + body + b'\0' * (len(body) % 2)
    ids = [b'SLFT', b'SRGT', b'C   ', b'LFE ', b'LS  ', b'RS  '][:nch]
    cmpr = b'DSD ' + bytes([14]) + b'not compressed' + b'\0'
    prop = b'SND ' + ck(b'FS  ', struct.pack('>I', rate)) + ck(b'CHNL', struct.pack('>H', nch) + b''.join(ids)) \
        + ck(b'CMPR', cmpr)
    comt = struct.pack('>HHBBBBHHI', 1, 2024, 1, 1, 0, 0, 0, 0, extra) + b'c' * extra if extra else b''
    body = b'DSD ' + ck(b'FVER', struct.pack('>I', 0x01050000)) + ck(b'PROP', prop) \
        + (ck(b'COMT', comt) if extra else b'') + ck(b'DSD ', data)
    open(path, 'wb').write(b'FRM8' + struct.pack('>Q', len(body)) + body)
dff(sys.argv[1] + '/dsd-wrapper.dff', 2, 0.05, 1000000)
dff(sys.argv[1] + '/dsd-5.1.dff', 6, 0.05, 0)
PY
mkdir -p "$out-large"
wavpack -q -y "$tmp/dsd-wrapper.dff" -o "$out-large/wv-dsd-wrapper-blocks-first.wv"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.2:sample_rate=44100" \
  -af volume=0.0003 -ac 2 -c:a pcm_s16le -map_metadata -1 -fflags +bitexact "$tmp/pcm-small.wav"
/usr/bin/python3 - "$tmp/pcm-small.wav" "$tmp/pcm-wrapper.wav" <<'PY'
import struct, sys
wav = open(sys.argv[1], 'rb').read()
at = wav.index(b'data')
junk = b'JUNK' + struct.pack('<I', 1000000) + b'j' * 1000000
out = wav[:at] + junk + wav[at:]
open(sys.argv[2], 'wb').write(out[:4] + struct.pack('<I', len(out) - 8) + out[8:])
PY
wavpack -q -y "$tmp/pcm-wrapper.wav" -o "$out-large/wv-pcm-wrapper-blocks-first.wv"
wavpack -q -y "$tmp/dsd-5.1.dff" -o "$out/wv-dsd64-5.1.wv"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.2:sample_rate=48000" \
  -af volume=0.0003 -ac 6 -c:a pcm_s16le -map_metadata -1 -fflags +bitexact "$tmp/pcm-5.1.wav"
wavpack -q -y "$tmp/pcm-5.1.wav" -o "$out/wv-pcm-5.1.wv"
cat "$tmp/pcm-5.1.wav" | wavpack -q -y -i - -o - 2>/dev/null | cat >"$out/wv-pcm-5.1-no-total.wv"
# Four channels in 1 s frames from a pipe (no total), one frame's last block
# without its final flag: the next frame still begins at its initial block
# (wvunpack counts 4 s).
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=4:sample_rate=8000" \
  -af volume=0.0003 -ac 4 -c:a pcm_s16le -map_metadata -1 -fflags +bitexact "$tmp/pcm-4ch.wav"
cat "$tmp/pcm-4ch.wav" | wavpack -q -y --blocksize=8000 -i - -o - 2>/dev/null | cat >"$tmp/wv-4ch.wv"
/usr/bin/python3 - "$tmp/wv-4ch.wv" "$out/wv-frame-without-final-flag.wv" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
pos, finals = 0, 0
while pos + 32 <= len(d) and d[pos:pos + 4] == b'wvpk':
    flags, = struct.unpack_from('<I', d, pos + 24)
    if flags & 0x1000:
        finals += 1
        if finals == 2:
            struct.pack_into('<I', d, pos + 24, flags & ~0x1000)
    pos += 8 + struct.unpack_from('<I', d, pos + 4)[0]
open(sys.argv[2], 'wb').write(d)
PY
for f in "$out"/wv-*.wv "$out-large"/wv-*.wv; do
  wvunpack -s "$f" 2>/dev/null | grep -E "sample rate|channels|duration|modalities|source" > "$f.wvunpack"
  probe "$f"
done

# Monkey's Audio: Debian has no encoder, so the headers are written here, an
# APE tag added, and mediainfo reads them independently. Two more with the
# whole layout ffprobe asks for (seek table, WAV header, frame data): one
# frame of 0.5 s at 44.1 kHz behind the version 2.3 ID3v2 tag, with an APE
# tag; the same without either and with the sample rate field 0xA3000001.
rm -f "$out"/mac-*
/usr/bin/python3 - "$out" "$tmp" <<'PY'
import struct, sys
le16 = lambda v: struct.pack('<H', v)
le32 = lambda v: struct.pack('<I', v & 0xffffffff)
def apetag(items):
    body = b''.join(le32(len(v)) + le32(0) + k + b'\x00' + v for k, v in items)
    footer = lambda flags: b'APETAGEX' + le32(2000) + le32(len(body) + 32) + le32(len(items)) + le32(flags) + bytes(8)
    return footer(0xA0000000) + body + footer(0x80000000)
new = (b'MAC ' + le16(3990) + le16(0) + le32(52) + le32(24) + le32(0) + le32(44) + le32(0) * 3 + bytes(16)
       + le16(2000) + le16(0) + le32(73728) + le32(1000) + le32(1000) + le16(16) + le16(2) + le32(44100))
old = (b'MAC ' + le16(3950) + le16(3000) + le16(0x21) + le16(1) + le32(22050) + le32(44) + le32(0)
       + le32(3) + le32(500) + le32(64))
open(sys.argv[1] + '/mac-3990-synthetic.ape', 'wb').write(
    new + bytes(4000) + apetag([(b'Artist', b'Mac Artist'), (b'Title', b'Mac Title'), (b'Track', b'2')]))
open(sys.argv[1] + '/mac-3950-synthetic.ape', 'wb').write(old + bytes(2000))
def mac(rate, frame_bytes=1500):
    seek, wav, blocks = 4, 44, 22050
    desc = (b'MAC ' + le16(3990) + le16(0) + le32(52) + le32(24) + le32(seek) + le32(wav) + le32(frame_bytes)
            + le32(0) + le32(0) + bytes(16))
    head = le16(2000) + le16(0) + le32(73728) + le32(blocks) + le32(1) + le16(16) + le16(2) + le32(rate)
    wavh = (b'RIFF' + le32(36 + blocks * 4) + b'WAVEfmt ' + le32(16) + le16(1) + le16(2) + le32(44100)
            + le32(176400) + le16(4) + le16(16) + b'data' + le32(blocks * 4))
    return desc + head + le32(52 + 24 + seek + wav) + wavh + bytes(frame_bytes)
id3 = open(sys.argv[2] + '/id3v23-3943.bin', 'rb').read()
open(sys.argv[1] + '/mac-behind-id3v2.ape', 'wb').write(
    id3 + mac(44100) + apetag([(b'Artist', b'Mac Artist'), (b'Title', b'Mac Title Behind ID3v2')]))
open(sys.argv[1] + '/mac-impossible-rate.ape', 'wb').write(mac(0xA3000001))
PY
for f in "$out"/mac-*.ape; do
  mediainfo --Inform="Audio;SamplingRate=%SamplingRate%\nChannels=%Channels%\nDuration=%Duration%\nBitDepth=%BitDepth%" \
    "$f" > "$f.mediainfo"
  mutagen-inspect "$f" > "$f.mutagen" 2>&1 || true
done
# Behind an ID3v2 tag: ffprobe's figures (its bit rate is the whole file's)
# and the titles mutagen reads in the ID3v2 and the APE tag; mutagen-inspect
# takes both files for MP3 and finds no frame. ffprobe refuses the rate
# 0xA3000001 (its message without the address it prints).
for f in "$out"/mac-behind-id3v2.ape "$out"/wv-behind-id3v2.wv; do
  { ffprobe -v error -show_entries stream=sample_rate,channels:format=duration,bit_rate -of default=nw=1 "$f"
    /usr/bin/python3 - "$f" <<'PY'
import sys
from mutagen.apev2 import APEv2, error
from mutagen.id3 import ID3
print(f"mutagen_id3v2_title={ID3(sys.argv[1])['TIT2']}")
try:
    print(f"mutagen_ape_title={APEv2(sys.argv[1])['Title']}")
except error as e:
    print(f"mutagen_ape_error={e}")
PY
  } >"$f.answers"
done
f="$out/mac-impossible-rate.ape"
echo "ffprobe_error=$(ffprobe -v error -show_entries stream=sample_rate "$f" 2>&1 | sed 's/^\[[^]]*\] //' | head -n 1)" \
  >"$f.answers"
