#!/usr/bin/python3
"""Compares the texts the document reader takes from markup with what the
reference readers take, on random inputs.

  HTML pages:   html5lib (python3-html5lib), which tokenizes and builds the
                tree as browsers do: the first title element's text and the
                content of the author meta (dc.creator when there is none),
                as the document reader picks them.
  Pages with    parse5 (node-parse5, run by tools/parse5_page_texts.js):
  templates,    html5lib 1.1 has no template element (it builds a
  SVG, MathML:  template's contents into the page, where the standard keeps
                them in a fragment of their own); parse5 implements it, and
                agrees with html5lib on SVG and MathML. Their answers for
                these pages are both counted.
  DOCX and ODT  xml.etree (Python's own, expat underneath): the first element
  metadata:     of each property's namespace and local name, its text; the
                statistics of ODF's document-statistic attributes.

Texts are trimmed of the characters below 33 at both ends, as the reader
trims them. The inputs come from a seeded generator (the same seed gives the
same inputs) made of the shapes that tell parsers apart: titles holding
markup, raw text elements with and without "/", unquoted attribute values,
character references of every kind, comments ending in "--!>", bogus
comments, CDATA sections, comments and processing instructions holding
markup, document types, namespace prefixes of every kind. XML parts that
xml.etree refuses are not compared.

Run by hand with Debian's /usr/bin/python3 (the build never runs it):
  tools/compare_document_texts.py build/tools/doc_texts_driver \
      [--html 20000] [--foreign 20000] [--xml 5000] [--seed 62] [--show 5]
It prints the number of differences by field with examples. With
--write-tables DIR it also writes the small tables the unit tests read
(html-pages.jsonl, xml-parts.jsonl): every hand-written case below and the
first random inputs of each kind, with the reference values (the pages with
templates, SVG and MathML after the others, so that those stay as written).
"""
import argparse
import collections
import json
import os
import random
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

import html5lib

TRIM = ''.join(chr(c) for c in range(33))

# --- HTML ---------------------------------------------------------------------------

WORDS = ['Home', 'Report', 'Q1', 'caf\u00e9', '\u041f\u0440\u0438\u0432\u0435\u0442', '\u65e5\u672c', 'x', 'Jane',
         'Smith', '2026', '\U0001F600']
# Character references and their neighbours: named with and without ";",
# legacy names followed by letters, digits and "=", numeric ones of every
# kind, things that look like references and are none.
REFERENCES = ['&amp;', '&amp', '&AMP;', '&AMP', '&lt;', '&gt;', '&quot;', '&apos;', '&copy', '&copy;', '&copy2026',
              '&copyx', '&copy=', '&notit;', '&notin;', '&noti', '&not', '&nbsp;', '&nbsp', '&Eacute;',
              '&NotEqualTilde;', '&CounterClockwiseContourIntegral;', '&ampx', '&amp=', '&#65;', '&#65', '&#x41F;',
              '&#X41f', '&#0;', '&#x80;', '&#x81;', '&#x9D;', '&#150;', '&#xD800;', '&#xDFFF;', '&#1114111;',
              '&#1114112;', '&#99999999999999999999;', '&#13;', '&#10;', '&#9;', '&#;', '&#x;', '&#xg;',
              '&unknown;', '&', '& ', '&;', '&&amp;', '&#x1F600;', '&frac34', '&frac345', '&ltx']
HTML_CHARS = [' ', '  ', '\t', '\n', '\r\n', '\r', '<', ' < ', '>', '"', "'", '=', '`', '/', '\x00', '\u00a0']


def html_text(r, n=4):
    out = []
    for _ in range(r.randint(1, n)):
        k = r.random()
        out.append(r.choice(WORDS) if k < 0.45 else r.choice(REFERENCES) if k < 0.8 else r.choice(HTML_CHARS))
    return ''.join(out)


def unquoted_value(r):
    # No white space and no ">": anything else may stand there.
    text = ''.join(r.choice(WORDS + REFERENCES + ['"', "'", '=', '<', '`', '/', 'a/']) for _ in range(r.randint(1, 3)))
    return re.sub(r'[\s>]', '', text) or 'v'


def attribute(r, name, value):
    form = r.randrange(6)
    if form == 0:
        return '%s="%s"' % (name, value.replace('"', '&quot;'))
    if form == 1:
        return "%s='%s'" % (name, value.replace("'", '&#39;'))
    if form == 2:
        return '%s = "%s"' % (name, value.replace('"', '&quot;'))
    if form == 3:
        return '%s=%s' % (name, re.sub(r'[\s>]', '', value) or 'v')
    if form == 4:
        return '%s=%s' % (name, unquoted_value(r))
    return '%s\n=\t%s' % (name, re.sub(r'[\s>]', '', value) or 'v')


