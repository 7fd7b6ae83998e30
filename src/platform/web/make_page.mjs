// Completes a page folder after the game is linked into it: copies the page's
// own files, draws the fish as the icons an installed page shows, and writes
// the service worker with the version of exactly these files, so that a
// browser that kept an older copy replaces it whole.
//
//   node make_page.mjs SOURCE_FOLDER PAGE_FOLDER
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [source, folder] = process.argv.slice(2);
const COPIED = ['index.html', 'page.js', 'favicon.svg', 'manifest.webmanifest'];
const ICONS = [
  {name: 'icon-192.png', size: 192, fill: 1},
  {name: 'icon-512.png', size: 512, fill: 1},
  // A maskable icon may be cut to a circle: the fish keeps to its middle.
  {name: 'icon-maskable-512.png', size: 512, fill: 0.7},
];
const GAME = ['tallowmere.js', 'tallowmere.wasm'];

const AQUA = [0x04, 0x7b, 0x7d];
const WHITE = [0xff, 0xff, 0xff];

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(bytes))) {
    return;
  }
  fs.writeFileSync(file, bytes);
}

// The favicon's fish on a 32-unit square: a body between two curves, a tail,
// and an eye in the aqua.
function fishAt(x, y) {
  const eye = (x - 10) ** 2 + (y - 14) ** 2 <= 1.6 ** 2;
  const body = ((x - 13.5) / 9.5) ** 2 + ((y - 16) / 6) ** 2 <= 1;
  const tail = x >= 23 && x <= 29 && Math.abs(y - 16) <= (x - 23);
  return (body || tail) && !eye;
}

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An RGB picture of the fish, each pixel sampled four by four so its edges
// are smooth.
function drawIcon(size, fill) {
  const SAMPLES = 4;
  const rows = [];
  for (let y = 0; y < size; ++y) {
    const row = Buffer.alloc(1 + size * 3);
    for (let x = 0; x < size; ++x) {
      let inside = 0;
      for (let sy = 0; sy < SAMPLES; ++sy) {
        for (let sx = 0; sx < SAMPLES; ++sx) {
          const u = ((x + (sx + 0.5) / SAMPLES) / size - 0.5) * 32 / fill + 16;
          const v = ((y + (sy + 0.5) / SAMPLES) / size - 0.5) * 32 / fill + 16;
          inside += fishAt(u, v) ? 1 : 0;
        }
      }
      const share = inside / (SAMPLES * SAMPLES);
      for (let c = 0; c < 3; ++c) {
        row[1 + x * 3 + c] = Math.round(AQUA[c] + (WHITE[c] - AQUA[c]) * share);
      }
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), {level: 9})),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The page's own text as it is sent: its notes to whoever reads the source,
// and the indents that lay it out, stay in the source. Only whole lines of
// comment go, and the scripts have no text that spans lines, so no string
// is touched.
function shrink(name, text) {
  if (name.endsWith('.html')) {
    text = text.replace(/<!--[\s\S]*?-->/g, '').replace(/\/\*[\s\S]*?\*\//g, '');
  } else if (!name.endsWith('.js')) {
    return text;
  }
  return text.split('\n')
      .map((line) => line.trim())
      .filter((line) => line !== '' && !line.startsWith('//'))
      .join('\n') + '\n';
}

fs.mkdirSync(folder, {recursive: true});
for (const name of COPIED) {
  writeIfChanged(path.join(folder, name), shrink(name, fs.readFileSync(path.join(source, name), 'utf8')));
}
for (const icon of ICONS) {
  writeIfChanged(path.join(folder, icon.name), drawIcon(icon.size, icon.fill));
}

const kept = [...COPIED, ...ICONS.map((icon) => icon.name), ...GAME];
const digest = crypto.createHash('sha256');
for (const name of kept) {
  digest.update(name);
  digest.update(fs.readFileSync(path.join(folder, name)));
}
const worker = shrink('sw.js', fs.readFileSync(path.join(source, 'sw.js'), 'utf8'))
    .replace('@VERSION@', digest.digest('hex').slice(0, 16))
    .replace('@FILES@', JSON.stringify(['./', ...kept]));
writeIfChanged(path.join(folder, 'sw.js'), worker);
