#!/usr/bin/env bash
# Audio files in the shapes of tags met in use, built byte by byte, and each
# independent tool's answer beside them. Run by hand when they change, after
# make_audio_fixtures.sh (the WMA is made from one of its files):
#   apt-get install ffmpeg mediainfo python3-mutagen
#
#   id3v23-itunes-v22-frame-names.mp3  an ID3v2.3 tag as iTunes 12.1 wrote
#                   it: frames named by ID3v2.2's three letters and a NUL
#                   (TP1, TP2, TAL, TEN) before a TIT2 and the padding
#   id3v1-stray-bytes-after-nul.mp3  an ID3v1 tag whose title, artist and
#                   album end with a NUL and bytes an older tagger's buffer
#                   left behind it, and whose comment is such bytes alone
#                   (an ID3v1.1 comment, before track 5)
#   xing-byte-count-apev2-cover-id3v1.mp3  17 MPEG-2 Layer III frames (a
#                   Xing header with a LAME tag, 16 audio frames), then an
#                   APEv2 tag holding a cover of 8,000 bytes and an ID3v1 tag
#   xing-no-byte-count-apev2-cover-id3v1.mp3  the same whose Xing header
#                   counts no bytes (flags 1, 4, 8)
#   wma-wm-track-and-wm-tracknumber.wma  ffmpeg-wmav2-22k-mono.wma whose
#                   WM/Track is "13" and that has a WM/TrackNumber "14" behind
#                   it, as Windows Media Player writes both
#   wma-wm-tracknumber-as-a-number.wma  the same whose WM/TrackNumber is
#                   the 32-bit number 9 (Windows Media Player's own form)
# Answers:
#   <f>.mutagen   mutagen-inspect (the tagged MP3s: the ID3 texts)
#   <f>.tags      title, artist, album, comment as ffprobe and mediainfo read
#                 them (the two tag MP3s)
#   <f>.lengths   ffprobe's sample rate, duration and bit rates (of the
#                 stream and of the file), mediainfo's duration and bit rate,
#                 mutagen's length and bit rate (the Xing MP3s)
#   <f>.track     the track as ffprobe, mediainfo and mutagen read it (the
#                 WMA files)
set -euo pipefail
cd "$(dirname "$0")"
out=audio

/usr/bin/python3 - "$out" <<'PY'
import hashlib, struct, sys
out = sys.argv[1]

def noise(size, seed):
    data, n = b'', 0
    while len(data) < size:
        data += hashlib.sha256(seed + n.to_bytes(4, 'big')).digest()
        n += 1
    return data[:size]

def mpeg1_frames(count):
    # MPEG-1 Layer III, 128 kbit/s, 44,100 Hz, joint stereo: 417 bytes each.
    return (b'\xff\xfb\x90\x44' + bytes(413)) * count

def synchsafe(n):
    return bytes((n >> s) & 0x7f for s in (21, 14, 7, 0))

def utf16(text):
    return b'\x01\xff\xfe' + text.encode('utf-16-le') + b'\0\0'

def id3v1(title, artist, album, year, comment, genre):
    fields = (title, 30), (artist, 30), (album, 30), (year, 4), (comment, 30)
    for value, size in fields:
        assert len(value) == size, value
    return b'TAG' + b''.join(v for v, _ in fields) + bytes([genre])

# iTunes 12.1: ID3v2.2 names and a NUL in an ID3v2.3 tag, sizes as ID3v2.3
# gives them.
frames = b''
for fid, text in ((b'TP1\0', 'Tacocat'), (b'TP2\0', 'Tacocat'), (b'TAL\0', 'Lost Time'),
                  (b'TEN\0', 'iTunes 12.1.0.71'), (b'TIT2', 'FDP (Clean Edit)')):
    body = utf16(text)
    frames += fid + struct.pack('>I', len(body)) + b'\0\0' + body
body = frames + bytes(256)
tag = b'ID3\x03\x00\x00' + synchsafe(len(body)) + body
open(f'{out}/id3v23-itunes-v22-frame-names.mp3', 'wb').write(tag + mpeg1_frames(10))

# ID3v1 texts that end at a NUL with bytes behind it.
def stray(text, left):
    return (text + b'\0' + left)[:30]
