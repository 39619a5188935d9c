"""The small PDFs the fixture scripts write by hand, and the answers of the
tools about them (imported by them)."""
import os
import subprocess
import zlib

# What the byte-by-byte fixtures share: the header with its binary comment,
# a catalog naming its page tree and a page naming its parent.
HEAD = b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"
CATALOG = b"<< /Type /Catalog /Pages %d 0 R >>"
PAGE = b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 200 200] >>"
PAGES = b"<< /Type /Pages /Kids [%s] /Count %d >>"


class Pdf:
    """A PDF written front to back; objects remember their offsets."""

    def __init__(self):
        self.data = HEAD
        self.offsets = {}

    def obj(self, number, body, generation=0):
        self.offsets[number] = len(self.data)
        self.data += b"%d %d obj\n" % (number, generation) + body + b"\nendobj\n"

    def stream(self, number, dictionary, stored, length=None):
        self.offsets[number] = len(self.data)
        self.data += (b"%d 0 obj\n<< %s /Length %d >>\nstream\n" % (number, dictionary,
                                                                    len(stored) if length is None else length)
                      + stored + b"\nendstream\nendobj\n")

    def object_stream(self, number, objects, header=None, filter_name=b"/FlateDecode", after=b""):
        """Objects {number: body} deflated in object stream ANumber; the
        header as written, unless AHeader gives the numbers it lists; the
        filter named as given; the bytes AAfter follow the last object."""
        listed = list(objects) if header is None else header
        head = b""
        body = b""
        for listed_number, text in zip(listed, objects.values()):
            head += b"%d %d " % (listed_number, len(body))
            body += text + b"\n"
        self.stream(number, b"/Type /ObjStm /N %d /First %d /Filter %s" % (len(objects), len(head), filter_name),
                    zlib.compress(head + body + after, 9 if after else -1))

    def table(self, rows, trailer):
        """A classic table of rows {number: (offset, generation, kind)}, one
        subsection per run of numbers; returns its offset."""
        at = len(self.data)
        self.data += b"xref\n"
        numbers = sorted(rows)
        k = 0
        while k < len(numbers):
            e = k
            while e + 1 < len(numbers) and numbers[e + 1] == numbers[e] + 1:
                e += 1
            self.data += b"%d %d\n" % (numbers[k], e - k + 1)
            for n in numbers[k:e + 1]:
                offset, generation, kind = rows[n]
                self.data += b"%010d %05d %s \n" % (offset, generation, kind)
            k = e + 1
        self.data += b"trailer\n" + trailer + b"\n"
        return at

    def xref_stream(self, number, rows, widths, dictionary, index=None, length_extra=0, stored=False):
        """A deflated cross-reference stream of rows [(type, field2,
        field3)], /W AWidths (the rows as they are when AStored);
        ADictionary is written as it stands (with %(index)s and %(length)s
        for /Index and /Length); returns its offset."""
        at = len(self.data)
        self.offsets[number] = at
        raw = b"".join(b"".join(value.to_bytes(width, "big") for value, width in zip(row, widths) if width)
                       for row in rows)
        deflated = raw if stored else zlib.compress(raw)
        text = dictionary.replace(b"%(length)s", b"%d" % (len(deflated) + length_extra))
        self.data += b"%d 0 obj\n" % number + text + b"\nstream\n" + deflated + b"\nendstream\nendobj\n"
        return at

    def end(self, xref):
        self.data += b"startxref\n%d\n%%%%EOF\n" % xref
        return self.data


def pdf(objects, version=b'1.4', trailer=b'/Root 1 0 R'):
    # The object bodies, numbered from 1, with a classic cross-reference table.
    data = b'%PDF-' + version + b'\n%\xe2\xe3\xcf\xd3\n'
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(data))
        data += b'%d 0 obj\n' % number + body + b'\nendobj\n'
    xref = len(data)
    data += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    data += b''.join(b'%010d 00000 n \n' % offset for offset in offsets)
    data += b'trailer\n<< /Size %d %s >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, trailer, xref)
    return data


def metadata_pdf(packet, version=b'1.4'):
    # One page, the packet uncompressed as the catalog's /Metadata, no /Info.
    return pdf([b'<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>', b'<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
                b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>',
                b'<< /Type /Metadata /Subtype /XML /Length %d >>\nstream\n' % len(packet) + packet + b'\nendstream'],
               version)


def write_answers(folder, name, info_object, may_refuse=False):
    # <name>.pdfinfo: pdfinfo -enc UTF-8 (run in UTC); <name>.qpdf: qpdf
    # --check, --show-npages and --show-object of /Info. Where pdfinfo may
    # refuse the file, its errors and exit status follow what it printed.
    path = os.path.join(folder, name)
    env = dict(os.environ, TZ="UTC")
    with open(path + ".pdfinfo", "wb") as out:
        run = subprocess.run(["pdfinfo", "-enc", "UTF-8", path], env=env, check=not may_refuse,
                             capture_output=True)
        out.write(run.stdout)
        if may_refuse:
            out.write(run.stderr.replace(path.encode(), name.encode()) + b"exit status %d\n" % run.returncode)
    with open(path + ".qpdf", "wb") as out:
        for args in (["--check"], ["--show-npages"], ["--show-object=%d" % info_object]):
            run = subprocess.run(["qpdf"] + args + [name], cwd=folder, capture_output=True)
            out.write(b"$ qpdf %s\n" % " ".join(args).encode() + run.stdout + run.stderr)


def one_page(pdf, info):
    """Catalog 1, /Info 2 as given, page tree 3 and its page 4."""
    pdf.obj(1, CATALOG % 3)
    pdf.obj(2, info)
    pdf.obj(3, PAGES % (b"4 0 R", 1))
    pdf.obj(4, PAGE % 3)
