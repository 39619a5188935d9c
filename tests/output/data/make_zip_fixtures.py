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
