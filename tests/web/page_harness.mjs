// Serves a page folder on 127.0.0.1, and plays it in headless Chromium for
// the page's figures. The tests play it in every engine through browsers.mjs.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Long enough for a slow, shared machine; every wait has one.
export const WAIT_MS = 30_000;

// A static server for the folder `root`, as any web host would serve it;
// `compress` gzips every answer to a browser that takes it, as a host should.
// `missing` names files it answers with 404, as a broken upload would;
// `slow` holds the answer for the files it names by as many milliseconds, as
// a slow connection would.
// `origin()` serves the same folder on a port of its own: a new origin, whose
// storage, settings and offline copy start empty in any browser. An origin
// can put a script at the start of every page it serves (`beforeLoad`, run
// before the page's own), and can go offline: from then on it drops every
// connection, as a host that is out of reach.
export async function serveFolder(root, {compress = false} = {}) {
  const missing = new Set();
  const slow = new Map();
  // Each file is compressed once, as a host that keeps its files gzipped
  // does, so that no load waits on the compressing of another.
  const compressed = new Map();
  const gzipped = (file, body) => {
    const key = `${file}\0${fs.statSync(file).mtimeMs}\0${body.length}`;
    if (!compressed.has(key)) {
      compressed.set(key, zlib.gzipSync(body, {level: 9}));
    }
    return compressed.get(key);
  };
  const answer = (request, response, beforeLoad) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        missing.has(path.basename(file))) {
      response.writeHead(404).end();
      return;
    }
    const headers = {'Content-Type': CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream',
                     'Cache-Control': 'no-cache'};
    let body = fs.readFileSync(file);
    if (beforeLoad && path.extname(file) === '.html') {
      body = Buffer.from(body.toString('utf8').replace('<head>', `<head>\n<script>${beforeLoad}</script>`));
    }
    if (compress && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      body = gzipped(file, body);
      headers['Content-Encoding'] = 'gzip';
    }
    const send = () => response.writeHead(200, headers).end(body);
    const delay = slow.get(path.basename(file));
    if (delay) {
      setTimeout(send, delay);
    } else {
      send();
    }
  };
  const listen = async (beforeLoad) => {
    let offline = false;
    const server = http.createServer((request, response) => answer(request, response, beforeLoad));
    server.on('connection', (socket) => {
      if (offline) {
        socket.destroy();
      }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
      url: `http://127.0.0.1:${server.address().port}/`,
      goOffline: () => {
        offline = true;
        server.closeAllConnections();
      },
      close: () => new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
    };
  };
  const main = await listen();
  return {
    url: main.url,
    missing,
    slow,
    origin: ({beforeLoad} = {}) => listen(beforeLoad),
    close: main.close,
  };
}

// Debian's Chromium, headless, with a fresh profile and nothing that reaches
// for the network (this machine has none).
export async function launchBrowser({debuggingPort} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-chromium-'));
  const args = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--window-size=1366,768'];
  if (debuggingPort) {
    args.push(`--remote-debugging-port=${debuggingPort}`);
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A page in a context of its own, so its IndexedDB, its settings and its
// offline copy start empty. `touch` makes it a phone's touch screen;
// `reducedMotion` is the player's wish for less motion; `beforeLoad` runs in
// the page before its scripts.
export async function openGame(browser, url, {width = 1366, height = 768, touch = false,
                                              reducedMotion = false, beforeLoad} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width, height, hasTouch: touch, isMobile: touch});
  if (reducedMotion) {
    await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
  }
  if (beforeLoad) {
    await page.evaluateOnNewDocument(beforeLoad);
  }
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  return {page, errors, context, close: () => context.close()};
}

// The story as shown, passages being typed included, one string per line.
export function storyLines(page) {
  return page.evaluate(() => (document.getElementById('story').innerText + '\n' +
                              document.getElementById('typing').innerText).split('\n'));
}

export async function waitForText(page, text) {
  await page.waitForFunction((wanted) =>
    (document.getElementById('story').textContent + document.getElementById('typing').textContent)
        .includes(wanted), {polling: 20, timeout: WAIT_MS}, text);
}

// Until the game waits for the player (a key, Enter or a line) with nothing
// sent ahead, and the page has shown everything before the wait.
export async function waitForRead(page) {
  await page.waitForFunction(() => window.Module && Module.sentBytes &&
                                   Module.sentBytes.length === 0 && Module.waiting() !== '',
                             {polling: 20, timeout: WAIT_MS});
}

// The title drawn.
export async function waitForTitle(page) {
  await page.waitForSelector('#story .title', {timeout: WAIT_MS});
}

// A line typed into the input line and sent with Enter, as a player types it.
export async function typeLine(page, text) {
  await page.focus('#line');
  if (text.length > 0) {
    await page.keyboard.type(text);
  }
  await page.keyboard.press('Enter');
}

// Keys pressed wherever the focus is.
export async function pressKeys(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
  }
}

// A tap (or a click) on an element.
export async function tap(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + Math.min(box.height / 2, 40));
}
