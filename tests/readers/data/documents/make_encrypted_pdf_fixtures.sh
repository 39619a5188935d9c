#!/usr/bin/env bash
# Makes the encrypted PDFs of encrypted/ and the answers of independent tools.
# Run by hand (needs ghostscript, qpdf, poppler-utils); the outputs are
# committed. The source: four blank pages from Ghostscript's pdfwrite. Each
# copy is encrypted by qpdf with an empty user password:
#   objstm-aes256.pdf  --object-streams=generate --encrypt "" owner 256: the
#                      page tree sits in an encrypted object stream
#   objstm-rc4-40.pdf  the same with 40-bit RC4
#   plain-aes256.pdf   --object-streams=disable --encrypt "" owner 256: every
#                      object stands on its own
#   <name>.pdfinfo     pdfinfo's answer
#   <name>.qpdf        qpdf --show-npages, then whether the page tree's root
#                      (qpdf --show-xref of the /Pages object) is compressed
set -euo pipefail
cd "$(dirname "$0")/encrypted"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/four-pages.pdf" -c "showpage showpage showpage showpage"
qpdf --static-id --object-streams=generate --encrypt "" owner 256 -- "$work/four-pages.pdf" objstm-aes256.pdf
qpdf --static-id --object-streams=generate --allow-weak-crypto --encrypt "" owner 40 -- \
  "$work/four-pages.pdf" objstm-rc4-40.pdf
qpdf --static-id --object-streams=disable --encrypt "" owner 256 -- "$work/four-pages.pdf" plain-aes256.pdf
for f in objstm-aes256.pdf objstm-rc4-40.pdf plain-aes256.pdf; do
  qpdf --check "$f" >/dev/null
  pdfinfo "$f" >"$f.pdfinfo"
  pages=$(qpdf --show-object=1 "$f" | sed -n 's|.*/Pages \([0-9]*\) 0 R.*|\1|p')
  {
    echo "pages=$(qpdf --show-npages "$f")"
    echo "pages-root=$(qpdf --show-xref "$f" | grep "^$pages/0:")"
  } >"$f.qpdf"
done
