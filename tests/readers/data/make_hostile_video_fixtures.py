#!/usr/bin/python3
"""Writes the hand-made video files of hostile-video/: shapes no stock tool
writes, each as small as the fault it shows.

Run by hand with Debian's /usr/bin/python3; the outputs are committed.
  mp4-duration-past-clock.mp4  a version-1 movie header claiming 2^64 - 2
                               seconds (time scale 1) over one 64 x 48
                               video track of 25 samples of 1/25 s
  flv-negative-duration.flv    script data whose duration says -65.5
                               seconds, over a 64 x 48 video
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostile-video")


def box(kind, payload):
    return struct.pack(">I", len(payload) + 8) + kind + payload


def full_box(kind, version, payload):
    return box(kind, struct.pack(">B3x", version) + payload)


UNITY_MATRIX = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)


def movie_header_v1(scale, duration):
    # Creation and modification times, scale, duration, rate, volume,
    # reserved, matrix, pre-defined, next track ID.
    return full_box(b"mvhd", 1, struct.pack(">QQIQIH10x", 0, 0, scale, duration, 0x10000, 0x100) +
                    UNITY_MATRIX + bytes(24) + struct.pack(">I", 2))


def video_track(width, height, scale, samples, sample_duration, movie_duration):
    tkhd = full_box(b"tkhd", 0, struct.pack(">III4xI8xHHH2x", 0, 0, 1, movie_duration, 0, 0, 0) +
                    UNITY_MATRIX + struct.pack(">II", width << 16, height << 16))
    mdhd = full_box(b"mdhd", 0, struct.pack(">IIIIHH", 0, 0, scale, samples * sample_duration, 0x55C4, 0))
    hdlr = full_box(b"hdlr", 0, struct.pack(">I4s12x", 0, b"vide") + b"VideoHandler\0")
    stts = full_box(b"stts", 0, struct.pack(">III", 1, samples, sample_duration))
    stsz = full_box(b"stsz", 0, struct.pack(">II", 100, samples))
    stbl = box(b"stbl", stts + stsz)
    minf = box(b"minf", full_box(b"vmhd", 0, bytes(8)) + stbl)
    return box(b"trak", tkhd + box(b"mdia", mdhd + hdlr + minf))


def amf_number(name, value):
    return struct.pack(">H", len(name)) + name + b"\0" + struct.pack(">d", value)


def flv_with_duration(seconds, width, height):
    # Header (video only), the first back pointer, then one script tag:
    # "onMetaData" and an ECMA array of three numbers.
    header = b"FLV\x01\x01" + struct.pack(">I", 9) + struct.pack(">I", 0)
    data = (b"\x02" + struct.pack(">H", 10) + b"onMetaData" + b"\x08" + struct.pack(">I", 3) +
            amf_number(b"duration", seconds) + amf_number(b"width", width) + amf_number(b"height", height) +
            b"\0\0\x09")
    tag = b"\x12" + struct.pack(">I", len(data))[1:] + bytes(7) + data
    return header + tag + struct.pack(">I", len(tag))


def main():
    os.makedirs(HERE, exist_ok=True)
    ftyp = box(b"ftyp", b"isom" + struct.pack(">I", 0x200) + b"isomiso2mp41")
    moov = box(b"moov", movie_header_v1(1, 2**64 - 2) + video_track(64, 48, 12800, 25, 512, 1))
    with open(os.path.join(HERE, "mp4-duration-past-clock.mp4"), "wb") as out:
        out.write(ftyp + moov)
    with open(os.path.join(HERE, "flv-negative-duration.flv"), "wb") as out:
        out.write(flv_with_duration(-65.5, 64, 48))


if __name__ == "__main__":
    main()
