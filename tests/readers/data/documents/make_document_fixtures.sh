#!/usr/bin/env bash
# Makes the document fixtures and the expected values of independent tools.
# Run by hand (needs odfpy, python3-docx, LibreOffice Writer, qpdf, exiftool with
# poppler-utils, zip, libarchive-zip-perl); the outputs are committed.
#   report.odt            odfpy: title, author, subject, keywords, one paragraph
#   report.docx/.rtf/.pdf LibreOffice headless conversions of report.odt
#   ampersand.docx        python-docx, a title holding "&"
#   no-app.docx           ampersand.docx without docProps/app.xml (zip -d)
#   report-*.pdf          qpdf variants: object streams off/generated, --qdf, linearized
#   report-greek.pdf      exiftool -Title= update (UTF-16 string, incremental, /Prev)
#   *.pdfinfo, *.meta     pdfinfo and pdfinfo -meta; *.xref qpdf --show-xref;
#   *.exiftool.json       exiftool -j
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
from odf.opendocument import OpenDocumentText
from odf import dc, meta, text
doc = OpenDocumentText()
doc.meta.addElement(dc.Title(text="Quarterly Report"))
doc.meta.addElement(dc.Creator(text="Jane Roe"))
doc.meta.addElement(meta.InitialCreator(text="Jane Roe"))
doc.meta.addElement(dc.Subject(text="Sales figures"))
doc.meta.addElement(meta.Keyword(text="sales"))
doc.meta.addElement(meta.Keyword(text="report"))
doc.text.addElement(text.P(text="Figures for the third quarter."))
doc.save("report.odt")
import docx
d = docx.Document()
d.core_properties.title = "Profit & Loss"
d.core_properties.author = "John Doe"
d.add_paragraph("Text.")
d.save("ampersand.docx")
PY
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for fmt in docx rtf pdf; do
  soffice -env:UserInstallation=file://"$profile" --headless --convert-to "$fmt" --outdir . report.odt >/dev/null 2>&1
done
cp ampersand.docx no-app.docx
zip -q -d no-app.docx docProps/app.xml
qpdf --object-streams=disable report.pdf report-classic.pdf
qpdf --object-streams=generate report.pdf report-objstm.pdf
qpdf --qdf report.pdf report-qdf.pdf
qpdf --linearize report.pdf report-linear.pdf
cp report.pdf report-greek.pdf
exiftool -q -overwrite_original -Title='Ελληνικός τίτλος' report-greek.pdf
for f in report*.pdf; do
  pdfinfo "$f" > "$f.pdfinfo"
  pdfinfo -meta "$f" > "$f.meta" || true
  qpdf --show-xref "$f" > "$f.xref"
done
for f in report.odt report.docx report.rtf ampersand.docx no-app.docx; do
  exiftool -j "$f" > "$f.exiftool.json"
done