def meta(r):
    name = r.choice(['author', 'AUTHOR', 'Author', 'dc.creator', 'DC.Creator', 'description', 'keywords', 'authors',
                     ' author', 'author '])
    attrs = []
    name_attr = r.choice(['name', 'NAME', 'Name'])
    attrs.append(attribute(r, name_attr, name))
    content_form = r.randrange(10)
    if content_form == 0:
        attrs.append('content')
    elif content_form == 1:
        attrs.append('content=')
    else:
        attrs.append(attribute(r, r.choice(['content', 'CONTENT']), html_text(r)))
    if r.random() < 0.3:
        attrs.insert(r.randrange(len(attrs) + 1), r.choice(['http-equiv=x', 'lang="en"', 'data-x=\'a>b\'', 'itemprop',
                                                            'name="other"', 'content="first"', 'x=1/']))
    r.shuffle(attrs)
    sep = r.choice([' ', '  ', '\n', '\t', '\r\n'])
    # After a quoted value the next attribute may follow without a blank.
    joined = sep.join(attrs) if r.random() < 0.8 else ''.join(a if a.endswith(('"', "'")) else a + ' ' for a in attrs)
    return '<%s%s%s%s' % (r.choice(['meta', 'META', 'Meta']), sep, joined, r.choice(['>', '/>', ' />', ' / >']))


TITLE_OPEN = ['<title>', '<TITLE>', '<Title>', '<title/>', '<title />', '<title id=t>', '<title\n>',
              '<title class=\'a>b\'>', '<title x="1"/>', '<title lang=en/>']
TITLE_MARKUP = ['<b>bold</b>', '<style>', '</style>', '<script>', '</script>', '<!--', '-->', '<!-- c -->',
                '<meta name=author content=Inner>', '</titles>', '</tit>', '</ title>', '<title>', '<textarea>',
                '<![CDATA[x]]>', '<?pi?>', '<br/>', '</', '<']
TITLE_CLOSE = ['</title>', '</TITLE>', '</title >', '</title\n>', '</title/>', "</title foo='a>b'>", '</title foo=bar>',
               '</Title\t>']


def title(r):
    parts = [r.choice(TITLE_OPEN)]
    for _ in range(r.randint(0, 5)):
        parts.append(html_text(r) if r.random() < 0.7 else r.choice(TITLE_MARKUP))
    parts.append(r.choice(TITLE_CLOSE))
    return ''.join(parts)


COMMENT_INNER = ['<title>Wrong</title>', '<meta name=author content=Wrong>', '<script>', ' - ', '-', '->', ' a ',
                 '<!--', '--!-', '-- x']


def comment(r):
    inner = ''.join(r.choice(COMMENT_INNER) for _ in range(r.randint(0, 3)))
    return r.choice(['<!--%s-->', '<!--%s--!>', '<!--%s--!-->', '<!--->', '<!-->', '<!---->', '<!--%s--->',
                     '<!--%s---!>', '<!--%s -- >-->']).replace('%s', inner)


BOGUS = ['<!DOCTYPE html>', '<!doctype HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">', '<!DOCTYPE html "a>b">',
         '<!x <title>Wrong</title>>', "<?php echo '<title>x</title>'; ?>", '</ bogus>', '</>', '</3>',
         '<![CDATA[<title>Wrong</title>]]>', '<!>', '<?>', '</ title>']
RAW_NAMES = ['script', 'SCRIPT', 'style', 'Style', 'xmp', 'iframe', 'noembed', 'noframes', 'textarea', 'TEXTAREA']
RAW_INNER = ["var t='<title>Wrong</title>';", '<!--', '-->', '<script>', '</script', '</scripts>', '</styles>',
             '<meta name=author content=Wrong>', '&amp;', '<!-- <script> -->', '<!-- <script></script> -->', 'a<b',
             '</textarea', '</style', '</xmp', '\r\n']


def raw_element(r):
    name = r.choice(RAW_NAMES)
    opening = r.choice(['<%s>', '<%s/>', '<%s />', '<%s type="text/x">', '<%s\n>']) % name
    inner = ''.join(r.choice(RAW_INNER) if r.random() < 0.6 else html_text(r) for _ in range(r.randint(0, 4)))
    closing = r.choice(['</%s>', '</%s>', '</%s >', '</%s/>', '</%s foo="a>b">']) % r.choice([name, name.upper(),
                                                                                                name.lower()])
    return opening + inner + closing


OTHER_TAGS = ['<html>', '<head>', '<body>', '<p>', '<div class=x>', '<br/>', '</p>', '</div>', '<b>', '</b>',
              '</head>', '</body>', '</html>', '<a href=x?a=1&b=2&copy=3>', "<img alt='<title>Wrong</title>'>",
              '<input value="</title>">', '<noscript>', '</noscript>', '<link rel=x>', '<span title=a>b>',
              '<table>', '<li>', '<h1>', '<title<b>Wrong</title>', '<a =x title="<title>">', '<p "q"=1 <x=2>',
              '<head>', '<body class=a>', '<div\n>', '</p\n>', '<a title=\'&amp;\'>']


