// Draws the game's icons from the page's fish (src/platform/web/page/favicon.svg:
// a white fish on a deep aqua tile) and writes them where they ship:
//
//   data/icons/hicolor/SIZExSIZE/apps/tallowmere.png   the desktop's sizes
//   data/icons/tallowmere.ico                          the Windows program's icon
//   src/platform/web/page/icon-*.png                   the installed page's icons
//
// The desktop's scalable icon is favicon.svg itself. Each picture has a
// palette of the few colours the fish's smoothed edges need, and Debian's
// zopflipng then packs it as small as it goes: the page's icons are part of
// its first visit. Run again, and commit what it wrote, after a change to the
// fish:
//
//   node tools/make_icons.mjs
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const AQUA = [0x04, 0x7b, 0x7d];
const WHITE = [0xff, 0xff, 0xff];
// The edges are smoothed by sampling each pixel three by three.
const SAMPLES = 3;
// What a desktop asks a theme for, and what Windows shows from small lists to
// large tiles.
const DESKTOP_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];
const WINDOWS_SIZES = [16, 24, 32, 48, 64, 256];
// The installed page's icons beside favicon.svg, which serves every other
// size: a tile for a phone's home screen, and a maskable one that a phone may
// cut to a circle, its fish kept to the middle.
const PAGE_ICONS = [
  {name: 'icon-192.png', size: 192, fill: 1},
  {name: 'icon-maskable-512.png', size: 512, fill: 0.7},
];

// The favicon's fish on its 32-unit square: a body between two curves, a
// tail, and an eye in the aqua.
function fishAt(x, y) {
  const eye = (x - 10) ** 2 + (y - 14) ** 2 <= 1.6 ** 2;
  const body = ((x - 13.5) / 9.5) ** 2 + ((y - 16) / 6) ** 2 <= 1;
  const tail = x >= 23 && x <= 29 && Math.abs(y - 16) <= (x - 23);
  return (body || tail) && !eye;
}

// The favicon's tile: a square with corners rounded by 4 units.
function tileAt(x, y) {
  const RADIUS = 4;
  const cx = Math.min(Math.max(x, RADIUS), 32 - RADIUS);
  const cy = Math.min(Math.max(y, RADIUS), 32 - RADIUS);
  return x >= 0 && x <= 32 && y >= 0 && y <= 32 && (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2;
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

// A PNG of the fish with an 8-bit palette: each colour a mix of the aqua and
// the white by how much of the pixel the fish covers, its opacity how much
// the tile covers (a rounded tile is clear outside its corners).
function drawIcon(size, fill, tile) {
  const colours = new Map();
  const indices = Buffer.alloc(size * size);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let fish = 0;
      let covered = 0;
      for (let sy = 0; sy < SAMPLES; ++sy) {
        for (let sx = 0; sx < SAMPLES; ++sx) {
          const u = ((x + (sx + 0.5) / SAMPLES) / size - 0.5) * 32 / fill + 16;
          const v = ((y + (sy + 0.5) / SAMPLES) / size - 0.5) * 32 / fill + 16;
          fish += fishAt(u, v) ? 1 : 0;
          const tx = (x + (sx + 0.5) / SAMPLES) / size * 32;
          const ty = (y + (sy + 0.5) / SAMPLES) / size * 32;
          covered += tile === 'square' || tileAt(tx, ty) ? 1 : 0;
        }
      }
      const key = `${fish}/${covered}`;
      if (!colours.has(key)) {
        colours.set(key, colours.size);
      }
      indices[y * size + x] = colours.get(key);
    }
  }
  const whole = SAMPLES * SAMPLES;
  const palette = Buffer.alloc(colours.size * 3);
  const opacity = Buffer.alloc(colours.size);
  for (const [key, index] of colours) {
    const [fish, covered] = key.split('/').map(Number);
    for (let c = 0; c < 3; ++c) {
      palette[index * 3 + c] = Math.round(AQUA[c] + (WHITE[c] - AQUA[c]) * fish / whole);
    }
    opacity[index] = Math.round(255 * covered / whole);
  }
  const rows = [];
  for (let y = 0; y < size; ++y) {
    rows.push(Buffer.from([0]), indices.subarray(y * size, (y + 1) * size));
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per index
  header[9] = 3;  // a palette
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('PLTE', palette),
    ...(opacity.every((alpha) => alpha === 255) ? [] : [chunk('tRNS', opacity)]),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), {level: 9})),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The same picture packed as small as zopflipng gets it, with nothing but the
// picture in it.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-icons-'));
function packed(png) {
  const drawn = path.join(scratch, 'drawn.png');
  const small = path.join(scratch, 'small.png');
  fs.writeFileSync(drawn, png);
  execFileSync('zopflipng', ['-y', '-m', '--iterations=50', drawn, small], {stdio: 'ignore'});
  return fs.readFileSync(small);
}

function write(relative, bytes) {
  const file = path.join(ROOT, relative);
  fs.mkdirSync(path.dirname(file), {recursive: true});
  fs.writeFileSync(file, bytes);
  console.log(`${relative}: ${bytes.length} bytes`);
}

// An icon file of PNG pictures, as Windows reads them since Vista.
function iconFile(pictures) {
  const header = Buffer.alloc(6);
  header.writeUInt16LE(1, 2);  // an icon
  header.writeUInt16LE(pictures.length, 4);
  let offset = 6 + 16 * pictures.length;
  const entries = pictures.map(({size, png}) => {
    const entry = Buffer.alloc(16);
    entry[0] = size % 256;  // 0 stands for 256
    entry[1] = size % 256;
    entry.writeUInt16LE(1, 4);  // planes
    entry.writeUInt16LE(32, 6);  // bits per pixel, as shown
    entry.writeUInt32LE(png.length, 8);
    entry.writeUInt32LE(offset, 12);
    offset += png.length;
    return entry;
  });
  return Buffer.concat([header, ...entries, ...pictures.map(({png}) => png)]);
}

try {
  const desktop = new Map();
  for (const size of DESKTOP_SIZES) {
    desktop.set(size, packed(drawIcon(size, 1, 'rounded')));
    write(`data/icons/hicolor/${size}x${size}/apps/tallowmere.png`, desktop.get(size));
  }
  write('data/icons/tallowmere.ico', iconFile(WINDOWS_SIZES.map((size) => ({size, png: desktop.get(size)}))));
  for (const icon of PAGE_ICONS) {
    write(`src/platform/web/page/${icon.name}`, packed(drawIcon(icon.size, icon.fill, 'square')));
  }
} finally {
  fs.rmSync(scratch, {recursive: true, force: true});
}
