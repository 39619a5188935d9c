// The title and author of HTML pages as parse5 (Debian's node-parse5)
// builds them, for tools/compare_document_texts.py: the text of the first
// HTML title element of the document and the content of the last author
// meta (dc.creator while there is none), as the document reader picks them.
// parse5 keeps a template's contents in a fragment of their own, outside
// the document, as the HTML standard does; SVG and MathML elements are in
// their own namespaces.
//
// Reads one JSON string (a page) a line, writes one JSON array [title,
// author] a line. Run with NODE_PATH=/usr/share/nodejs.
'use strict';
const parse5 = require('parse5');
const readline = require('readline');

const HTML = 'http://www.w3.org/1999/xhtml';
const TRIM = /^[\x00-\x20]+|[\x00-\x20]+$/g;

function pageTexts(page) {
    // Scripting off, as html5lib parses: noscript holds markup.
    const documentNode = parse5.parse(page, {scriptingEnabled: false});
    let title = null;
    let author = '';
    // Document order over the child nodes: a template's contents are not
    // among them.
    const stack = [documentNode];
    while (stack.length > 0) {
        const node = stack.pop();
        if (node.namespaceURI === HTML && node.tagName === 'title' && title === null)
            title = node.childNodes.filter((c) => c.nodeName === '#text').map((c) => c.value).join('');
        if (node.namespaceURI === HTML && node.tagName === 'meta') {
            const attributes = {};
            for (const a of node.attrs)
                if (!(a.name in attributes))
                    attributes[a.name] = a.value;
            const name = (attributes.name || '').replace(/[A-Z]/g, (c) => c.toLowerCase());
            const content = attributes.content || '';
            if (name !== '' && content !== '') {
                if (name === 'author')
                    author = content;
                else if (name === 'dc.creator' && author === '')
                    author = content;
            }
        }
        const children = node.childNodes || [];
        for (let k = children.length - 1; k >= 0; --k)
            stack.push(children[k]);
    }
    return [title === null ? '' : title.replace(TRIM, ''), author];
}

const lines = readline.createInterface({input: process.stdin});
lines.on('line', (line) => process.stdout.write(JSON.stringify(pageTexts(JSON.parse(line))) + '\n'));
