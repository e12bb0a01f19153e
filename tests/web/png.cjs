// SPDX-License-Identifier: GPL-2.0-or-later
// png.cjs - decodes 8-bit PNG files (grey, grey and alpha, RGB, RGBA,
// palette) with node's zlib into RGBA bytes: for the browser cases, and as a
// --pre-js for the wasm tests' reader of golden files (png_file_node.cpp).
var vantrelDecodePng = function(bytes) {
  var zlib = require('zlib');
  var buf = Buffer.from(bytes);
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  var pos = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null, alpha = null, idat = [];
  while (pos < buf.length) {
    var len = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    var data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
      interlace = data[12];
    } else if (kind === 'PLTE') {
      palette = data;
    } else if (kind === 'tRNS') {
      alpha = data;
    } else if (kind === 'IDAT') {
      idat.push(data);
    } else if (kind === 'IEND') {
      break;
    }
    pos += 12 + len;
  }
  if (depth !== 8 || interlace !== 0) throw new Error('only 8-bit PNG files without interlace are read');
  var channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[type];
  if (!channels) throw new Error('PNG colour type ' + type);
  var raw = zlib.inflateSync(Buffer.concat(idat));
  var stride = width * channels, rows = Buffer.alloc(stride * height);
  for (var y = 0; y < height; ++y) {
    var filter = raw[y * (stride + 1)], src = y * (stride + 1) + 1, dst = y * stride;
    for (var x = 0; x < stride; ++x) {
      var a = x >= channels ? rows[dst + x - channels] : 0;
      var b = y > 0 ? rows[dst + x - stride] : 0;
      var c = x >= channels && y > 0 ? rows[dst + x - channels - stride] : 0;
      var v = raw[src + x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        var p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[dst + x] = v & 255;
    }
  }
  var rgba = new Uint8Array(width * height * 4);
  for (var i = 0; i < width * height; ++i) {
    var s = i * channels, o = i * 4;
    if (type === 3) {
      var k = rows[s];
      rgba[o] = palette[3 * k];
      rgba[o + 1] = palette[3 * k + 1];
      rgba[o + 2] = palette[3 * k + 2];
      rgba[o + 3] = alpha && k < alpha.length ? alpha[k] : 255;
    } else if (channels <= 2) {
      rgba[o] = rgba[o + 1] = rgba[o + 2] = rows[s];
      rgba[o + 3] = channels === 2 ? rows[s + 1] : 255;
    } else {
      rgba[o] = rows[s];
      rgba[o + 1] = rows[s + 1];
      rgba[o + 2] = rows[s + 2];
      rgba[o + 3] = channels === 4 ? rows[s + 3] : 255;
    }
  }
  return {width: width, height: height, rgba: rgba};
};
if (typeof Module === 'undefined') module.exports = vantrelDecodePng;
