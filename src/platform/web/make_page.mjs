// Completes a page folder after the game is linked into it: copies the page's
// own files and its icons, gives the page the manifest's description (the
// summary and the content note, written once), and writes the service worker
// with the version of exactly these files, so that a browser that kept an
// older copy replaces it whole.
//
//   node make_page.mjs SOURCE_FOLDER PAGE_FOLDER
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [source, folder] = process.argv.slice(2);
const COPIED = ['index.html', 'page.js', 'favicon.svg', 'manifest.webmanifest'];
// Drawn from the fish by tools/make_icons.mjs, each as small as it packs.
const ICONS = ['icon-192.png', 'icon-maskable-512.png'];
const GAME = ['tallowmere.js', 'tallowmere.wasm'];

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(bytes))) {
    return;
  }
  fs.writeFileSync(file, bytes);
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

// The manifest says what the game is, and the page's description for search
// results and shared links says the same.
const {description} = JSON.parse(fs.readFileSync(path.join(source, 'manifest.webmanifest'), 'utf8'));
const attribute = description.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

fs.mkdirSync(folder, {recursive: true});
for (const name of COPIED) {
  const text = shrink(name, fs.readFileSync(path.join(source, name), 'utf8'));
  writeIfChanged(path.join(folder, name), text.replace('@DESCRIPTION@', attribute));
}
for (const name of ICONS) {
  writeIfChanged(path.join(folder, name), fs.readFileSync(path.join(source, name)));
}

const kept = [...COPIED, ...ICONS, ...GAME];
const digest = crypto.createHash('sha256');
for (const name of kept) {
  digest.update(name);
  digest.update(fs.readFileSync(path.join(folder, name)));
}
const worker = shrink('sw.js', fs.readFileSync(path.join(source, 'sw.js'), 'utf8'))
    .replace('@VERSION@', digest.digest('hex').slice(0, 16))
    .replace('@FILES@', JSON.stringify(['./', ...kept]));
writeIfChanged(path.join(folder, 'sw.js'), worker);
