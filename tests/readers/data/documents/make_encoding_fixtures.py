#!/usr/bin/python3
"""Writes the documents of encodings/: XML parts in the encodings they
declare, and bytes that are no UTF-8, with what independent readers take
from them.

  utf16-core.docx     python-docx's file, docProps/core.xml rewritten by
                      xml.etree's own writer as UTF-16 (byte-order mark,
                      encoding='UTF-16')
  utf16be-core.docx   the same as UTF-16BE (no mark, encoding='UTF-16BE')
  latin1-core.docx    the same as ISO-8859-1
  koi8r-core.docx     the same as KOI8-R (an encoding the reader does not
                      hold; xml.etree writes what KOI8-R lacks as references)
  utf16-meta.odt      LibreOffice Writer's ODT of texts/, meta.xml rewritten
                      by xml.etree as UTF-16 (odfpy reads members as UTF-8
                      only and refuses it)
  ff-title.docx, nul-title.docx, f4-title.docx, f7-title.docx
                      python-docx's UTF-8 core.xml with the title's "é"
                      replaced by the byte FF, by NUL, by F4 90 80 80 and by
                      F7 BF BF BF (past U+10FFFF)
  html-utf8-bytes.jsonl
                      pages declared UTF-8 holding such bytes in the title,
                      as hex, with html5lib's title

Answers beside each package: <f>.python-docx (DOCX) and <f>.etree
(key=value as those read the part; "refused=..." where they refuse it),
<f>.libreoffice (the title, subject and author LibreOffice keeps when it
converts the file to ODT) and <f>.replace: the texts Python's UTF-8 decoder
gives for the part's bytes with errors='replace' (one U+FFFD for each
maximal part of an ill-formed sequence, as html5lib and browsers decode, NUL
as U+FFFD as html5lib reads it), for the parts that xml.etree refuses.

Run by hand (needs python3-docx, python3-html5lib,
libreoffice-writer-nogui); the outputs are committed.
"""
import io
import json
import os
import re
import shutil
import subprocess
import tempfile
import zipfile
import xml.etree.ElementTree as ET

import docx
import html5lib

ROOT = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(ROOT, 'encodings')

NAMESPACES = {
    'cp': 'http://schemas.openxmlformats.org/package/2006/metadata/core-properties',
    'dc': 'http://purl.org/dc/elements/1.1/', 'dcterms': 'http://purl.org/dc/terms/',
    'dcmitype': 'http://purl.org/dc/dcmitype/', 'xsi': 'http://www.w3.org/2001/XMLSchema-instance',
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
    'meta': 'urn:oasis:names:tc:opendocument:xmlns:meta:1.0', 'ooo': 'http://openoffice.org/2004/office',
    'grddl': 'http://www.w3.org/2003/g/data-view#', 'xlink': 'http://www.w3.org/1999/xlink',
}
TITLE = 'Caf\u00e9 \u00fcber Stra\u00dfe'


def rewrite_member(source, target, name, edit):
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, 'w') as out:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == name:
                data = edit(data)
            out.writestr(info, data, compress_type=info.compress_type)


def etree_writer(encoding):
    def edit(data):
        tree = ET.ElementTree(ET.fromstring(data))
        out = io.BytesIO()
        tree.write(out, encoding=encoding, xml_declaration=True)
        return out.getvalue()
    return edit


def write_pairs(path, pairs):
    with open(path, 'w', encoding='utf-8') as out:
        out.write(''.join('%s=%s\n' % kv for kv in pairs))


def etree_pairs(part, fields):
    try:
        root = ET.fromstring(part)
    except ET.ParseError as error:
        return [('refused', str(error))]
    pairs = []
    for key, ns, local in fields:
        element = root.find('.//{%s}%s' % (NAMESPACES[ns], local))
        pairs.append((key, '' if element is None else element.text or ''))
    return pairs


DOCX_FIELDS = [('title', 'dc', 'title'), ('author', 'dc', 'creator'), ('subject', 'dc', 'subject'),
               ('description', 'dc', 'description')]


