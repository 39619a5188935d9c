"""Reads the list's CSV and HTML outputs back with independent parsers.

Called by FileListExportTextTest with a folder holding expected.json (every
text hex-encoded, so bytes that are not UTF-8 arrive exactly), manifest.json
and the output files. Exit 0 when every file gives back exactly the expected
cells, 77 when html5lib is missing, 1 on the first difference.
"""
import csv
import io
import json
import sys
import urllib.parse

try:
    import html5lib
except ImportError:
    print("python3-html5lib is not installed")
    sys.exit(77)

folder = sys.argv[1]


def unhex(value):
    if isinstance(value, list):
        return [unhex(v) for v in value]
    return bytes.fromhex(value)


def fail(message):
    print(message)
    sys.exit(1)


expected = json.load(open(folder + "/expected.json"))
manifest = json.load(open(folder + "/manifest.json"))
captions = unhex(expected["captions"])
rows = unhex(expected["rows"])
groups = [{k: unhex(v) for k, v in g.items()} for g in expected["groups"]]


def as_text(data, errors):
    return data.decode("utf-8", errors)


# --- CSV: every variant reads back into the cell table, bytes kept by surrogateescape.
for variant in manifest["csv"]:
    data = open(folder + "/" + variant["file"], "rb").read()
    reader = csv.reader(io.StringIO(as_text(data, "surrogateescape"), newline=""),
                        delimiter=variant["separator"], quotechar=variant["enclosure"], strict=True)
    got = [[cell.encode("utf-8", "surrogateescape") for cell in record] for record in reader]
    want = [captions]
    if variant["grouped"]:
        for group in groups:
            want += [[], [group["caption"]]] + group["rows"]
    else:
        want += rows
    if got != want:
        fail("%s reads back as %r, expected %r" % (variant["file"], got, want))


# --- HTML: html5lib's tree holds exactly the tables, texts and links written.
NS = "{http://www.w3.org/1999/xhtml}"
ALLOWED = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "table", "tbody", "tr", "td", "p", "a"}


def parsed(data):
    """What the parser makes of a text: U+FFFD for bad bytes, LF for CR LF and CR."""
    text = as_text(data, "replace")
    return text.replace("\r\n", "\n").replace("\r", "\n")


def text_of(element):
    return "".join(element.itertext())


def check_table(name, table, want_rows, want_paths):
    got_rows = [[text_of(td) for td in tr.iter(NS + "td")] for tr in table.iter(NS + "tr")]
    want = [[parsed(cell) for cell in row] for row in want_rows]
    if got_rows != want:
        fail("%s: table %r, expected %r" % (name, got_rows, want))
    links = [a.get("href") for a in table.iter(NS + "a")]
    got_paths = [urllib.parse.unquote_to_bytes(link[len("file://"):]) for link in links
                 if link.startswith("file:///")]
    if len(got_paths) != len(links) or got_paths != want_paths:
        fail("%s: links %r, expected paths %r" % (name, links, want_paths))


for page in manifest["html"]:
    name = page["file"]
    data = open(folder + "/" + name, "rb").read()
    document = html5lib.parse(as_text(data, "replace"), namespaceHTMLElements=True)
    tags = {element.tag[len(NS):] for element in document.iter() if isinstance(element.tag, str)}
    if not tags <= ALLOWED:
        fail("%s: elements the page did not write: %s" % (name, sorted(tags - ALLOWED)))
    title = document.find(".//" + NS + "title")
    if title is None or title.text != parsed(unhex(expected["filelist"])):
        fail("%s: title %r" % (name, None if title is None else title.text))
    h1 = [text_of(h) for h in document.iter(NS + "h1")]
    if h1 != [parsed(unhex(expected["title"]))]:
        fail("%s: main heading %r" % (name, h1))
    tables = list(document.iter(NS + "table"))
    paragraphs = [text_of(p) for p in document.iter(NS + "p")]
    if page["grouped"]:
        h2 = [text_of(h) for h in document.iter(NS + "h2")]
        if h2 != [parsed(g["caption"]) for g in groups]:
            fail("%s: group headings %r" % (name, h2))
        if len(tables) != len(groups):
            fail("%s: %d tables for %d groups" % (name, len(tables), len(groups)))
        for table, group in zip(tables, groups):
            check_table(name, table, [captions] + group["rows"], group["paths"])
        want_paragraphs = [parsed(g["summary"]) for g in groups]
    else:
        if len(tables) != 1:
            fail("%s: %d tables" % (name, len(tables)))
        check_table(name, tables[0], [captions] + rows, unhex(expected["paths"]))
        want_paragraphs = []
    want_paragraphs.append(parsed(unhex(expected["summary"])))
    if paragraphs != want_paragraphs:
        fail("%s: summaries %r, expected %r" % (name, paragraphs, want_paragraphs))

print("checked %d CSV and %d HTML files" % (len(manifest["csv"]), len(manifest["html"])))
