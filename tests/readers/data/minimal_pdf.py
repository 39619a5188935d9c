"""The small PDFs the fixture scripts write by hand, and the answers of the
tools about them (imported by them)."""
import os
import subprocess

# What the byte-by-byte fixtures share: the header with its binary comment,
# a catalog naming its page tree and a page naming its parent.
HEAD = b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"
CATALOG = b"<< /Type /Catalog /Pages %d 0 R >>"
PAGE = b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 200 200] >>"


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


def write_answers(folder, name, info_object):
    # <name>.pdfinfo: pdfinfo -enc UTF-8 (run in UTC); <name>.qpdf: qpdf
    # --check, --show-npages and --show-object of /Info.
    path = os.path.join(folder, name)
    env = dict(os.environ, TZ="UTC")
    with open(path + ".pdfinfo", "wb") as out:
        out.write(subprocess.run(["pdfinfo", "-enc", "UTF-8", path], env=env, check=True,
                                 capture_output=True).stdout)
    with open(path + ".qpdf", "wb") as out:
        for args in (["--check"], ["--show-npages"], ["--show-object=%d" % info_object]):
            run = subprocess.run(["qpdf"] + args + [name], cwd=folder, capture_output=True)
            out.write(b"$ qpdf %s\n" % " ".join(args).encode() + run.stdout + run.stderr)
