#!/usr/bin/python3
"""Makes the XMP fixtures of test_readers, each with exiftool's reading of it.

  compact-properties.pdf     PDF 2.0 without /Info; exiftool wrote the packet
                             in its shorthand form (-api Compact=Shorthand):
                             xmp:CreateDate, xmp:ModifyDate, xmp:CreatorTool,
                             pdf:Producer and pdf:Keywords as attributes of
                             rdf:Description
  language-alternatives.pdf  PDF 2.0 without /Info; exiftool wrote dc:title
                             as an rdf:Alt ("x-default" and "de-DE") and
                             dc:creator as an rdf:Seq of two, indented
  xap-prefix-rating.jpg      a packet written by hand that binds the basic
                             schema to the prefix "xap" (rating 2), put into
                             a JPEG by exiftool as it is
  rating-in-comment.jpg      a packet written by hand whose comment holds an
                             older rating before xmp:Rating (1)
  xmp-shapes.jsonl           packets written by hand in the shapes RDF
                             allows, one property asked of each, with
                             exiftool's value
  utf16be-packet.pdf         PDF 2.0 without /Info whose packet, written by
                             hand, is UTF-16BE without a leading byte-order
                             mark (the mark is in xpacket's begin, as XMP
                             writes it); title, creator tool and rating
  utf16le-mark-rating.jpg    the same packet as UTF-16LE with a byte-order
                             mark before it, put into the JPEG's APP1
                             segment here (exiftool rewrites a packet it is
                             given into UTF-8)
  pantry-before-properties.pdf
                             PDF 2.0 without /Info whose packet, written by
                             hand, holds in xmpMM:Pantry a placed image's
                             title, author, dates and tools before the
                             document's own, as layout programs write it
  invalid-utf8-title.xmp     the same packet in UTF-8 whose title holds the
                             bytes FF, F4 90 80 80 (past U+10FFFF) and E2 82
                             (cut short); beside exiftool's answer (a "?"
                             for each byte it cannot read) <f>.replace holds
                             the title Python's UTF-8 decoder gives with
                             errors='replace' (one U+FFFD for each maximal
                             part of an ill-formed sequence)

Answers: <f>.exiftool.json (exiftool -j -G1 -XMP:all) beside each file. In
xmp-shapes.jsonl "expected" is exiftool's value of the tag named, trimmed; a
list's items trimmed and joined by blanks, empty items left out; null where
exiftool finds no such tag.

Run by hand (needs libimage-exiftool-perl); the outputs are committed.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(ROOT))
from minimal_pdf import metadata_pdf  # noqa: E402

JPEG = os.path.join(ROOT, '..', 'image', 'jpeg-gray.jpg')

BEGIN = '<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>\n'
END = '\n<?xpacket end="w"?>'
RDF = 'http://www.w3.org/1999/02/22-rdf-syntax-ns#'


def exiftool(*args, cwd=ROOT):
    return subprocess.run(['exiftool'] + list(args), cwd=cwd, check=True, capture_output=True).stdout


def answers(name):
    with open(os.path.join(ROOT, name + '.exiftool.json'), 'wb') as out:
        out.write(exiftool('-j', '-G1', '-XMP:all', name))


def exiftool_packet(work, compact, *tags):
    # exiftool's own packet for the tags, without its padding.
    path = os.path.join(work, 'packet.xmp')
    if os.path.exists(path):
        os.remove(path)
    exiftool('-q', '-api', 'Compact=' + compact, '-o', 'packet.xmp', *tags, cwd=work)
    with open(path, 'rb') as f:
        return f.read().strip()


def pdfs(work):
    compact = exiftool_packet(work, 'Shorthand,NoPadding',
                              '-XMP-xmp:CreateDate=2024:03:01 10:20:30+01:00',
                              '-XMP-xmp:ModifyDate=2024:03:02 11:00:00Z', '-XMP-xmp:CreatorTool=Writer 7',
                              '-XMP-pdf:Producer=Maker & Co', '-XMP-pdf:Keywords=alpha; beta')
    with open(os.path.join(ROOT, 'compact-properties.pdf'), 'wb') as out:
        out.write(metadata_pdf(compact, b'2.0'))
    answers('compact-properties.pdf')
    languages = exiftool_packet(work, 'NoPadding', '-XMP-dc:Title=R&D <Plan> 2024', '-XMP-dc:Title-de-DE=F&E Plan',
                                '-XMP-dc:Creator=Ann Smith', '-XMP-dc:Creator=Bob Jones')
    with open(os.path.join(ROOT, 'language-alternatives.pdf'), 'wb') as out:
        out.write(metadata_pdf(languages, b'2.0'))
    answers('language-alternatives.pdf')


def jpeg(name, description):
    packet = (BEGIN + '<x:xmpmeta xmlns:x="adobe:ns:meta/">\n <rdf:RDF xmlns:rdf="%s">\n' % RDF + description +
              '\n </rdf:RDF>\n</x:xmpmeta>' + END)
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, 'packet.xmp'), 'w', encoding='utf-8') as f:
            f.write(packet)
        target = os.path.join(ROOT, name)
        shutil.copyfile(JPEG, target)
        exiftool('-q', '-overwrite_original', '-xmp<=' + os.path.join(work, 'packet.xmp'), name)
    answers(name)


def jpegs():
    jpeg('xap-prefix-rating.jpg',
         '  <rdf:Description rdf:about="" xmlns:xap="http://ns.adobe.com/xap/1.0/">\n'
         '   <xap:Rating>2</xap:Rating>\n'
         '  </rdf:Description>')
    jpeg('rating-in-comment.jpg',
         '  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/">\n'
         '   <!-- xmp:Rating="5" was the old value -->\n'
         '   <xmp:Rating>1</xmp:Rating>\n'
         '  </rdf:Description>')


DECLARATIONS = ('xmlns:rdf="%s" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:xmp="http://ns.adobe.com/xap/1.0/"'
                ' xmlns:pdf="http://ns.adobe.com/pdf/1.3/" xmlns:q="urn:example:qualifiers"' % RDF)

# (name, the rdf:Description's attributes and content, property, namespace,
# exiftool's tag); {decl} stands for the usual declarations.
SHAPES = [
    ('element', '', '<dc:format>text/plain</dc:format>', 'dc:format', 'http://purl.org/dc/elements/1.1/',
     'XMP-dc:Format'),
    ('attribute', ' xmp:CreatorTool="Tool &amp; Co"', '', 'xmp:CreatorTool', 'http://ns.adobe.com/xap/1.0/',
     'XMP-xmp:CreatorTool'),
    ('alt-default-second', '',
     '<dc:title><rdf:Alt><rdf:li xml:lang="de-DE">F&amp;E Plan</rdf:li>'
     '<rdf:li xml:lang="x-default">R&amp;D &lt;Plan&gt; 2024</rdf:li></rdf:Alt></dc:title>',
     'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
    ('alt-default-capitals', '',
     '<dc:title><rdf:Alt><rdf:li xml:lang="de">Erst</rdf:li><rdf:li xml:lang="X-Default">Def</rdf:li></rdf:Alt>'
     '</dc:title>', 'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
    ('alt-item-with-qualifier', '',
     '<dc:title><rdf:Alt><rdf:li xml:lang="x-default" rdf:parseType="Resource"><rdf:value>Qualified</rdf:value>'
     '<q:note>not the title</q:note></rdf:li></rdf:Alt></dc:title>',
     'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
    ('alt-cdata', '',
     '<dc:title><rdf:Alt><rdf:li xml:lang="x-default"><![CDATA[A <b> & c]]></rdf:li></rdf:Alt></dc:title>',
     'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
    ('seq-indented', '',
     '\n   <dc:creator>\n    <rdf:Seq>\n     <rdf:li>Ann</rdf:li>\n     <rdf:li> Bob </rdf:li>\n'
     '     <rdf:li></rdf:li>\n     <rdf:li>Cy</rdf:li>\n    </rdf:Seq>\n   </dc:creator>\n  ',
     'dc:creator', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Creator'),
    ('bag-of-qualified-items', '',
     '<dc:subject><rdf:Bag><rdf:li rdf:parseType="Resource"><rdf:value>red</rdf:value><q:note>no</q:note>'
     '</rdf:li><rdf:li>green</rdf:li></rdf:Bag></dc:subject>',
     'dc:subject', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Subject'),
    ('value-in-parse-type-resource', '',
     '<xmp:Rating rdf:parseType="Resource"><rdf:value>3</rdf:value><q:note>old 5</q:note></xmp:Rating>',
     'xmp:Rating', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('value-in-description', '',
     '<xmp:Rating><rdf:Description><q:note>old 5</q:note><rdf:value>4</rdf:value></rdf:Description></xmp:Rating>',
     'xmp:Rating', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('value-as-attribute', '', '<xmp:Rating rdf:value="2" q:note="5"/>', 'xmp:Rating',
     'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('value-as-description-attribute', '', '<xmp:Rating><rdf:Description rdf:value="1" q:note="5"/></xmp:Rating>',
     'xmp:Rating', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('structure-without-value', '',
     '<xmp:Rating rdf:parseType="Resource"><q:stars>4</q:stars></xmp:Rating>',
     'xmp:Rating', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('resource', '', '<xmp:BaseURL rdf:resource="http://example.org/base/"/>', 'xmp:BaseURL',
     'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:BaseURL'),
    ('xap-prefix', ' xmlns:xap="http://ns.adobe.com/xap/1.0/"', '<xap:Rating>2</xap:Rating>', 'xmp:Rating',
     'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('prefix-bound-elsewhere', ' xmlns:xmp="urn:example:other"', '<xmp:Rating>4</xmp:Rating>', 'xmp:Rating',
     'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('comment-before-element', '', '<!-- xmp:Rating="5" was the old value --><xmp:Rating>1</xmp:Rating>',
     'xmp:Rating', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('microsoft-slash', ' xmlns:MicrosoftPhoto="http://ns.microsoft.com/photo/1.0/"',
     '<MicrosoftPhoto:Rating>75</MicrosoftPhoto:Rating>', 'MicrosoftPhoto:Rating',
     'http://ns.microsoft.com/photo/1.0/', 'XMP-microsoft:RatingPercent'),
    ('attribute-with-references', ' pdf:Producer="Maker &amp; &#x41F;o"', '', 'pdf:Producer',
     'http://ns.adobe.com/pdf/1.3/', 'XMP-pdf:Producer'),
    # Properties inside a value (a structure's fields, the properties of a
    # resource in a list, as xmpMM:Pantry holds whole packets of other
    # documents) are none of the packet's.
    ('pantry-item-before-property', ' xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"',
     '<xmpMM:Pantry><rdf:Bag><rdf:li><rdf:Description xmp:CreatorTool="Pantry Tool"><dc:title><rdf:Alt>'
     '<rdf:li xml:lang="x-default">Pantry title</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:li></rdf:Bag>'
     '</xmpMM:Pantry><dc:title><rdf:Alt><rdf:li xml:lang="x-default">Real title</rdf:li></rdf:Alt></dc:title>',
     'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
    ('pantry-item-attribute-before-property', ' xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"',
     '<xmpMM:Pantry><rdf:Bag><rdf:li><rdf:Description xmp:CreatorTool="Pantry Tool"/></rdf:li></rdf:Bag>'
     '</xmpMM:Pantry><xmp:CreatorTool>Real Tool</xmp:CreatorTool>',
     'xmp:CreatorTool', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:CreatorTool'),
    ('structure-field-before-property', ' xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"',
     '<xmpMM:DerivedFrom rdf:parseType="Resource"><xmp:Rating>5</xmp:Rating></xmpMM:DerivedFrom>'
     '<xmp:Rating>1</xmp:Rating>', 'xmp:Rating', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    ('field-of-a-list-item-only', ' xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"',
     '<xmpMM:History><rdf:Seq><rdf:li rdf:parseType="Resource"><xmp:CreatorTool>Hist</xmp:CreatorTool></rdf:li>'
     '</rdf:Seq></xmpMM:History>', 'xmp:CreatorTool', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:CreatorTool'),
    ('qualifier-of-a-list-item-only', '',
     '<dc:creator><rdf:Seq><rdf:li><rdf:Description xmp:Rating="4"><rdf:value>Ann</rdf:value></rdf:Description>'
     '</rdf:li></rdf:Seq></dc:creator>', 'xmp:Rating', 'http://ns.adobe.com/xap/1.0/', 'XMP-xmp:Rating'),
    # An item's language: that of its rdf:value (an item with qualifiers
    # written as a resource), or the one in scope.
    ('alt-language-on-the-value', '',
     '<dc:title><rdf:Alt><rdf:li rdf:parseType="Resource"><rdf:value xml:lang="de">DE</rdf:value><q:note>n</q:note>'
     '</rdf:li><rdf:li rdf:parseType="Resource"><rdf:value xml:lang="x-default">DEF</rdf:value><q:note>n</q:note>'
     '</rdf:li></rdf:Alt></dc:title>', 'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
    ('alt-language-on-the-item-resource', '',
     '<dc:title><rdf:Alt><rdf:li><rdf:Description xml:lang="de" rdf:value="DE"/></rdf:li><rdf:li>'
     '<rdf:Description xml:lang="x-default" rdf:value="DEF"/></rdf:li></rdf:Alt></dc:title>',
     'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
    ('alt-language-inherited', '',
     '<dc:title><rdf:Alt xml:lang="x-default"><rdf:li xml:lang="de">D</rdf:li><rdf:li>F</rdf:li></rdf:Alt>'
     '</dc:title>', 'dc:title', 'http://purl.org/dc/elements/1.1/', 'XMP-dc:Title'),
]


def shapes():
    with tempfile.TemporaryDirectory() as work, open(os.path.join(ROOT, 'xmp-shapes.jsonl'), 'w',
                                                     encoding='utf-8') as out:
        for name, attributes, content, prop, namespace, tag in SHAPES:
            packet = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF %s><rdf:Description rdf:about=""%s>%s'
                      '</rdf:Description></rdf:RDF></x:xmpmeta>' % (DECLARATIONS, attributes, content))
            path = os.path.join(work, name + '.xmp')
            with open(path, 'w', encoding='utf-8') as f:
                f.write(packet)
            found = json.loads(exiftool('-j', '-G1', '-' + tag, path))[0]
            value = found.get(tag)
            if isinstance(value, list):
                value = ' '.join(str(item).strip() for item in value if str(item).strip())
            elif value is not None:
                value = str(value).strip()
            out.write(json.dumps({'name': name, 'packet': packet, 'property': prop, 'namespace': namespace,
                                  'tag': tag, 'expected': value}, ensure_ascii=False) + '\n')


# Outside ASCII in the title and the creator tool, inside the BMP: exiftool
# 12.57 reads a UTF-16 surrogate pair as question marks.
ENCODED_TITLE = 'Caf\u00e9 \u00fcber Stra\u00dfe \u2603'


def encoded_packet(title):
    return (BEGIN + '<x:xmpmeta xmlns:x="adobe:ns:meta/">\n <rdf:RDF xmlns:rdf="%s">\n' % RDF +
            '  <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/"'
            ' xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmp:CreatorTool="\u00c9crivain 2">\n'
            '   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">' + title + '</rdf:li></rdf:Alt></dc:title>\n'
            '   <xmp:Rating>3</xmp:Rating>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>' + END)


def encodings():
    with open(os.path.join(ROOT, 'utf16be-packet.pdf'), 'wb') as out:
        out.write(metadata_pdf(encoded_packet(ENCODED_TITLE).encode('utf-16-be'), b'2.0'))
    answers('utf16be-packet.pdf')
    with open(JPEG, 'rb') as f:
        jpeg = f.read()
    body = b'http://ns.adobe.com/xap/1.0/\0' + b'\xff\xfe' + encoded_packet(ENCODED_TITLE).encode('utf-16-le')
    with open(os.path.join(ROOT, 'utf16le-mark-rating.jpg'), 'wb') as out:
        out.write(jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + jpeg[2:])
    answers('utf16le-mark-rating.jpg')
    raw = b'A\xffB\xf4\x90\x80\x80C\xe2\x82D'
    packet = encoded_packet('@').encode('utf-8').replace(b'>@<', b'>' + raw + b'<')
    with open(os.path.join(ROOT, 'invalid-utf8-title.xmp'), 'wb') as out:
        out.write(packet)
    answers('invalid-utf8-title.xmp')
    with open(os.path.join(ROOT, 'invalid-utf8-title.xmp.replace'), 'w', encoding='utf-8') as out:
        out.write('title=' + raw.decode('utf-8', errors='replace') + '\n')


def pantry():
    packet = (BEGIN + '<x:xmpmeta xmlns:x="adobe:ns:meta/">\n <rdf:RDF xmlns:rdf="%s">\n' % RDF +
              '  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/"\n'
              '    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/" xmlns:dc="http://purl.org/dc/elements/1.1/"\n'
              '    xmlns:pdf="http://ns.adobe.com/pdf/1.3/">\n'
              '   <xmpMM:Pantry>\n    <rdf:Bag>\n     <rdf:li>\n'
              '      <rdf:Description xmp:CreateDate="2019-05-06T07:08:09Z" xmp:CreatorTool="Placed Image Tool"\n'
              '        pdf:Producer="Placed Producer" pdf:Keywords="placed">\n'
              '       <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Placed image</rdf:li></rdf:Alt></dc:title>\n'
              '       <dc:creator><rdf:Seq><rdf:li>Photographer</rdf:li></rdf:Seq></dc:creator>\n'
              '      </rdf:Description>\n     </rdf:li>\n    </rdf:Bag>\n   </xmpMM:Pantry>\n'
              '   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Brochure</rdf:li></rdf:Alt></dc:title>\n'
              '   <dc:creator><rdf:Seq><rdf:li>Ann Smith</rdf:li></rdf:Seq></dc:creator>\n'
              '   <xmp:CreateDate>2024-03-01T10:20:30+01:00</xmp:CreateDate>\n'
              '   <xmp:CreatorTool>Layout 9</xmp:CreatorTool>\n'
              '   <pdf:Producer>Layout 9 PDF Library</pdf:Producer>\n'
              '  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>' + END)
    with open(os.path.join(ROOT, 'pantry-before-properties.pdf'), 'wb') as out:
        out.write(pdf20(packet.encode('utf-8')))
    answers('pantry-before-properties.pdf')


def main():
    with tempfile.TemporaryDirectory() as work:
        pdfs(work)
    jpegs()
    shapes()
    encodings()
    pantry()


if __name__ == '__main__':
    main()
