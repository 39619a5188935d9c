#!/usr/bin/env bash
# Makes the page-count fixtures and the answers of independent tools. Run by
# hand (needs LibreOffice Writer, exiftool, poppler-utils); the outputs are
# committed.
#   two-pages.odt   LibreOffice from a flat ODT with a page break: records
#                   meta:page-count 2
#   two-pages.docx  LibreOffice from two-pages.odt: app.xml <Pages>2
#   two-pages.pdf   LibreOffice from the flat ODT: 2 pages
#   no-pages.docx   LibreOffice from the flat ODT, never laid out: app.xml
#                   without <Pages>
#   two-pages.rtf   LibreOffice: its RTF records no \nofpages
#   two-pages.doc   LibreOffice: DOC, whose properties are not read
#   nofpages.rtf    by hand, as word processors record it: \nofpages3
#   *.exiftool.json exiftool -j; *.pdfinfo pdfinfo
set -euo pipefail
cd "$(dirname "$0")/page-counts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/two-pages.fodt" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:dc="http://purl.org/dc/elements/1.1/"
  xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:meta><dc:title>Two Pages</dc:title><meta:initial-creator>Pat Writer</meta:initial-creator><dc:creator>Pat Writer</dc:creator></office:meta>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>First page.</text:p>
  <text:p text:style-name="P1">Second page.</text:p>
 </office:text></office:body>
</office:document>
XML
convert() { # format source outdir
  soffice -env:UserInstallation=file://"$work/profile" --headless --convert-to "$1" --outdir "$3" "$2" >/dev/null 2>&1
}
for fmt in odt pdf rtf doc; do
  convert "$fmt" "$work/two-pages.fodt" .
done
convert docx "$work/two-pages.fodt" "$work"
mv "$work/two-pages.docx" no-pages.docx
convert docx two-pages.odt .
printf '{\\rtf1\\ansi{\\info{\\title Three Pages}{\\author Pat Writer}{\\nofpages3}}\\pard Three pages, as recorded.\\par}\n' >nofpages.rtf
for f in two-pages.odt two-pages.docx no-pages.docx two-pages.rtf two-pages.doc nofpages.rtf; do
  exiftool -j "$f" >"$f.exiftool.json"
done
pdfinfo two-pages.pdf >two-pages.pdf.pdfinfo