def html_page(r):
    pieces = []
    if r.random() < 0.5:
        pieces.append(r.choice(['<!DOCTYPE html>', '<!doctype html>\n']))
    count = r.randint(2, 10)
    kinds = [('text', 2), ('tag', 4), ('title', 3), ('meta', 3), ('comment', 2), ('bogus', 1), ('raw', 2)]
    population = [k for k, w in kinds for _ in range(w)]
    for _ in range(count):
        kind = r.choice(population)
        if kind == 'text':
            pieces.append(html_text(r))
        elif kind == 'tag':
            pieces.append(r.choice(OTHER_TAGS))
        elif kind == 'title':
            pieces.append(title(r))
        elif kind == 'meta':
            pieces.append(meta(r))
        elif kind == 'comment':
            pieces.append(comment(r))
        elif kind == 'bogus':
            pieces.append(r.choice(BOGUS))
        else:
            pieces.append(raw_element(r))
    ending = r.random()
    if ending < 0.05:
        pieces.append('<plaintext><title>Wrong</title>')
    elif ending < 0.1:
        pieces.append('<!-- unclosed <title>Wrong</title>')
    elif ending < 0.15:
        pieces.append('<title>Unclosed ' + html_text(r))
    elif ending < 0.2:
        pieces.append(r.choice(['<meta name=author content=Cut', '<title', '</title', '<title>x</title', '<',
                                '<meta name="author" content="unclosed']))
    return ''.join(pieces)


def html_reference(page):
    doc = html5lib.HTMLParser(namespaceHTMLElements=False).parse(page)
    element = doc.find('.//title')
    title_text = '' if element is None else (element.text or '').strip(TRIM)
    author = ''
    for element in doc.iter('meta'):
        name = (element.get('name') or '').translate(str.maketrans('ABCDEFGHIJKLMNOPQRSTUVWXYZ',
                                                                   'abcdefghijklmnopqrstuvwxyz'))
        content = element.get('content') or ''
        if not name or not content:
            continue
        if name == 'author':
            author = content
        elif name == 'dc.creator' and not author:
            author = content
    return {'title': title_text, 'author': author}


# Hand-written pages for the table: the shapes that went wrong, each once.
HTML_CASES = [
    '<title>How to use the <style> element</title><meta name="author" content="Jane">',
    '<title>How to use the <script> element</title><meta name="author" content="Jane">',
    '<title>Comments start with <!-- here</title><meta name="author" content="Jane">',
    '<script/>var t="<title>Wrong</title>";</script><title>Right</title>',
    '<script/><!--x</script><title>Right</title>',
    '<style/>p{}</style><title>Right</title>',
    '<title/>Slashed &amp; open</title>',
    '<meta name=author content=Jane>',
    '<META NAME=Author CONTENT=Jane&amp;Co>',
    '<meta name=author content=Jane/>',
    '<meta content=a&copy=b name=author>',
    '<meta name="author" content="&copy&copy=&notit; &notin; &#x41F;&#1077;&#x442;&#x440;">',
    '<title>&copy2026 &amp &notit; &CounterClockwiseContourIntegral; &#x80;&#0;&#xD800;</title>',
    '<title>Line\r\nbreak\rhere</title>',
    '<!--a--!><title>After a bang</title>',
    '<!-- x --!- y --><title>Still one comment</title>',
    '<!--><title>Empty comment</title>',
    '<?php echo "<title>Wrong</title>"; ?><title>Right</title>',
    '<![CDATA[<title>Wrong</title>]]><title>Right</title>',
    '<textarea><title>Wrong</title></textarea><title>Right</title>',
    '<title>Unclosed to the end <b>of</b> the page',
    '<title>x</title foo="a>b"> <meta name=author content=After>',
    '<plaintext><title>Wrong</title>',
    '<meta name=author content="A"><meta name=author content="B"><meta name=dc.creator content="C">',
]


# --- Templates, SVG and MathML ------------------------------------------------------

# What stands inside them: titles and metas of every kind, text elements,
# elements that end foreign content, integration points, CDATA sections.
FOREIGN_TITLES = ['<title>Icon</title>', '<title>a<b>bold</b> &amp; c</title>', '<title/>', '<TITLE>Upper</TITLE>',
                  '<title><meta name=author content=InTitle></title>', '<title><p>Para</title>',
                  '<title>Open']
FOREIGN_METAS = ['<meta name=author content=Foreign>', '<meta name="dc.creator" content="Creator">',
                 '<META NAME=Author CONTENT=Upper>']
BREAKOUTS = ['<p>', '<div>', '<b>', '<br>', '<img src=x>', '<font color=red>', '<font>', '<span>', '<table>',
             '<h1>', '<ul><li>', '</p>', '</br>', '<hr>']


