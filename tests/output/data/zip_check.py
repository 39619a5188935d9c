#!/usr/bin/python3
"""Lists the entries of a ZIP archive as Python's zipfile reads them.

One line per entry, in archive order:
  name|method|offset of the local header|length of the local extra field|size
then a line "ok" when every member reads back with a good CRC.
"""
import struct
import sys
import zipfile

path = sys.argv[1]
with open(path, "rb") as f:
    raw = f.read()
with zipfile.ZipFile(path) as z:
    for info in z.infolist():
        local_extra = struct.unpack_from("<H", raw, info.header_offset + 28)[0]
        print(f"{info.filename}|{info.compress_type}|{info.header_offset}|{local_extra}|{info.file_size}")
    print("ok" if z.testzip() is None else "bad")