v1 = id3v1(stray(b'Skupinove foto', b'grafie Lidove noviny'), stray(b'Pavel Dobes', b'Ceske Budejovice 1998'),
           stray(b'Skupinove foto', b'Live 1997 (remastered)'), b'1996',
           stray(b'', b'Nahravka ze Skupinove foto 96')[:28] + b'\0\x05', 12)
open(f'{out}/id3v1-stray-bytes-after-nul.mp3', 'wb').write(mpeg1_frames(10) + v1)

# MPEG-2 Layer III at 24,000 Hz, joint stereo: a frame is 3 bytes per kbit/s,
# one more with its padding bit.
def mpeg2_frame(kbps, padding, payload=b''):
    index = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160).index(kbps)
    header = bytes([0xff, 0xf3, (index << 4) | 0x04 | (padding << 1), 0x44])
    length = 72000 * kbps // 24000 + padding
    return header + payload + bytes(length - 4 - len(payload))

def crc16(data):
    # CRC-16 of the LAME tag (polynomial 0x8005, reflected, start 0).
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xa001 if crc & 1 else crc >> 1
    return crc

rates = [48, 56, 48, 48, 56, 48, 40, 48, 56, 48, 48, 56, 48, 40, 56, 48]
audio = b''.join(mpeg2_frame(kbps, i % 2) for i, kbps in enumerate(rates))