def foreign_inner(r, ns, depth):
    out = []
    for _ in range(r.randint(0, 4)):
        k = r.random()
        if k < 0.2:
            out.append(r.choice(FOREIGN_TITLES))
        elif k < 0.3:
            out.append(r.choice(FOREIGN_METAS))
        elif k < 0.4:
            out.append(r.choice(BREAKOUTS))
        elif k < 0.5:
            out.append(r.choice(['<style><title>InStyle</title></style>', '<script><title>InScript</title></script>',
                                 '<![CDATA[<title>CData</title>]]>', '<textarea><title>x</title></textarea>',
                                 '<g/>', '<path d="M0 0"/>', '<g>', '</g>', '</svg>', '</math>', '</title>',
                                 html_text(r, 2)]))
        elif k < 0.75 and depth < 3:
            if ns == 'svg':
                name = r.choice(['foreignObject', 'desc', 'g', 'svg', 'text', 'title', 'FOREIGNOBJECT'])
            else:
                name = r.choice(['mi', 'mo', 'mn', 'ms', 'mtext', 'mrow', 'annotation-xml', 'semantics', 'title',
                                 'mglyph'])
            attrs = ''
            if name == 'annotation-xml':
                attrs = r.choice(['', ' encoding="text/html"', " encoding='application/xhtml+xml'",
                                  ' encoding="TEXT/HTML"', ' encoding="image/svg+xml"'])
            inner = (page_piece(r, depth + 1) if r.random() < 0.5 else foreign_inner(r, ns, depth + 1))
            out.append('<%s%s>%s%s' % (name, attrs, inner, r.choice(['</%s>' % name, '', '</%s >' % name.upper()])))
        elif depth < 3:
            out.append(foreign_block(r, depth + 1, False))
    return ''.join(out)


# A "template" right inside SVG or MathML is an element of theirs, with no
# contents of its own; parse5 7.1 takes it for HTML's template (it knows
# elements by name there), so these pages make none.
def foreign_block(r, depth=0, template=True):
    kind = r.choice(['svg', 'svg', 'math'] + (['template', 'template'] if template else []))
    if kind == 'template':
        inner = ''.join(page_piece(r, depth + 1) for _ in range(r.randint(0, 3)))
        return r.choice(['<template>', '<TEMPLATE>', '<template id=t>']) + inner + r.choice(
            ['</template>', '</template>', '', '</TEMPLATE>'])
    opening = r.choice(['<%s>', '<%s viewBox="0 0 1 1">', '<%s/>', '<%s >']) % r.choice([kind, kind.upper()])
    return opening + foreign_inner(r, kind, depth) + r.choice(['</%s>' % kind, '</%s>' % kind, ''])


def page_piece(r, depth=0):
    k = r.random()
    if k < 0.25:
        return title(r)
    if k < 0.45:
        return meta(r)
    if k < 0.55:
        return html_text(r)
    if k < 0.7:
        return r.choice(OTHER_TAGS)
    if depth < 3:
        return foreign_block(r, depth)
    return comment(r)


def foreign_page(r):
    pieces = []
    if r.random() < 0.5:
        pieces.append(r.choice(['<!DOCTYPE html>', '<html><head>', '<!doctype html><head>']))
    for _ in range(r.randint(1, 6)):
        pieces.append(foreign_block(r) if r.random() < 0.5 else page_piece(r))
    return ''.join(pieces)


FOREIGN_CASES = [
    '<head><template><title>Template title</title></template><title>Real title</title>',
    '<head><meta name="author" content="Head author"></head><body><template><meta name="author" '
    'content="Card template author"></template></body>',
    '<body><svg><title>Icon</title></svg><p>Only an icon has a title</p>',
    '<svg><title>Icon</title></svg><title>Real</title>',
    '<math><title>M</title></math><title>Real</title>',
    '<svg><meta name=author content=Breakout></svg>',
    '<svg><title><meta name=author content=Integration></title></svg>',
    '<svg><foreignObject><title>Foreign object</title></foreignObject></svg><title>Later</title>',
    '<math><mtext><title>Math text</title></mtext></math><title>Later</title>',
    '<svg><style><title>x</title></style></svg><title>Real</title>',
    '<svg><![CDATA[<title>x</title>]]></svg><title>Real</title>',
    '<svg><desc><br></desc><title>Icon</title></svg><title>Real</title>',
    '<template><template></template><title>inner</title></template><title>Real</title>',
    '<svg><template><title>svg template</title></template></svg><title>Real</title>',
    '<math><annotation-xml encoding="text/html"><title>Annotation</title></annotation-xml></math>',
    '<svg><font color=red><title>Font</title>',
    '<div><svg><g></div><title>After</title>',
    # End tags as the body reads them: html's and body's close nothing, the
    # head's nothing once the body has begun; another closes nothing across a
    # special element (noscript among them); "/>" closes no HTML element;
    # an html start tag in the body opens nothing; a block start tag closes
    # an open p.
    '<head><svg></head><title>In SVG</title>',
    '<body><svg></body><title>In SVG</title>',
    '<html><body><math></html><title>In MathML</title>',
    '<math><mtext><noscript></mtext><title>Page</title>',
    '<span><div><svg></span><title>In SVG</title>',
    '<g><p><math></g><title>In MathML</title>',
    '<custom-el><div><svg></custom-el><title>In SVG</title>',
    '<svg><foreignObject><g/></foreignObject><title/><meta name="dc.creator" content="Creator">',
    '<template/><title>In template</title>',
    '<div/><svg></div><title>Page</title>',
    '<g><html><math></g><title><meta name=author content=Upper>',
    '<svg><desc><p><hr></desc><title>In SVG</title>',
    '<svg><foreignObject><p><hr></foreignObject><title>In SVG</title>',
]


