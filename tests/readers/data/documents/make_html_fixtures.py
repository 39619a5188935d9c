#!/usr/bin/python3
"""Writes the pages of html-case/ (tag, attribute and meta names in upper and
mixed case), of html-charset/ (pages in the character set they declare,
or with a byte-order mark) and of html-raw-text/ (markup inside script and
style), and what html5lib, which decodes as browsers do, reads from them.

Run by hand (needs python3-html5lib); the outputs are committed.
  <name>.html5lib  title= and one line per meta entry the document reader
      knows (names compared without case, as HTML compares them); for
      html-charset/ first encoding= (the one html5lib decoded with)
"""
import os

import html5lib

ROOT = os.path.dirname(os.path.abspath(__file__))
CASE_PAGES = {
    "upper-case.html": b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">\r\n<HTML>\r\n<HEAD>\r\n'
                       b'<TITLE>Annual Report 2026</TITLE>\r\n<META NAME="Author" CONTENT="Jane ROE">\r\n'
                       b'<Meta Name="KEYWORDS" Content="Sales, Figures">\r\n'
                       b'<META NAME="Description" CONTENT="Yearly Numbers">\r\n'
                       b'<META NAME="Application-Name" CONTENT="Hand Made">\r\n</HEAD>\r\n'
                       b'<BODY><P>Text</P></BODY>\r\n</HTML>\r\n',
    "mixed-case.html": b'<html><head><Title>Mixed Case</tITLE><meta name="DC.Creator" content="Dc Person">'
                       b'<meta name="last-modified" content="2026-12-14"></head><body></body></html>\n',
}
# A title or meta element written inside a script or style is text there.
RAW_TEXT_PAGES = {
    "title-in-script.html": b'<html><head><script>var t="<title>in script</title>";</script>'
                            b'<title>Real title</title></head><body></body></html>\n',
    "meta-in-style.html": b'<html><head><title>Styled page</title><meta name="author" content="Real author">'
                          b'<STYLE>/* <meta name="author" content="in style"> */</STYLE ></head>'
                          b'<body></body></html>\n',
}
KNOWN = ("author", "dc.creator", "keywords", "description", "application-name", "last-modified")


def page(values):
    return ('<!DOCTYPE html>\n<html><head>%s\n<title>%s</title>\n'
            '<meta name="author" content="%s">\n<meta name="description" content="%s">\n'
            '</head><body><p>%s</p></body></html>\n') % values


CHARSET_PAGES = {
    # The two forms of declaration.
    "meta-charset-1251.html": (
        ('<meta charset="windows-1251">', "Новости дня", "Иван Петров", "Главные новости", "Текст"), "cp1251"),
    "http-equiv-shift-jis.html": (
        ('<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">', "今日のニュース",
         "山田太郎", "日本語のページ", "本文"), "shift_jis"),
    # A label in capitals without quotes.
    "unquoted-koi8-r.html": (
        ("<META CHARSET=KOI8-R>", "Привет", "Автор", "Описание", "Текст"), "koi8_r"),
    # The declaration after 1024 bytes of style, still in the head.
    "late-declaration-1251.html": (
        ("<style>" + "p { margin: 0 }\n" * 80 + "</style>\n<meta charset=windows-1251>", "Поздно",
         "Автор", "Описание", "Текст"), "cp1251"),
    # A mark beats the declaration; a declaration inside a comment is none;
    # UTF-16 declared in a page of single bytes means UTF-8.
    "bom-beats-declaration.html": (
        ('<meta charset="windows-1251">', "Отметка", "Автор", "Описание", "Текст"), "utf-8", b"\xef\xbb\xbf"),
    "declaration-in-comment.html": (
        ('<!-- <meta charset="windows-1251"> -->', "Комментарий", "Автор", "Описание", "Текст"), "utf-8"),
    "declared-utf-16.html": (
        ('<meta charset="utf-16">', "Шестнадцать", "Автор", "Описание", "Текст"), "utf-8"),
}


def write(folder, name, data, with_encoding):
    path = os.path.join(ROOT, folder, name)
    with open(path, "wb") as out:
        out.write(data)
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    doc = parser.parse(data)
    lines = ["encoding=" + parser.documentEncoding] if with_encoding else []
    lines.append("title=" + (doc.find(".//title").text or "").strip())
    for meta in doc.iter("meta"):
        key = (meta.get("name") or "").lower()
        if key in KNOWN:
            lines.append(key + "=" + meta.get("content"))
    with open(path + ".html5lib", "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def main():
    for folder in ("html-case", "html-charset", "html-raw-text"):
        os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    for name, data in CASE_PAGES.items():
        write("html-case", name, data, False)
    for name, data in RAW_TEXT_PAGES.items():
        write("html-raw-text", name, data, False)
    for name, (values, codec, *bom) in CHARSET_PAGES.items():
        write("html-charset", name, (bom[0] if bom else b"") + page(values).encode(codec), True)


main()