def xing_stream(with_bytes):
    flags = 0x0f if with_bytes else 0x0d
    total = 192 + len(audio)
    xing = b'Xing' + struct.pack('>II', flags, len(rates))
    if with_bytes:
        xing += struct.pack('>I', total)
    xing += bytes(i * 256 // 100 for i in range(100)) + struct.pack('>I', 50)
    # LAME tag: version, VBR method 4, lowpass, no peak or replay gain, no
    # flags, delay 576 and padding 960, music length, music and tag CRCs.
    lame = b'LAME3.100' + b'\x04' + bytes([110]) + bytes(4 + 2 + 2 + 1 + 1)
    lame += bytes([576 >> 4, ((576 & 0xf) << 4) | (960 >> 8), 960 & 0xff]) + bytes(1 + 1 + 2)
    lame += struct.pack('>IH', total, crc16(audio))
    side = bytes(17)
    head = mpeg2_frame(64, 0, side + xing + lame)[:21 + len(xing) + len(lame)]
    frame = head + struct.pack('>H', crc16(head))
    return frame + bytes(192 - len(frame)) + audio

def apev2(items):
    body = b''
    for key, value, binary in items:
        body += struct.pack('<II', len(value), 2 if binary else 0) + key + b'\0' + value
    def part(flags):
        return b'APETAGEX' + struct.pack('<IIII', 2000, len(body) + 32, len(items), flags) + bytes(8)
    return part(0xa0000000) + body + part(0x80000000)

ape = apev2([(b'Title', b'Xing stream with a cover', False),
             (b'Cover Art (Front)', b'cover.jpg\0' + noise(8000 - 10, b'cover'), True)])
v1 = id3v1(b'Xing stream with a cover'.ljust(30, b'\0'), bytes(30), bytes(30), b'2015',
           bytes(28) + b'\0\x01', 255)
open(f'{out}/xing-byte-count-apev2-cover-id3v1.mp3', 'wb').write(xing_stream(True) + ape + v1)
open(f'{out}/xing-no-byte-count-apev2-cover-id3v1.mp3', 'wb').write(xing_stream(False) + ape + v1)

# The WMAs: the extended content description of ffmpeg's file gets a
# WM/Track of "13" and a WM/TrackNumber behind it, "14" as text, or 9 as a
# 32-bit number as Windows Media Player writes it; the sizes of that
# object, of the header object and of the file follow.
original = open(f'{out}/ffmpeg-wmav2-22k-mono.wma', 'rb').read()
ECD = bytes.fromhex('40a4d0d207e3d21197f000a0c95ea850')
FP = bytes.fromhex('a1dcab8c47a9cf118ee400c00c205365')
def descriptor(name, value):
    name = (name + '\0').encode('utf-16-le')
    if isinstance(value, int):
        return struct.pack('<H', len(name)) + name + struct.pack('<HHI', 3, 4, value)
    value = (value + '\0').encode('utf-16-le')
    return struct.pack('<H', len(name)) + name + struct.pack('<HH', 0, len(value)) + value
def with_tracks(track_number):
    data = bytearray(original)
    header_size = struct.unpack_from('<Q', data, 16)[0]
    pos = 30
    while pos < header_size:
        guid, size = data[pos:pos + 16], struct.unpack_from('<Q', data, pos + 16)[0]
        if guid == ECD:
            break
        pos += size
    assert guid == ECD
    count, at, items = struct.unpack_from('<H', data, pos + 24)[0], pos + 26, []
    for _ in range(count):
        n = struct.unpack_from('<H', data, at)[0]
        name = data[at + 2:at + 2 + n].decode('utf-16-le').rstrip('\0')
        kind, m = struct.unpack_from('<HH', data, at + 2 + n)
        item = bytes(data[at:at + 6 + n + m])
        if name == 'WM/Track':
            item = descriptor('WM/Track', '13') + descriptor('WM/TrackNumber', track_number)
        items.append(item)
        at += 6 + n + m
    assert at == pos + size
    # One descriptor became two.
    new = ECD + struct.pack('<Q', 26 + sum(map(len, items))) + struct.pack('<H', count + 1) + b''.join(items)
    grow = len(new) - size
    data[pos:pos + size] = new
    struct.pack_into('<Q', data, 16, header_size + grow)
    pos = 30
    while data[pos:pos + 16] != FP:
        pos += struct.unpack_from('<Q', data, pos + 16)[0]
    struct.pack_into('<Q', data, pos + 40, len(data))
    return bytes(data)
open(f'{out}/wma-wm-track-and-wm-tracknumber.wma', 'wb').write(with_tracks('14'))
open(f'{out}/wma-wm-tracknumber-as-a-number.wma', 'wb').write(with_tracks(9))
PY

for f in "$out"/id3v23-itunes-v22-frame-names.mp3 "$out"/id3v1-stray-bytes-after-nul.mp3; do
  mutagen-inspect "$f" | tail -n +3 >"$f.mutagen"
  { for key in title artist album comment; do
      echo "ffprobe_$key=$(ffprobe -v error -show_entries format_tags=$key -of default=nw=1:nk=1 "$f")"
    done
    echo "mediainfo_title=$(mediainfo --Inform='General;%Title%' "$f")"
    echo "mediainfo_artist=$(mediainfo --Inform='General;%Performer%' "$f")"
    echo "mediainfo_album=$(mediainfo --Inform='General;%Album%' "$f")"
    echo "mediainfo_comment=$(mediainfo --Inform='General;%Comment%' "$f")"
  } >"$f.tags"
done
for f in "$out"/xing-*.mp3; do
  { ffprobe -v error -show_entries stream=sample_rate,channels,bit_rate -of default=nw=1 "$f" | sed 's/^/ffprobe_/'
    ffprobe -v error -show_entries format=duration,bit_rate -of default=nw=1 "$f" | sed 's/^/ffprobe_format_/'
    mediainfo --Inform="Audio;mediainfo_duration_ms=%Duration%\nmediainfo_bitrate=%BitRate%" "$f"
    /usr/bin/python3 -c "import sys; from mutagen.mp3 import MP3; i = MP3(sys.argv[1]).info
print(f'mutagen_length={i.length}\nmutagen_bitrate={i.bitrate}\nmutagen_mode={i.bitrate_mode}')" "$f"
  } >"$f.lengths"
done
for f in "$out"/ffmpeg-wmav2-22k-mono.wma "$out"/wma-wm-track-and-wm-tracknumber.wma "$out"/wma-wm-tracknumber-as-a-number.wma; do
  { echo "ffprobe=$(ffprobe -v error -show_entries format_tags=track -of default=nw=1:nk=1 "$f")"
    echo "mediainfo=$(mediainfo --Inform='General;%Track/Position%' "$f")"
    /usr/bin/python3 -c "import sys; from mutagen.asf import ASF; t = ASF(sys.argv[1]).tags
for key in ('WM/Track', 'WM/TrackNumber'):
    print(f'mutagen_{key}=' + ', '.join(str(v) for v in t.get(key, [])))" "$f"
  } >"$f.track"
done