def html_references(pages):
    """html5lib's and parse5's answers for each page; html5lib's None where
    it fails (an assertion of its own on some pages)."""
    html5lib_answers = []
    for page in pages:
        try:
            html5lib_answers.append(html_reference(page))
        except AssertionError:
            html5lib_answers.append(None)
    env = dict(os.environ, NODE_PATH='/usr/share/nodejs')
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'parse5_page_texts.js')
    data = ''.join(json.dumps(page) + '\n' for page in pages)
    out = subprocess.run(['node', script], input=data.encode('utf-8'), capture_output=True, check=True, env=env)
    parse5_answers = [dict(zip(('title', 'author'), json.loads(line))) for line in out.stdout.decode().splitlines()]
    return html5lib_answers, parse5_answers


# --- XML ----------------------------------------------------------------------------

CP = 'http://schemas.openxmlformats.org/package/2006/metadata/core-properties'
DC = 'http://purl.org/dc/elements/1.1/'
DCTERMS = 'http://purl.org/dc/terms/'
XSI = 'http://www.w3.org/2001/XMLSchema-instance'
APP = 'http://schemas.openxmlformats.org/officeDocument/2006/extended-properties'
VT = 'http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes'
OFFICE = 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'
META = 'urn:oasis:names:tc:opendocument:xmlns:meta:1.0'

XML_REFERENCES = ['&amp;', '&lt;', '&gt;', '&quot;', '&apos;', '&#65;', '&#x41F;', '&#1077;', '&#x1F600;', '&#10;',
                  '&#13;', '&#9;', '&#x20;', '&#160;']
CDATA_INNER = ['<draft>', 'Q&A', '&amp;', ']]', ']', '<dc:title>Wrong</dc:title>', '<!-- no comment -->', ' ', 'x']
XML_COMMENTS = ['<!-- <dc:title>Wrong</dc:title> -->', '<!-- <dc:creator>Wrong</dc:creator> & < -->', '<!---->',
                '<!-- a > b -->']
XML_PIS = ['<?pi x?>', '<?mso-application progid="Word.Document"?>', '<?pi <dc:title>Wrong</dc:title> ?>']


def xml_text(r, numeric=False):
    out = []
    for _ in range(r.randint(1, 5)):
        k = r.random()
        if numeric:
            k = k * 0.5 + (0.5 if k > 0.8 else 0)
        if k < 0.35:
            out.append(r.choice(['7', '12', ' 3 ', '0', '42']) if numeric else r.choice(WORDS))
        elif k < 0.55:
            out.append(r.choice(['&#51;', '&#x34;']) if numeric else r.choice(XML_REFERENCES))
        elif k < 0.7:
            out.append('<![CDATA[%s]]>' % (r.choice(['5', ' 6']) if numeric else
                                           ''.join(r.choice(CDATA_INNER) for _ in range(r.randint(0, 3)))))
        elif k < 0.8:
            out.append(r.choice(XML_COMMENTS))
        elif k < 0.87:
            out.append(r.choice(XML_PIS))
        else:
            out.append(r.choice([' ', '\n', '\r\n', '\r', '\t', '>', '"', "'", ']]', '  ']))
    return ''.join(out)


def xml_attribute_value(r, numeric=False):
    value = ''.join(r.choice(['3', '&#51;', ' ', '\t', '\n', '\r\n', '&#10;', '1']) if numeric else
                    r.choice(WORDS + ['&amp;', '&lt;', '>', '&quot;', "'", '\t', '\n', '&#x41F;'])
                    for _ in range(r.randint(1, 3)))
    return value


def prolog(r):
    parts = []
    if r.random() < 0.7:
        parts.append(r.choice(['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n',
                               "<?xml version='1.0'?>", '<?xml version="1.0" encoding="UTF-8"?>\n']))
    for _ in range(r.randint(0, 2)):
        parts.append(r.choice(XML_COMMENTS + XML_PIS + ['\n']))
    return ''.join(parts)


def doctype(r, root):
    return r.choice(['', '', '<!DOCTYPE %s>' % root, '<!DOCTYPE %s [<!-- <dc:title>Wrong</dc:title> > -->'
                     '<!ATTLIST x y CDATA "a>b">]>' % root, '<!DOCTYPE %s SYSTEM "a>b.dtd">' % root,
                     '<!DOCTYPE %s [<!ENTITY unused "a]>b\'"><?pi ]> ?>]>' % root])


def element(r, qname, text, attrs=''):
    if text == '' and r.random() < 0.3:
        return '<%s%s/>' % (qname, attrs)
    return '<%s%s>%s</%s>' % (qname, attrs, text, qname)


def decoys(r, names):
    out = []
    for _ in range(r.randint(0, 2)):
        local = r.choice(names)
        out.append(r.choice(['<o:%s xmlns:o="urn:other">Wrong</o:%s>' % (local, local),
                             '<%s xmlns="urn:other">Wrong</%s>' % (local, local)] + XML_COMMENTS + XML_PIS))
    return ''.join(out)


def field_attrs(r):
    return r.choice(['', '', ' xml:lang="en"', " x:a='b>c' xmlns:x=\"urn:x\"", ' xsi:type="dcterms:W3CDTF"'])


