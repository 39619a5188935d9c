#!/usr/bin/python3
"""Writes the documents of texts/, whose titles and authors hold what XML
escapes, and what independent readers take from them.

  profit-loss.docx            python-docx: title "Profit & Loss <Q1>", author
                              "Smith & Sons" (written as &amp; and &lt;)
  cdata-title.docx            the same with core.xml's title in a CDATA section
  numeric-author.docx         the same with the author written as numeric
                              character references
  libreoffice-ampersand.odt   LibreOffice Writer (headless) from an HTML page
                              titled "Quarterly Profit & Loss"
  xmp-ampersand.pdf           no /Info; an uncompressed XMP packet whose
                              title holds &amp; and &lt;, whose author is
                              written as numeric references and whose
                              producer is a CDATA section

Answers beside each file: <f>.exiftool.json (exiftool -j) and
<f>.python-docx or <f>.odfpy (key=value as those libraries read them); for
the PDF exiftool only (-j -XMP-dc:all -XMP-pdf:all).

The tables html-pages.jsonl and xml-parts.jsonl are written by
tools/compare_document_texts.py --write-tables (the hand-written cases and
the first random inputs of its seed, with html5lib's and xml.etree's values).

Run by hand (needs python3-docx, python3-odf, libimage-exiftool-perl,
libreoffice-writer-nogui); the outputs are committed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import docx

ROOT = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(ROOT))
from minimal_pdf import metadata_pdf  # noqa: E402

OUT = os.path.join(ROOT, 'texts')


def replace_member(source, target, name, edit):
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, 'w') as out:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == name:
                data = edit(data.decode('utf-8')).encode('utf-8')
            out.writestr(info, data, compress_type=info.compress_type)


def answers(path, lines):
    with open(path + '.exiftool.json', 'wb') as out:
        out.write(subprocess.run(['exiftool', '-j', os.path.basename(path)], cwd=OUT, check=True,
                                 capture_output=True).stdout)
    suffix = '.python-docx' if path.endswith('.docx') else '.odfpy'
    with open(path + suffix, 'w', encoding='utf-8') as out:
        out.write(''.join('%s=%s\n' % kv for kv in lines))


def docx_answers(path):
    p = docx.Document(path).core_properties
    return [('title', p.title), ('author', p.author)]


def odf_answers(path):
    from odf import opendocument
    from odf.namespaces import DCNS, METANS
    meta = opendocument.load(path).meta
    values = []
    for ns, name, key in ((DCNS, 'title', 'title'), (DCNS, 'creator', 'author'),
                          (METANS, 'initial-creator', 'initial-creator')):
        for element in meta.childNodes:
            if element.qname == (ns, name):
                values.append((key, str(element)))
    return values


XMP = ('<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>'
       '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
       '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/"'
       ' xmlns:pdf="http://ns.adobe.com/pdf/1.3/">'
       '<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Profit &amp; Loss &lt;Q1&gt;</rdf:li></rdf:Alt></dc:title>'
       '<dc:creator><rdf:Seq><rdf:li>&#x41F;&#1077;&#x442;&#x440; &amp; Co</rdf:li></rdf:Seq></dc:creator>'
       '<pdf:Producer><![CDATA[Q&A <draft> maker]]></pdf:Producer>'
       '</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>').encode('utf-8')


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, 'xmp-ampersand.pdf'), 'wb') as out:
        out.write(metadata_pdf(XMP))
    with open(os.path.join(OUT, 'xmp-ampersand.pdf.exiftool.json'), 'wb') as out:
        out.write(subprocess.run(['exiftool', '-j', '-XMP-dc:all', '-XMP-pdf:all', 'xmp-ampersand.pdf'], cwd=OUT,
                                 check=True, capture_output=True).stdout)
    plain = os.path.join(OUT, 'profit-loss.docx')
    d = docx.Document()
    d.core_properties.title = 'Profit & Loss <Q1>'
    d.core_properties.author = 'Smith & Sons'
    d.add_paragraph('Text.')
    d.save(plain)
    answers(plain, docx_answers(plain))

    cdata = os.path.join(OUT, 'cdata-title.docx')
    replace_member(plain, cdata, 'docProps/core.xml',
                   lambda xml: xml.replace('<dc:title>Profit &amp; Loss &lt;Q1&gt;</dc:title>',
                                           '<dc:title><![CDATA[Q&A <draft> notes]]></dc:title>'))
    answers(cdata, docx_answers(cdata))

    numeric = os.path.join(OUT, 'numeric-author.docx')
    replace_member(plain, numeric, 'docProps/core.xml',
                   lambda xml: xml.replace('<dc:creator>Smith &amp; Sons</dc:creator>',
                                           '<dc:creator>&#x41F;&#1077;&#x442;&#x440; &#x26; Co</dc:creator>'))
    answers(numeric, docx_answers(numeric))

    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, 'libreoffice-ampersand.html')
        with open(page, 'w', encoding='utf-8') as out:
            out.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8">'
                      '<title>Quarterly Profit &amp; Loss</title>'
                      '<meta name="author" content="Smith &amp; Sons"></head>'
                      '<body><p>Figures &amp; notes.</p></body></html>\n')
        subprocess.run(['soffice', '-env:UserInstallation=file://' + os.path.join(work, 'profile'), '--headless',
                        '--infilter=HTML (StarWriter)', '--convert-to', 'odt', '--outdir', work, page],
                       check=True, capture_output=True)
        odt = os.path.join(OUT, 'libreoffice-ampersand.odt')
        shutil.copyfile(os.path.join(work, 'libreoffice-ampersand.odt'), odt)
    answers(odt, odf_answers(odt))


main()
