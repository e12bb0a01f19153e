// SPDX-License-Identifier: GPL-2.0-or-later
// minify.mjs - one of the page's scripts as the page ships it: IN made small
// by terser (the version web/package.json pins) into OUT, and its source map
// into MAP, which the page does not name: the shipped file ends with its code.
// Each file is written only when it changes.
// Top-level names stay (the page's scripts call each other by them) and so do
// the quotes (the service worker's sums stay as stamp.cmake wrote them).
//   node minify.mjs IN OUT MAP
import fs from 'node:fs';
import path from 'node:path';
import {minify} from 'terser';

const [input, output, map] = process.argv.slice(2);
const name = path.basename(output);
const result = await minify({[name]: fs.readFileSync(input, 'utf8')}, {
    ecma: 2020,
    compress: {passes: 2},
    mangle: true,
    format: {quote_style: 3},
    sourceMap: {filename: name, url: undefined, includeSources: true},
});
for (const [file, text] of [[output, result.code], [map, /** @type {string} */ (result.map)]])
    if (!fs.existsSync(file) || fs.readFileSync(file, 'utf8') !== text) fs.writeFileSync(file, text);