def core_xml(r):
    dc = r.choice(['dc', 'ns0', 'd', ''])
    cp = r.choice(['cp', 'ns1', 'c'] + ([] if dc == '' else ['']))
    dcterms = r.choice(['dcterms', 'ns2', 't'])

    def q(prefix, local):
        return '%s:%s' % (prefix, local) if prefix else local

    decls = ['xmlns%s="%s"' % (':' + p if p else '', uri) for p, uri in ((cp, CP), (dc, DC), (dcterms, DCTERMS))]
    decls.append('xmlns:xsi="%s"' % XSI)
    r.shuffle(decls)
    fields = [(dc, 'title', False), (dc, 'creator', False), (dc, 'subject', False), (dc, 'description', False),
              (cp, 'keywords', False), (cp, 'revision', True), (dcterms, 'created', False),
              (dcterms, 'modified', False), (cp, 'lastPrinted', False)]
    body = []
    for prefix, local, numeric in fields:
        if r.random() < 0.8:
            text = '' if r.random() < 0.05 else xml_text(r, numeric)
            body.append(element(r, q(prefix, local), text, field_attrs(r) if local != 'revision' else ''))
            if r.random() < 0.1:
                body.append(element(r, q(prefix, local), 'Second'))
    r.shuffle(body)
    body.insert(r.randrange(len(body) + 1), decoys(r, ['title', 'creator', 'keywords', 'revision']))
    root = q(cp, 'coreProperties')
    return (prolog(r) + doctype(r, root) + '<%s %s>' % (root, ' '.join(decls)) + ''.join(body) + '</%s>' % root
            + r.choice(['', '\n', '<!-- end -->']))


def app_xml(r):
    prefix = r.choice(['', '', 'd', 'ns0'])

    def q(local):
        return '%s:%s' % (prefix, local) if prefix else local

    body = []
    for local, numeric in (('Application', False), ('Pages', True), ('Words', True), ('Characters', True),
                           ('CharactersWithSpaces', True), ('Paragraphs', True), ('TotalTime', True)):
        if r.random() < 0.8:
            body.append(element(r, q(local), xml_text(r, numeric)))
    r.shuffle(body)
    body.insert(r.randrange(len(body) + 1), decoys(r, ['Pages', 'Application']))
    root = q('Properties')
    return (prolog(r) + '<%s xmlns%s="%s" xmlns:vt="%s">' % (root, ':' + prefix if prefix else '', APP, VT)
            + ''.join(body) + '</%s>' % root)


def meta_xml(r):
    office = r.choice(['office', 'ns0', 'o'])
    meta = r.choice(['meta', 'ns1', 'm'])
    dc = r.choice(['dc', 'ns2', ''])

    def q(prefix, local):
        return '%s:%s' % (prefix, local) if prefix else local

    fields = [(dc, 'title', False), (meta, 'keyword', False), (meta, 'creation-date', False), (dc, 'date', False),
              (meta, 'print-date', False), (dc, 'subject', False), (dc, 'description', False),
              (dc, 'creator', False), (meta, 'generator', False), (meta, 'editing-cycles', True)]
    body = []
    for prefix, local, numeric in fields:
        if r.random() < 0.8:
            body.append(element(r, q(prefix, local), xml_text(r, numeric), field_attrs(r)))
    if r.random() < 0.85:
        stats = []
        for name in ('page-count', 'paragraph-count', 'word-count', 'character-count',
                     'non-whitespace-character-count'):
            if r.random() < 0.8:
                value = xml_attribute_value(r, True)
                stats.append('%s=%s' % (q(meta, name), r.choice(['"%s"', "'%s'"]) % value))
        if r.random() < 0.3:
            stats.append('page-count="99"')
        r.shuffle(stats)
        body.append('<%s %s/>' % (q(meta, 'document-statistic'), ' '.join(stats)))
    r.shuffle(body)
    body.insert(r.randrange(len(body) + 1), decoys(r, ['title', 'creator', 'document-statistic']))
    decls = ['xmlns:%s="%s"' % (office, OFFICE), 'xmlns:%s="%s"' % (meta, META),
             'xmlns%s="%s"' % (':' + dc if dc else '', DC), 'xmlns:xsi="%s"' % XSI]
    r.shuffle(decls)
    root = q(office, 'document-meta')
    inner = q(office, 'meta')
    return (prolog(r) + doctype(r, root) + '<%s %s %s:version="1.2">' % (root, ' '.join(decls), office)
            + '<%s>%s</%s>' % (inner, ''.join(body), inner) + '</%s>' % root)


def trimmed_text(root, ns, local):
    element = next(root.iter('{%s}%s' % (ns, local)), None)
    return '' if element is None else (element.text or '').strip(TRIM)


def integer(text, default=0):
    text = text.strip(TRIM)
    if not re.fullmatch(r'[+-]?[0-9]+', text):
        return default
    value = int(text)
    return value if -2 ** 31 <= value < 2 ** 31 else default


def times_sixty(minutes):
    seconds = minutes * 60
    return seconds if -2 ** 31 <= seconds < 2 ** 31 else 0


