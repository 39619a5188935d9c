#!/usr/bin/python3
"""Writes the pages of html-charset/ (pages in the character set they declare,
or with a byte-order mark) and what html5lib, which decodes as browsers do,
reads from them.

Run by hand (needs python3-html5lib); the outputs are committed.
  <name>.html5lib  encoding= (the one html5lib decoded with), title= and one
      line per meta entry the document reader knows
"""
import os

import html5lib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "html-charset")
KNOWN = ("author", "keywords", "description")


def page(values):
    return ('<!DOCTYPE html>\n<html><head>%s\n<title>%s</title>\n'
                  '<meta name="author" content="%s">\n<meta name="description" content="%s">\n'
                  '</head><body><p>%s</p></body></html>\n') % values


PAGES = {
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


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, (values, codec, *bom) in PAGES.items():
        data = (bom[0] if bom else b"") + page(values).encode(codec)
        path = os.path.join(HERE, name)
        with open(path, "wb") as out:
            out.write(data)
        parser = html5lib.HTMLParser(namespaceHTMLElements=False)
        doc = parser.parse(data)
        lines = ["encoding=" + parser.documentEncoding, "title=" + (doc.find(".//title").text or "").strip()]
        for meta in doc.iter("meta"):
            key = (meta.get("name") or "").lower()
            if key in KNOWN:
                lines.append(key + "=" + meta.get("content"))
        with open(path + ".html5lib", "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")


main()
