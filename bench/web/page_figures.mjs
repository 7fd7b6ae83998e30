// Figures of the page, printed and never judged: the gzipped bytes of
// everything its first visit loads, Lighthouse's scores with the page served compressed,
// how soon the title appears after navigation, and how closely the page
// shows the typed-out text to its pace.
//
//   TALLOWMERE_PAGE_DIR=build-web/page node page_figures.mjs [title] [weight] [lighthouse] [pacing]
//
// measures the parts named, in that order, or all of them.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';
import lighthouse from 'lighthouse';

import {launchBrowser, openGame, pressKeys, waitForRead, waitForTitle} from
    '../../tests/web/page_harness.mjs';

const PAGE_DIR = process.env.TALLOWMERE_PAGE_DIR;
const LOADS = 7;
// A window the browser has just opened goes on with work of its own (its
// toolbar's pages) for about a second, on the same two cores.
const WINDOW_SETTLES_MS = 1200;
const PACING_RUNS = 2;
const PACED_CHARACTERS = 100;
const DELAY_MS = 40;
const TYPED = 1;

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// Every file a first visit loads, and its size gzipped: the page up to the
// title, then what the offline copy fetches a second after it (the service
// worker and every file it keeps, among them the icons and the manifest).
// Each file counts once; `again` names those the offline copy fetches a
// second time, past the browser's cache, so that the kept copy is all of one
// version.
async function weight(browser, url) {
  const loaded = new Set();
  const game = await openGame(browser, 'about:blank');
  game.page.on('response', (response) => loaded.add(new URL(response.url()).pathname));
  await game.page.goto(url);
  await waitForTitle(game.page);
  const offline = await game.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const kept = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      kept.push(...(await cache.keys()).map((request) => new URL(request.url).pathname));
    }
    return {worker: new URL(registration.active.scriptURL).pathname, kept};
  });
  await game.close();
  const again = offline.kept.filter((name) => loaded.has(name));
  for (const name of [offline.worker, ...offline.kept]) {
    loaded.add(name);
  }
  // The page's address and index.html are the same file.
  const base = new URL(url).pathname;
  const fileOf = (name) => name.slice(base.length) || 'index.html';
  const files = [...new Set([...loaded].map(fileOf))].sort().map((name) => ({
    name,
    gzipped: zlib.gzipSync(fs.readFileSync(path.join(PAGE_DIR, name)), {level: 9}).length,
  }));
  return {files, again: [...new Set(again.map(fileOf))]};
}

// From navigation to the first frame of the title on the page, in a fresh
// window that has settled, as a player's browser has: when the page puts the
// frame in the story, and when the browser has painted it (the element
// timing the browser reports for it).
async function timeToTitle(browser, url) {
  const game = await openGame(browser, 'about:blank');
  await new Promise((resolve) => setTimeout(resolve, WINDOW_SETTLES_MS));
  await game.page.evaluateOnNewDocument(() => {
    new PerformanceObserver((list) => {
      window.titlePaintedAt ??= list.getEntries().find((entry) => entry.identifier === 'title')?.renderTime;
    }).observe({type: 'element', buffered: true});
    new MutationObserver((changes, observer) => {
      const title = document.querySelector('#story .title');
      if (title) {
        window.titleShownAt = performance.now();
        title.setAttribute('elementtiming', 'title');
        observer.disconnect();
      }
    }).observe(document, {childList: true, subtree: true});
  });
  await game.page.goto(url);
  await waitForTitle(game.page);
  await game.page.waitForFunction(() => window.titlePaintedAt !== undefined, {timeout: 10_000});
  const times = await game.page.evaluate(() => ({shown: window.titleShownAt, painted: window.titlePaintedAt}));
  await game.close();
  return times;
}

