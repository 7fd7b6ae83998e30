// Figures of the page, printed and never judged: how closely the widget
// shows the typed-out text to its pace, how soon the title appears after the
// page is opened, and how much the browser downloads.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launchBrowser, openGame, serveFolder, typeKeys, waitForRead, waitForText} from
    '../../tests/web/page_harness.mjs';

const PAGE_DIR = process.env.TALLOWMERE_PAGE_DIR;
const LOADS = 5;
const PACING_RUNS = 3;
const PACED_CHARACTERS = 100;
const DELAY_MS = 40;

function gzippedKb(file) {
  const bytes = fs.readFileSync(path.join(PAGE_DIR, file));
  return `${(zlib.gzipSync(bytes, {level: 9}).length / 1024).toFixed(1)} KB gzipped ` +
         `(${(bytes.length / 1024).toFixed(1)} KB)`;
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// From navigation to the first frame of the title in the widget's buffer.
async function timeToTitle(browser, url) {
  const game = await openGame(browser, url);
  await game.page.waitForFunction(() => {
    const buffer = Module.terminal?.buffer.active;
    for (let y = 0; buffer && y < buffer.length; ++y) {
      if (buffer.getLine(y).translateToString(true).startsWith('TALLOWMERE')) {
        window.titleShownAt = performance.now();
        return true;
      }
    }
    return false;
  }, {polling: 'raf', timeout: 30_000});
  const shownAt = await game.page.evaluate(() => window.titleShownAt);
  await game.close();
  return shownAt;
}

// The third passage of the opening is typed at 40 ms a character; each
// character's time is when the widget has taken it in.
async function pacing(browser, url) {
  const game = await openGame(browser, url);
  const {page} = game;
  await waitForText(page, 'TALLOWMERE');
  await typeKeys(page, '', {enter: true});
  for (let passage = 0; passage < 2; ++passage) {
    await waitForRead(page);
    await typeKeys(page, '', {enter: true});
  }
  await page.evaluate(() => {
    window.shownAt = [];
    const terminal = Module.terminal;
    const write = terminal.write.bind(terminal);
    terminal.write = (data, done) => write(data, () => {
      if (data.length === 1) {
        window.shownAt.push(performance.now());
      }
      if (done) {
        done();
      }
    });
  });
  await waitForRead(page);
  const shownAt = await page.evaluate(() => window.shownAt);
  await game.close();
  const times = shownAt.slice(0, PACED_CHARACTERS + 1);
  const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  return {
    actual: times.at(-1) - times[0],
    nominal: PACED_CHARACTERS * DELAY_MS,
    mean: gaps.reduce((a, b) => a + b, 0) / gaps.length,
    p99: percentile(gaps, 0.99),
    latest: gaps.at(-1),
  };
}

const server = await serveFolder(path.dirname(PAGE_DIR));
const chromium = await launchBrowser();
try {
  const url = `${server.url}${path.basename(PAGE_DIR)}/`;
  const loads = [];
  for (let i = 0; i < LOADS; ++i) {
    loads.push(await timeToTitle(chromium.browser, url));
  }
  loads.sort((a, b) => a - b);
  console.log(`page: tallowmere.wasm ${gzippedKb('tallowmere.wasm')}, tallowmere.js ` +
              `${gzippedKb('tallowmere.js')}, xterm.js ${gzippedKb('xterm.js')}`);
  console.log(`page: navigation to the first title frame on localhost, ${LOADS} loads: ` +
              `${loads.map((t) => `${Math.round(t)} ms`).join(', ')}`);
  for (let run = 0; run < PACING_RUNS; ++run) {
    const paced = await pacing(chromium.browser, url);
    console.log(`page: ${PACED_CHARACTERS} characters at ${DELAY_MS} ms as the widget shows ` +
                `them: ${paced.actual.toFixed(1)} ms for ${paced.nominal} ms, ratio ` +
                `${(paced.actual / paced.nominal).toFixed(4)} (goal: at most 1.01); pauses mean ` +
                `${paced.mean.toFixed(2)} ms, 99th percentile ${paced.p99.toFixed(1)} ms, ` +
                `latest ${paced.latest.toFixed(1)} ms`);
  }
} finally {
  await chromium.close();
  await server.close();
}