def docx_pairs(path):
    try:
        p = docx.Document(path).core_properties
    except Exception as error:  # python-docx refuses the part through lxml
        return [('refused', str(error).splitlines()[0])]
    return [('title', p.title), ('author', p.author), ('subject', p.subject), ('description', p.comments)]


def libreoffice_pairs(path, work):
    converted = os.path.join(work, 'converted')
    subprocess.run(['soffice', '-env:UserInstallation=file://' + os.path.join(work, 'profile'), '--headless',
                    '--convert-to', 'odt', '--outdir', converted, path], check=True, capture_output=True)
    name = os.path.splitext(os.path.basename(path))[0] + '.odt'
    meta = zipfile.ZipFile(os.path.join(converted, name)).read('meta.xml')
    return etree_pairs(meta, [('title', 'dc', 'title'), ('subject', 'dc', 'subject'),
                              ('author', 'meta', 'initial-creator')])


def main():
    os.makedirs(OUT, exist_ok=True)
    for prefix, uri in NAMESPACES.items():
        ET.register_namespace(prefix, uri)
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, 'base.docx')
        d = docx.Document()
        d.core_properties.title = TITLE
        d.core_properties.author = 'J\u00fcrgen M\u00fcller'
        d.core_properties.subject = 'Stra\u00dfe'
        d.core_properties.comments = 'Beschreibung \u00e0 la carte'
        d.add_paragraph('Text.')
        d.save(base)
        core = zipfile.ZipFile(base).read('docProps/core.xml')
        title_bytes = TITLE.encode('utf-8')
        shapes = [('utf16-core', etree_writer('UTF-16'), None), ('utf16be-core', etree_writer('UTF-16BE'), None),
                  ('latin1-core', etree_writer('ISO-8859-1'), None), ('koi8r-core', etree_writer('KOI8-R'), None)]
        for name, raw in (('ff-title', b'\xff'), ('nul-title', b'\x00'), ('f4-title', b'\xf4\x90\x80\x80'),
                          ('f7-title', b'\xf7\xbf\xbf\xbf')):
            bad = title_bytes.replace('\u00e9'.encode('utf-8'), raw)
            shapes.append((name, lambda data, bad=bad: data.replace(title_bytes, bad), bad))
        for name, edit, bad in shapes:
            path = os.path.join(OUT, name + '.docx')
            rewrite_member(base, path, 'docProps/core.xml', edit)
            part = zipfile.ZipFile(path).read('docProps/core.xml')
            write_pairs(path + '.python-docx', docx_pairs(path))
            write_pairs(path + '.etree', etree_pairs(part, DOCX_FIELDS))
            write_pairs(path + '.libreoffice', libreoffice_pairs(path, work))
            if bad is not None:
                text = part.decode('utf-8', 'replace').replace('\0', '\ufffd')
                write_pairs(path + '.replace', [(key, re.search('<dc:%s>(.*?)</dc:%s>' % (local, local), text).group(1))
                                                for key, _, local in DOCX_FIELDS])

        odt = os.path.join(OUT, 'utf16-meta.odt')
        rewrite_member(os.path.join(ROOT, 'texts', 'libreoffice-ampersand.odt'), odt, 'meta.xml',
                       etree_writer('UTF-16'))
        write_pairs(odt + '.libreoffice', libreoffice_pairs(odt, work))
        write_pairs(odt + '.etree', etree_pairs(zipfile.ZipFile(odt).read('meta.xml'), [('title', 'dc', 'title')]))

    with open(os.path.join(OUT, 'html-utf8-bytes.jsonl'), 'w', encoding='ascii') as out:
        for raw in (b'\xf4\x90\x80\x80', b'\xf7\xbf\xbf\xbf', b'\xff', b'\xe2\x82x', b'\xed\xa0\x80', b'\xc0\xaf',
                    b'\xf0\x9f\x98', b'\x00'):
            page = b'<meta charset="utf-8"><title>a' + raw + b'b</title>'
            for mark in (b'', b'\xef\xbb\xbf'):
                doc = html5lib.HTMLParser(namespaceHTMLElements=False).parse(mark + page)
                title = doc.find('.//title').text
                out.write(json.dumps({'hex': (mark + page).hex(), 'title': title}, ensure_ascii=True) + '\n')


main()
