#!/usr/bin/python3
"""Writes the document properties of namespaces/ with Python's xml.etree,
which picks its own prefixes ("ns0:", "ns1:" ...) unless told others, and
what independent readers take from them.

  etree-prefixes.docx      ampersand.docx with docProps/core.xml and app.xml
                           written by etree with its own prefixes
  default-namespace.docx   the same, core properties in the default namespace
                           and the extended properties under "d:"
  etree-prefixes.odt       report.odt with meta.xml written by etree with its
                           own prefixes, statistics included
  default-namespace.odt    the same, Dublin Core as the default namespace and
                           ODF's meta under "m:"

Answers beside each file: <f>.exiftool.json (exiftool -j) and
<f>.python-docx or <f>.odfpy (key=value as those libraries read them).
Run by hand (needs python3-docx, python3-odf, libimage-exiftool-perl); the
outputs are committed.
"""
import os
import subprocess
import xml.etree.ElementTree as ET
import zipfile

ROOT = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(ROOT, "namespaces")
CP = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"
DC = "http://purl.org/dc/elements/1.1/"
DCTERMS = "http://purl.org/dc/terms/"
XSI = "http://www.w3.org/2001/XMLSchema-instance"
APP = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
META = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"


def q(ns, name):
    return "{%s}%s" % (ns, name)


def serialize(root, prefixes):
    # etree keeps registered prefixes process-wide: register, write, forget.
    saved = dict(ET._namespace_map)
    # etree knows "dc" of its own; without it Dublin Core gets "nsN:" too.
    for uri in (CP, DC, DCTERMS, XSI, APP, OFFICE, META):
        ET._namespace_map.pop(uri, None)
    for prefix, uri in prefixes.items():
        ET.register_namespace(prefix, uri)
    try:
        return ET.tostring(root, encoding="UTF-8", xml_declaration=True)
    finally:
        ET._namespace_map.clear()
        ET._namespace_map.update(saved)


def core_xml(prefixes):
    root = ET.Element(q(CP, "coreProperties"))
    for ns, name, value in ((DC, "title", "Namespaced Title"), (DC, "creator", "Nina Prefix"),
                            (DC, "subject", "Prefix choice"), (DC, "description", "Written by etree"),
                            (CP, "keywords", "xml, namespaces"), (CP, "revision", "7"),
                            (CP, "lastPrinted", "2026-03-01T10:00:00Z")):
        ET.SubElement(root, q(ns, name)).text = value
    for name, value in (("created", "2026-01-02T03:04:05Z"), ("modified", "2026-02-03T04:05:06Z")):
        ET.SubElement(root, q(DCTERMS, name), {q(XSI, "type"): "dcterms:W3CDTF"}).text = value
    return serialize(root, prefixes)


def app_xml(prefixes):
    root = ET.Element(q(APP, "Properties"))
    for name, value in (("Application", "Etree Writer"), ("Pages", "3"), ("Words", "120"),
                        ("Characters", "640"), ("CharactersWithSpaces", "760"), ("Paragraphs", "9"),
                        ("TotalTime", "12")):
        ET.SubElement(root, q(APP, name)).text = value
    return serialize(root, prefixes)


def meta_xml(prefixes):
    root = ET.Element(q(OFFICE, "document-meta"), {q(OFFICE, "version"): "1.2"})
    meta = ET.SubElement(root, q(OFFICE, "meta"))
    for ns, name, value in ((DC, "title", "Namespaced Title"), (DC, "creator", "Nina Prefix"),
                            (DC, "subject", "Prefix choice"), (DC, "description", "Written by etree"),
                            (META, "keyword", "namespaces"), (META, "generator", "Etree Writer"),
                            (META, "editing-cycles", "5"), (META, "creation-date", "2026-01-02T03:04:05"),
                            (DC, "date", "2026-02-03T04:05:06")):
        ET.SubElement(meta, q(ns, name)).text = value
    ET.SubElement(meta, q(META, "document-statistic"), {
        q(META, "page-count"): "3", q(META, "paragraph-count"): "9", q(META, "word-count"): "120",
        q(META, "character-count"): "760", q(META, "non-whitespace-character-count"): "640"})
    return serialize(root, prefixes)


def replace_members(source, target, members):
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, "w") as out:
        for info in src.infolist():
            data = members.get(info.filename, src.read(info.filename))
            out.writestr(info, data, compress_type=info.compress_type)


def answers(path, lines):
    with open(path + ".exiftool.json", "wb") as out:
        out.write(subprocess.run(["exiftool", "-j", os.path.relpath(path, ROOT)], cwd=ROOT, check=True,
                                 capture_output=True).stdout)
    suffix = ".python-docx" if path.endswith(".docx") else ".odfpy"
    with open(path + suffix, "w", encoding="utf-8") as out:
        out.write("".join("%s=%s\n" % kv for kv in lines))


def docx_answers(path):
    import docx
    p = docx.Document(path).core_properties
    return [("title", p.title), ("author", p.author), ("subject", p.subject), ("description", p.comments),
            ("keywords", p.keywords), ("revision", p.revision)]


def odf_answers(path):
    from odf import opendocument
    from odf.namespaces import DCNS, METANS
    meta = opendocument.load(path).meta
    values = []
    for ns, name, key in ((DCNS, "title", "title"), (DCNS, "creator", "author"), (DCNS, "subject", "subject"),
                          (DCNS, "description", "description"), (METANS, "keyword", "keywords"),
                          (METANS, "generator", "generator"), (METANS, "editing-cycles", "revision")):
        for element in meta.childNodes:
            if element.qname == (ns, name):
                values.append((key, str(element)))
    for element in meta.childNodes:
        if element.qname == (METANS, "document-statistic"):
            for attr in ("page-count", "paragraph-count", "word-count", "character-count",
                         "non-whitespace-character-count"):
                values.append((attr, element.attributes[(METANS, attr)]))
    return values


def main():
    os.makedirs(OUT, exist_ok=True)
    docx_source = os.path.join(ROOT, "ampersand.docx")
    odt_source = os.path.join(ROOT, "report.odt")
    for name, core_prefixes, app_prefixes in (
            ("etree-prefixes.docx", {}, {}),
            ("default-namespace.docx", {"": DC, "cp": CP, "dcterms": DCTERMS, "xsi": XSI}, {"d": APP})):
        path = os.path.join(OUT, name)
        replace_members(docx_source, path, {"docProps/core.xml": core_xml(core_prefixes),
                                            "docProps/app.xml": app_xml(app_prefixes)})
        answers(path, docx_answers(path))
    for name, prefixes in (("etree-prefixes.odt", {}), ("default-namespace.odt", {"": DC, "m": META})):
        path = os.path.join(OUT, name)
        replace_members(odt_source, path, {"meta.xml": meta_xml(prefixes)})
        answers(path, odf_answers(path))


main()
