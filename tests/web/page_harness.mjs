// Serves a page folder on 127.0.0.1 and plays it in headless Chromium, with
// real key events on the terminal widget and reads of the widget's buffer.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
};

// Long enough for a slow, shared machine; every wait has one.
export const WAIT_MS = 30_000;

// A static server for the folder `root`, as any web host would serve it.
export async function serveFolder(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const type = CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream';
    response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Debian's Chromium, headless, with a fresh profile and nothing that reaches
// for the network (this machine has none).
export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--window-size=1280,800'],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A page in a context of its own, so its IndexedDB and its settings start
// empty. `touch` makes it a phone's touch screen; `reducedMotion` is the
// player's wish for less motion; `beforeLoad` runs in the page before its
// scripts.
export async function openGame(browser, url, {width = 1280, height = 800, touch = false,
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
  return {page, errors, close: () => context.close()};
}

// The widget's whole buffer, scrollback included, one string per row.
export function screenRows(page) {
  return page.evaluate(() => {
    const buffer = Module.terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < buffer.length; ++y) {
      rows.push(buffer.getLine(y).translateToString(true));
    }
    return rows;
  });
}

export async function waitForText(page, text) {
  await page.waitForFunction((wanted) => {
    const buffer = Module.terminal?.buffer.active;
    for (let y = 0; buffer && y < buffer.length; ++y) {
      if (buffer.getLine(y).translateToString(true).includes(wanted)) {
        return true;
      }
    }
    return false;
  }, {polling: 20, timeout: WAIT_MS}, text);
}

// Until the game waits for a key with nothing typed ahead, and the widget has
// shown everything written before the wait.
export async function waitForRead(page) {
  await page.waitForFunction(() => Module.wakeReader && Module.typedBytes.length === 0,
                             {polling: 20, timeout: WAIT_MS});
  await page.evaluate(() => new Promise((resolve) => Module.terminal.write('', resolve)));
}

// Keys typed on the widget's own text area, as a player types them.
export async function typeKeys(page, text, {enter = false} = {}) {
  await page.focus('.xterm-helper-textarea');
  if (text.length > 0) {
    await page.keyboard.type(text);
  }
  if (enter) {
    await page.keyboard.press('Enter');
  }
}

// A line typed into the page's own input field, as a phone's keyboard types
// it, and sent with the keyboard's Enter.
export async function typeInField(page, text) {
  await page.focus('#line');
  if (text.length > 0) {
    await page.keyboard.type(text);
  }
  await page.keyboard.press('Enter');
}

// What the live region has said so far, one string per passage.
export function spokenPassages(page) {
  return page.$$eval('#spoken > *', (passages) => passages.map((p) => p.textContent));
}