def docx_reference(core, app):
    values = {}
    if core:
        root = ET.fromstring(core.encode('utf-8'))
        for key, ns, local in (('title', DC, 'title'), ('author', DC, 'creator'), ('subject', DC, 'subject'),
                               ('description', DC, 'description'), ('created', DCTERMS, 'created'),
                               ('modified', DCTERMS, 'modified'), ('printed', CP, 'lastPrinted'),
                               ('keywords', CP, 'keywords')):
            values[key] = trimmed_text(root, ns, local)
        values['revision'] = integer(trimmed_text(root, CP, 'revision'))
    if app:
        root = ET.fromstring(app.encode('utf-8'))
        values['application'] = values['generator'] = trimmed_text(root, APP, 'Application')
        for key, local in (('pages', 'Pages'), ('paragraphs', 'Paragraphs'), ('words', 'Words'),
                           ('characters_with_spaces', 'CharactersWithSpaces'), ('characters', 'Characters')):
            values[key] = integer(trimmed_text(root, APP, local))
        values['editing_time'] = times_sixty(integer(trimmed_text(root, APP, 'TotalTime')))
    return values


def odt_reference(meta):
    root = ET.fromstring(meta.encode('utf-8'))
    values = {}
    for key, ns, local in (('title', DC, 'title'), ('keywords', META, 'keyword'), ('created', META, 'creation-date'),
                           ('modified', DC, 'date'), ('printed', META, 'print-date'), ('subject', DC, 'subject'),
                           ('description', DC, 'description'), ('author', DC, 'creator'),
                           ('application', META, 'generator')):
        values[key] = trimmed_text(root, ns, local)
    values['generator'] = values['application']
    values['revision'] = integer(trimmed_text(root, META, 'editing-cycles'))
    stats = next(root.iter('{%s}document-statistic' % META), None)
    for key, name in (('pages', 'page-count'), ('paragraphs', 'paragraph-count'), ('words', 'word-count'),
                      ('characters_with_spaces', 'character-count'),
                      ('characters', 'non-whitespace-character-count')):
        values[key] = 0 if stats is None else integer(stats.get('{%s}%s' % (META, name), ''))
    return values


XML_CASES = [
    ('docx', '<?xml version="1.0"?><cp:coreProperties xmlns:cp="%s" xmlns:dc="%s"><dc:title>Profit &amp; Loss '
             '&lt;Q1&gt;</dc:title><dc:creator>Smith &amp; Sons</dc:creator></cp:coreProperties>' % (CP, DC), ''),
    ('docx', '<cp:coreProperties xmlns:cp="%s" xmlns:dc="%s"><dc:title><![CDATA[Q&A <draft> notes]]></dc:title>'
             '<dc:creator>&#x41F;&#1077;&#x442;&#x440;</dc:creator></cp:coreProperties>' % (CP, DC), ''),
    ('docx', '<cp:coreProperties xmlns:cp="%s" xmlns:dc="%s"><!-- <dc:title>Wrong</dc:title> -->'
             '<dc:title>Right</dc:title></cp:coreProperties>' % (CP, DC), ''),
    ('docx', '<cp:coreProperties xmlns:cp="%s" xmlns:dc="%s"><dc:subject><![CDATA[<dc:title>Wrong</dc:title>]]>'
             '</dc:subject><dc:title>Right</dc:title></cp:coreProperties>' % (CP, DC), ''),
    ('docx', '<?xml version="1.0"?><!DOCTYPE cp:coreProperties [<!-- <dc:title>Wrong</dc:title> -->]>'
             '<?pi <dc:title>Wrong</dc:title>?><cp:coreProperties xmlns:cp="%s" xmlns:dc="%s"><dc:title>A<!-- x -->B'
             '<?pi y?>C</dc:title><cp:revision>1<!-- 0 -->2</cp:revision></cp:coreProperties>' % (CP, DC), ''),
    ('docx', '', '<Properties xmlns="%s"><Application>Writer &amp; Co</Application><Pages>&#51;</Pages>'
                 '<TotalTime><![CDATA[12]]></TotalTime></Properties>' % APP),
    ('odt', '<office:document-meta xmlns:office="%s" xmlns:meta="%s" xmlns:dc="%s"><office:meta>'
            '<dc:title>Quarterly Profit &amp; Loss</dc:title><meta:document-statistic meta:page-count="&#52;" '
            'meta:word-count="\t12\n"/></office:meta></office:document-meta>' % (OFFICE, META, DC), ''),
    ('odt', '<office:document-meta xmlns:office="%s" xmlns:meta="%s" xmlns:dc="%s"><office:meta>'
            '<dc:title xml:lang="a&gt;b">Line\r\nbreak &#13;kept</dc:title><dc:creator a="x>y">Gt &gt; '
            'inside</dc:creator></office:meta></office:document-meta>' % (OFFICE, META, DC), ''),
]


# --- Running -------------------------------------------------------------------------

def run_driver(driver, records):
    data = bytearray()
    for record in records:
        kind, parts = record[0], [p.encode('utf-8') for p in record[1:]]
        data += ('%s %s\n' % (kind, ' '.join(str(len(p)) for p in parts))).encode('ascii')
        for p in parts:
            data += p
    out = subprocess.run([driver], input=bytes(data), capture_output=True, check=True).stdout
    return [json.loads(line) for line in out.decode('utf-8', 'surrogateescape').splitlines()]


