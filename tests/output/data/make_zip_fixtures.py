#!/usr/bin/python3
"""Makes the ZIP fixtures of the extractor tests with Python's zipfile.

Run once from this folder; the files are committed:
  upper-case.zip        member "DOCPROPS/CORE.XML" (b"core") beside "docProps/app.xml"
  duplicate.zip         "word/document.xml" twice: b"first", then b"second"
  empty-member.zip      "a.txt" of 0 bytes
  not-a-zip.zip         plain text
  truncated.zip         the first half of a valid archive
  bomb.zip              "content.xml": 17 MiB of zeros, deflated (about 17 KB)
  bomb-lying-size.zip   the same, its declared size patched to 1000 bytes
  encrypted-member.zip  "content.xml" marked encrypted (flag bit 0) in both headers
  unknown-method.zip    "content.xml" with compression method 77 in both headers
  damaged-data.zip      "content.xml" with its deflated bytes overwritten by 0xFF
Python's zipfile refuses the last three members too: "password required",
"compression method is not supported" and a zlib "invalid block type".
"""
import io
import struct
import warnings
import zipfile

warnings.simplefilter("ignore")


def archive(members):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in members:
            z.writestr(name, data)
    return buf.getvalue()


def save(name, data):
    with open(name, "wb") as f:
        f.write(data)


save("upper-case.zip", archive([("docProps/app.xml", b"app"), ("DOCPROPS/CORE.XML", b"core")]))
save("duplicate.zip", archive([("word/document.xml", b"first"), ("word/document.xml", b"second")]))
save("empty-member.zip", archive([("a.txt", b"")]))
save("not-a-zip.zip", b"This is plain text and no ZIP archive.\n" * 20)
valid = archive([("content.xml", b"<x>" + b"abc" * 4000 + b"</x>"), ("meta.xml", b"<m/>" * 500)])
save("truncated.zip", valid[: len(valid) // 2])
bomb = archive([("content.xml", bytes(17 * 1024 * 1024))])
save("bomb.zip", bomb)

# Patch the uncompressed size in the local header (offset 22) and in the
# central directory entry (offset 24).
lying = bytearray(bomb)
struct.pack_into("<I", lying, 22, 1000)
central = lying.rfind(b"PK\x01\x02")
struct.pack_into("<I", lying, central + 24, 1000)
save("bomb-lying-size.zip", bytes(lying))

# One deflated member; the headers are patched in place: general-purpose
# flags at offset 6 (local) and 8 (central), method at 8 and 10, data after
# the 30-byte local header and the 11-byte name.
member = bytearray(archive([("content.xml", b"<x/>" * 100)]))
central = member.rfind(b"PK\x01\x02")
encrypted = bytearray(member)
struct.pack_into("<H", encrypted, 6, 1)
struct.pack_into("<H", encrypted, central + 8, 1)
save("encrypted-member.zip", bytes(encrypted))
method = bytearray(member)
struct.pack_into("<H", method, 8, 77)
struct.pack_into("<H", method, central + 10, 77)
save("unknown-method.zip", bytes(method))
damaged = bytearray(member)
damaged[41:51] = b"\xff" * 10
save("damaged-data.zip", bytes(damaged))
