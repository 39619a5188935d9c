#!/usr/bin/python3
"""Writes the pages of html-case/ (tag, attribute and meta names in upper and
mixed case) and what html5lib reads from them.

Run by hand (needs python3-html5lib); the outputs are committed.
  <name>.html5lib  title= and one line per meta entry the document reader
      knows (names compared without case, as HTML compares them)
"""
import os

import html5lib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "html-case")
PAGES = {
    "upper-case.html": b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">\r\n<HTML>\r\n<HEAD>\r\n'
                       b'<TITLE>Annual Report 2026</TITLE>\r\n<META NAME="Author" CONTENT="Jane ROE">\r\n'
                       b'<Meta Name="KEYWORDS" Content="Sales, Figures">\r\n'
                       b'<META NAME="Description" CONTENT="Yearly Numbers">\r\n'
                       b'<META NAME="Application-Name" CONTENT="Hand Made">\r\n</HEAD>\r\n'
                       b'<BODY><P>Text</P></BODY>\r\n</HTML>\r\n',
    "mixed-case.html": b'<html><head><Title>Mixed Case</tITLE><meta name="DC.Creator" content="Dc Person">'
                       b'<meta name="last-modified" content="2026-12-14"></head><body></body></html>\n',
}
KNOWN = ("author", "dc.creator", "keywords", "description", "application-name", "last-modified")


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, data in PAGES.items():
        path = os.path.join(HERE, name)
        with open(path, "wb") as out:
            out.write(data)
        doc = html5lib.parse(data, namespaceHTMLElements=False)
        lines = ["title=" + (doc.find(".//title").text or "").strip()]
        for meta in doc.iter("meta"):
            key = (meta.get("name") or "").lower()
            if key in KNOWN:
                lines.append(key + "=" + meta.get("content"))
        with open(path + ".html5lib", "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")


main()