def compare(records, references, answers, show, label):
    differences = collections.Counter()
    examples = collections.defaultdict(list)
    differing = 0
    for record, reference, answer in zip(records, references, answers):
        bad = [key for key, value in reference.items() if answer.get(key) != value]
        if bad:
            differing += 1
        for key in bad:
            differences[key] += 1
            if len(examples[key]) < show:
                examples[key].append((record[1:], reference[key], answer.get(key)))
    print('%s: %d inputs, %d differ' % (label, len(records), differing))
    for key, count in differences.most_common():
        print('  %s: %d' % (key, count))
        for inputs, expected, got in examples[key]:
            print('    input:    %r' % ((inputs if len(inputs) > 1 else inputs[0]),))
            print('    expected: %r' % (expected,))
            print('    got:      %r' % (got,))
    return differing


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('driver')
    parser.add_argument('--html', type=int, default=20000)
    parser.add_argument('--foreign', type=int, default=20000, help='pages with templates, SVG and MathML')
    parser.add_argument('--xml', type=int, default=5000)
    parser.add_argument('--seed', type=int, default=62)
    parser.add_argument('--show', type=int, default=5)
    parser.add_argument('--write-tables')
    parser.add_argument('--table-random', type=int, default=40, help='random inputs of each kind in the tables')
    args = parser.parse_args()
    r = random.Random(args.seed)

    pages = [('html', page) for page in HTML_CASES] + [('html', html_page(r)) for _ in range(args.html)]
    page_references = [html_reference(p[1]) for p in pages]
    page_answers = run_driver(args.driver, pages)
    failed = compare(pages, page_references, page_answers, args.show, 'HTML pages')

    # Their own random numbers, so that the pages above stay as they were.
    rf = random.Random(args.seed + 1)
    foreign = [('html', page) for page in FOREIGN_CASES] + [('html', foreign_page(rf)) for _ in range(args.foreign)]
    by_html5lib, by_parse5 = html_references([p[1] for p in foreign])
    foreign_answers = run_driver(args.driver, foreign)
    with_template = [i for i, p in enumerate(foreign) if 'template' in p[1].lower() and by_html5lib[i] is not None]
    without = [i for i, p in enumerate(foreign) if 'template' not in p[1].lower() and by_html5lib[i] is not None]
    print('Pages with templates, SVG and MathML: %d, %d of them with a template, %d that html5lib fails on' % (
        len(foreign), len(with_template), sum(answer is None for answer in by_html5lib)))
    print('  html5lib and parse5 differ on %d pages without a template, %d with one' % (
        sum(by_html5lib[i] != by_parse5[i] for i in without), sum(by_html5lib[i] != by_parse5[i] for i in with_template)))
    failed += compare([foreign[i] for i in without], [by_html5lib[i] for i in without],
                      [foreign_answers[i] for i in without], args.show, 'Without a template, against html5lib')
    failed += compare(foreign, by_parse5, foreign_answers, args.show, 'All of them, against parse5')
    compare([foreign[i] for i in with_template], [by_html5lib[i] for i in with_template],
            [foreign_answers[i] for i in with_template], 0, 'With a template, against html5lib (not counted)')

    parts = list(XML_CASES)
    for k in range(args.xml):
        kind = k % 3
        parts.append(('docx', core_xml(r), '') if kind == 0 else ('docx', '', app_xml(r)) if kind == 1 else
                     ('odt', meta_xml(r)))
    checked, part_references, refused = [], [], 0
    for part in parts:
        try:
            reference = docx_reference(part[1], part[2]) if part[0] == 'docx' else odt_reference(part[1])
        except ET.ParseError:
            refused += 1
            continue
        checked.append(part)
        part_references.append(reference)
    print('XML parts: %d generated, %d refused by xml.etree and not compared' % (len(parts), refused))
    part_answers = run_driver(args.driver, checked)
    failed += compare(checked, part_references, part_answers, args.show, 'XML parts')

    if args.write_tables:
        n = len(HTML_CASES) + args.table_random
        with open(os.path.join(args.write_tables, 'html-pages.jsonl'), 'w', encoding='ascii') as out:
            for page, reference in zip(pages[:n], page_references[:n]):
                out.write(json.dumps({'page': page[1], **reference}, ensure_ascii=True) + '\n')
            # parse5's answers, which are html5lib's but for templates.
            for page, reference in zip(foreign[:len(FOREIGN_CASES) + args.table_random],
                                       by_parse5[:len(FOREIGN_CASES) + args.table_random]):
                out.write(json.dumps({'page': page[1], **reference}, ensure_ascii=True) + '\n')
        n = len(XML_CASES) + args.table_random
        with open(os.path.join(args.write_tables, 'xml-parts.jsonl'), 'w', encoding='ascii') as out:
            for part, reference in zip(checked[:n], part_references[:n]):
                member = {'kind': part[0], 'core': part[1], 'app': part[2]} if part[0] == 'docx' else \
                    {'kind': 'odt', 'meta': part[1]}
                out.write(json.dumps({**member, **reference}, ensure_ascii=True) + '\n')
    return 1 if failed else 0


sys.exit(main())