// The third passage of the opening is typed at 40 ms a character; each
// character's time is when the page is handed it to show.
async function pacing(browser, url) {
  const game = await openGame(browser, url);
  const {page} = game;
  await waitForTitle(page);
  await pressKeys(page, 'Enter');
  for (let passage = 0; passage < 2; ++passage) {
    await waitForRead(page);
    await pressKeys(page, 'Enter');
  }
  await page.evaluate((typed) => {
    window.shownAt = [];
    const show = Module.showValues;
    Module.showValues = (bytes) => {
      if (bytes[0] === typed) {
        window.shownAt.push(performance.now());
      }
      show(bytes);
    };
  }, TYPED);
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

// Lighthouse's mobile preset (its default: a slow 4G and a four times
// slower processor, simulated) on a fresh page.
async function audit(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const result = await lighthouse(url, {output: 'json', logLevel: 'error'}, undefined, page);
  await context.close();
  const {categories, audits} = result.lhr;
  const score = (name) => Math.round(categories[name].score * 100);
  const failed = Object.values(audits).filter((a) => a.score !== null && a.score < 1 &&
                                                     a.scoreDisplayMode === 'binary').map((a) => a.id);
  return {
    line: `performance ${score('performance')} (goal: at least 95), accessibility ` +
          `${score('accessibility')}, best practices ${score('best-practices')}, SEO ${score('seo')} ` +
          `(goal: 100 each); largest paint ${audits['largest-contentful-paint'].displayValue}, ` +
          `blocking ${audits['total-blocking-time'].displayValue}`,
    failed,
  };
}

// The static host, in a process of its own.
async function startHost(folder) {
  const host = spawn(process.execPath, [fileURLToPath(new URL('static_host.mjs', import.meta.url)), folder],
                     {stdio: ['pipe', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    host.stdout.once('data', (line) => resolve(String(line).trim()));
    host.once('exit', () => reject(new Error('the static host stopped')));
  });
  return {url, close: () => host.stdin.end()};
}

// Each part prints its own lines, in the order named; all of them when none
// is.
async function printWeight(browser, url) {
  const {files, again} = await weight(browser, url);
  const total = files.reduce((sum, file) => sum + file.gzipped, 0);
  const twice = files.filter((file) => again.includes(file.name)).reduce((sum, file) => sum + file.gzipped, 0);
  console.log(`page: the whole first visit, each file once, gzipped: ${(total / 1024).toFixed(1)} KB ` +
              `(goal: at most 80 KB); ` +
              files.map((f) => `${f.name} ${(f.gzipped / 1024).toFixed(1)} KB`).join(', '));
  console.log(`page: the offline copy fetches ${again.length} of them again, past the browser's cache: ` +
              `${(twice / 1024).toFixed(1)} KB more on the wire`);
}

async function printLighthouse(browser, url) {
  const {line, failed} = await audit(browser, url);
  console.log(`page: Lighthouse ${lighthouse.version ?? ''}mobile, served compressed: ${line}`);
  if (failed.length > 0) {
    console.log(`page: Lighthouse audits not passed: ${failed.join(', ')}`);
  }
}

async function printTitle(browser, url) {
  const loads = [];
  for (let i = 0; i < LOADS; ++i) {
    loads.push(await timeToTitle(browser, url));
  }
  const inOrder = (which) => loads.map((load) => load[which]).sort((a, b) => a - b);
  const listed = (times) => times.map((t) => `${Math.round(t)} ms`).join(', ');
  const shown = inOrder('shown');
  const painted = inOrder('painted');
  console.log(`page: navigation to the first title frame on localhost: median ` +
              `${Math.round(shown[LOADS >> 1])} ms (goal: at most 150 ms); ${LOADS} loads: ${listed(shown)}`);
  console.log(`page: the same frame painted: median ${Math.round(painted[LOADS >> 1])} ms; ` +
              `${listed(painted)}`);
}

async function printPacing(browser, url) {
  for (let run = 0; run < PACING_RUNS; ++run) {
    const paced = await pacing(browser, url);
    console.log(`page: ${PACED_CHARACTERS} characters at ${DELAY_MS} ms as the page is handed ` +
                `them: ${paced.actual.toFixed(1)} ms for ${paced.nominal} ms, ratio ` +
                `${(paced.actual / paced.nominal).toFixed(4)} (goal: at most 1.001); pauses mean ` +
                `${paced.mean.toFixed(2)} ms, 99th percentile ${paced.p99.toFixed(1)} ms, ` +
                `latest ${paced.latest.toFixed(1)} ms`);
  }
}

// The title first, before Lighthouse's run has left the browser busy.
const PARTS = {title: printTitle, weight: printWeight, lighthouse: printLighthouse, pacing: printPacing};
const chosen = process.argv.slice(2);
for (const name of chosen) {
  if (!(name in PARTS)) {
    console.error(`usage: page_figures.mjs [${Object.keys(PARTS).join('] [')}]   (all when none)`);
    process.exit(2);
  }
}

const server = await startHost(path.dirname(PAGE_DIR));
const chromium = await launchBrowser();
try {
  const url = `${server.url}${path.basename(PAGE_DIR)}/`;
  for (const name of chosen.length > 0 ? chosen : Object.keys(PARTS)) {
    await PARTS[name](chromium.browser, url);
  }
} finally {
  await chromium.close();
  server.close();
}
