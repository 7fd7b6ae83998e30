// The page in a real browser, each case on a fresh page of its own: the whole
// story to the credits, the input line on a keyboard and on a phone, less
// motion, what a screen reader is told, the settings, the transcript, the
// offline copy and its replacement, each failure said, and an audit by
// axe-core. The build without pauses serves every case but those about time.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';

import {launchBrowser, openGame, pressKeys, serveFolder, storyLines, tap, typeLine, waitForRead,
        waitForText, waitForTitle, WAIT_MS} from './page_harness.mjs';

const BUILD_DIR = process.env.TALLOWMERE_BUILD_DIR;
const PLAYTHROUGH = process.env.TALLOWMERE_PLAYTHROUGH;
const EXPECTED = process.env.TALLOWMERE_PLAYTHROUGH_OUT;

// The player's lines of the winning playthrough, after its description line.
const script = fs.readFileSync(PLAYTHROUGH, 'utf8').replace(/\n$/, '').split('\n').slice(1);
const FIRST_COMMAND = script.indexOf('look inventory');
// The first room as the game describes it, from the expected transcript.
const expected = fs.readFileSync(EXPECTED, 'utf8').split('\n');
const roomHeader = expected.findIndex((line) => line.endsWith('Your Room'));
const roomLines = expected.slice(roomHeader + 1, expected.findIndex((line, i) => i > roomHeader &&
                                                                      line.startsWith('>')));
const FIRST_PASSAGE = 'The clock strikes three, sending echoing chimes through your delapidated house.';
const PHONE = {width: 390, height: 844, touch: true};
const DESKTOP = {width: 1366, height: 768};

let server;
let chromium;

before(async () => {
  server = await serveFolder(BUILD_DIR);
  chromium = await launchBrowser();
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

// Plays `play` on a fresh page in `folder` and closes it after; a page that
// threw an error fails the case.
async function withGame(folder, options, play, {url = `${server.url}${folder}/`} = {}) {
  const game = await openGame(chromium.browser, url, options);
  try {
    await play(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
}

async function sendLines(page, lines) {
  for (const line of lines) {
    await waitForRead(page);
    await typeLine(page, line);
  }
  await waitForRead(page);
}

// From the title through the opening to the first room's prompt.
async function playToFirstRoom(page) {
  await waitForTitle(page);
  await sendLines(page, script.slice(0, FIRST_COMMAND));
}

function savedProgress(page) {
  return page.evaluate(() => {
    try {
      return FS.readFile('/tallowmere/savefile.txt', {encoding: 'utf8'}).trim();
    } catch (e) {
      return '';
    }
  });
}

// What is added to the story's log, as a screen reader is told it: each
// node added (its text, and whether it is news), and any change inside a
// node already there. It runs in the page before the page's scripts, so the
// title, which may come before the page has finished loading, is heard too.
function listenToLog() {
  window.logNews = [];
  window.logEdits = 0;
  const listen = (story) => new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.type === 'characterData' || change.target.closest('.passage, .command')) {
        ++window.logEdits;
      }
      // A fresh screen is added empty; what it shows comes after it.
      const added = [...change.addedNodes].filter((node) => node.nodeName !== 'SECTION');
      for (const node of added) {
        if (node.nodeType === Node.ELEMENT_NODE) {
          window.logNews.push({text: node.getAttribute('aria-label') || node.textContent,
                               news: node.closest('[aria-live="off"]') === null});
        }
      }
    }
  }).observe(story, {childList: true, subtree: true, characterData: true});
  // The log is listened to from the moment it is in the page, before the
  // script that starts the game.
  new MutationObserver((changes, observer) => {
    const story = document.getElementById('story');
    if (story) {
      observer.disconnect();
      listen(story);
    }
  }).observe(document, {childList: true, subtree: true});
}

describe('the story to the credits', () => {
  it('plays the winning playthrough, keeping progress at each stage, to the end', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForTitle(page);
      const checkpoints = [];
      for (const line of script) {
        await waitForRead(page);
        await typeLine(page, line);
        const saved = await savedProgress(page);
        if (saved !== (checkpoints.at(-1) ?? '')) {
          checkpoints.push(saved);
        }
        if (await page.$eval('#ending', (e) => !e.hidden)) {
          break;
        }
      }
      await page.waitForSelector('#ending:not([hidden])', {timeout: WAIT_MS});
      const last = await savedProgress(page);
      if (last !== checkpoints.at(-1)) {
        checkpoints.push(last);
      }
      // Each stage kept as it ends, and the progress cleared once the story is over.
      assert.deepEqual(checkpoints, ['1', '2', '3', '0']);
      const lines = (await storyLines(page)).map((line) => line.trim());
      assert.ok(lines.includes('Thanks for playing.'), lines.slice(-20).join('\n'));
      // Every line the scripted console saw is in the page's story, which
      // joins the lines that only kept a paragraph short.
      const story = await page.$eval('#story', (s) => s.textContent);
      const missing = expected.filter((line) => !line.includes('{in'))
          .map((line) => line.replace(/\{[a-z][^}]*\}/g, '').replace(/\{\d+\|/g, '').replace(/\}/g, '').trim())
          .filter((line) => line !== '' && !story.includes(line));
      assert.deepEqual(missing.slice(0, 5), []);
      // The end is the button that plays again, with the focus on it.
      assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    }));
});

describe('the title', () => {
  it('draws the fish in bright white on the deep aqua, told in words', () =>
    withGame('page-instant', DESKTOP, async ({page}) => {
      await waitForTitle(page);
      await waitForText(page, '_.-=-._');
      const title = await page.$eval('#story .title', (pre) => ({
        role: pre.getAttribute('role'), words: pre.getAttribute('aria-label'),
        colour: getComputedStyle(pre).color, ground: getComputedStyle(document.body).backgroundColor}));
      assert.equal(title.role, 'img');
      assert.match(title.words, /^Tallowmere\. .*fish .*swims.*Press any key/);
      assert.equal(title.colour, 'rgb(255, 255, 255)');
      assert.equal(title.ground, 'rgb(4, 123, 125)');
    }));

  // Each way a player answers "press any key".
  const answers = [
    ['a letter in the field', (page) => pressKeys(page, 'x')],
    ['Enter', (page) => pressKeys(page, 'Enter')],
    ['the Send button', (page) => page.click('#line-form button')],
    ['a click on the story', (page) => page.click('#view')],
    ['a key outside any control', async (page) => {
      await page.evaluate(() => document.activeElement.blur());
      await pressKeys(page, 'q');
    }],
  ];
  for (const [name, answer] of answers) {
    it(`ends at ${name}, and the field stays empty`, () =>
      withGame('page-instant', {}, async ({page}) => {
        await waitForTitle(page);
        await answer(page);
        await waitForText(page, 'The clock strikes three');
        assert.equal(await page.$eval('#line', (field) => field.value), '');
      }));
  }
});

describe('the input line', () => {
  it('shows the command after its prompt, then the answer', () =>
    withGame('page-instant', DESKTOP, async ({page}) => {
      await playToFirstRoom(page);
      const lines = await storyLines(page);
      // The room's paragraph flows as one, to the window's width.
      assert.ok(lines.includes(roomLines.join(' ')), lines.join('\n'));
      const field = await page.$eval('#line', (f) => ({
        size: parseFloat(getComputedStyle(f).fontSize), hint: f.enterKeyHint, caps: f.autocapitalize,
        spell: f.spellcheck, correct: f.getAttribute('autocorrect')}));
      assert.deepEqual(field, {size: 18, hint: 'send', caps: 'none', spell: false, correct: 'off'});
      await page.screenshot({path: path.join(BUILD_DIR, 'first-room-1366x768.png')});
      await typeLine(page, 'look inventory');
      await waitForText(page, 'You are holding:');
      await waitForRead(page);
      const after = await storyLines(page);
      const command = after.indexOf('>look inventory');
      assert.notEqual(command, -1, after.join('\n'));
      assert.deepEqual(after.slice(command + 1, command + 4), ['', 'You are holding:', 'gun']);
    }));

  it('walks the lines entered with Up and Down, and brings the draft back', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      // A thing the room does not know: looking at it prints nothing.
      await typeLine(page, 'look at dreser');
      await waitForRead(page);
      await typeLine(page, 'look inventory');
      await waitForRead(page);
      await page.keyboard.type('draft');
      const field = () => page.$eval('#line', (f) => f.value);
      const walk = [];
      for (const key of ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown']) {
        await pressKeys(page, key);
        walk.push(await field());
      }
      assert.deepEqual(walk, ['look inventory', 'look at dreser', 'look at dreser', 'look inventory',
                              'draft']);
      await pressKeys(page, 'ArrowUp', 'ArrowUp', 'ArrowLeft', 'ArrowLeft');
      await page.keyboard.type('s');
      await pressKeys(page, 'Enter');
      await waitForText(page, 'The dresser is totally busted.');
    }));

  it('keeps only the last 50 lines', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      for (let n = 1; n <= 52; ++n) {
        await typeLine(page, `look at ${n}`);
        await waitForRead(page);
      }
      for (let n = 0; n < 60; ++n) {
        await pressKeys(page, 'ArrowUp');
      }
      assert.equal(await page.$eval('#line', (f) => f.value), 'look at 3');
    }));

  it('sends a printable key pressed outside any control to the field', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.type('look');
      assert.equal(await page.evaluate(() => [document.activeElement.id, document.activeElement.value]
          .join('|')), 'line|look');
    }));
});

describe('the paced page', () => {
  it('keeps keys typed during a passage in the field until the game reads a line', () =>
    withGame('page', {}, async ({page}) => {
      await waitForTitle(page);
      await pressKeys(page, 'Enter');
      await waitForText(page, 'The clock');
      await page.keyboard.type('abc');
      assert.equal(await page.evaluate(() => Module.waiting()), '');
      assert.equal(await page.$eval('#line', (f) => f.value), 'abc');
      await waitForRead(page);
      assert.equal(await page.$eval('#line', (f) => f.value), 'abc');
      assert.ok((await storyLines(page)).includes(FIRST_PASSAGE));
    }));
});

describe('the keyboard alone', () => {
  it('reaches the settings and comes back to the input line, with the focus shown', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      const focused = () => page.evaluate(() => {
        const element = document.activeElement;
        return {name: element.id || element.dataset.speed || element.textContent,
                outline: getComputedStyle(element).outlineStyle};
      });
      // Back from the field through the settings, each showing its focus.
      const order = [];
      await page.keyboard.down('Shift');
      for (let press = 0; press < 7; ++press) {
        await pressKeys(page, 'Tab');
        order.push(await focused());
      }
      await page.keyboard.up('Shift');
      assert.deepEqual(order.map((f) => f.name), ['view', 'save', 'instant', 'fast', 'normal', 'larger', 'smaller']);
      assert.ok(order.every((f) => f.outline !== 'none'), JSON.stringify(order));
      await pressKeys(page, 'Tab');
      assert.equal((await focused()).name, 'larger');
      await pressKeys(page, 'Enter');
      assert.equal(await page.$eval('#view', (v) => getComputedStyle(v).fontSize), '20px');
      for (let press = 0; press < 6; ++press) {
        await pressKeys(page, 'Tab');
      }
      assert.equal((await focused()).name, 'line');
      // On past Send, the focus leaves the page: nothing holds it.
      await pressKeys(page, 'Tab');
      assert.equal((await focused()).name, 'Send');
      await pressKeys(page, 'Tab');
      assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
      await page.focus('#line');
      await page.keyboard.type('look inventory');
      await pressKeys(page, 'Enter');
      await waitForText(page, 'You are holding:');
    }));
});

describe('a phone', () => {
  it('goes from the title to a command by taps and the field', () =>
    withGame('page-instant', PHONE, async ({page}) => {
      await waitForTitle(page);
      await page.screenshot({path: path.join(BUILD_DIR, 'title-390x844.png')});
      await tap(page, '#view');
      await waitForText(page, 'The clock strikes three');
      // Each wait for Enter of the opening, up to the first command.
      await waitForRead(page);
      for (let taps = 0; taps < 20 && await page.evaluate(() => Module.waiting()) === 'enter'; ++taps) {
        await tap(page, '#line-form button');
        await waitForRead(page);
      }
      await waitForRead(page);
      assert.equal(await page.evaluate(() => Module.waiting()), 'line');
      await tap(page, '#line');
      await page.keyboard.type('look inventory');
      await tap(page, '#line-form button');
      await waitForText(page, 'You are holding:');
      await waitForRead(page);
      assert.ok((await storyLines(page)).includes('>look inventory'));
      const fits = await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
      assert.ok(fits, 'the page is wider than the phone');
      assert.ok(await page.$eval('#line', (f) => parseFloat(getComputedStyle(f).fontSize) >= 16));
      await page.screenshot({path: path.join(BUILD_DIR, 'command-390x844.png')});
    }));
});

describe('the layout', () => {
  // How the view shows the current screen: the rows of the newest passage,
  // whether anything is wider than the view, whether the input line is in
  // view, and how far the screen before reaches into the view.
  function layout(page) {
    return page.evaluate(() => {
      const view = document.getElementById('view').getBoundingClientRect();
      const passages = document.querySelectorAll('#story .passage');
      const newest = passages[passages.length - 1];
      const screens = document.querySelectorAll('#story .screen');
      const before = screens.length > 1 ? screens[screens.length - 2].getBoundingClientRect() : null;
      const line = document.getElementById('line-form').getBoundingClientRect();
      return {
        rows: Math.round(newest.getBoundingClientRect().height / parseFloat(getComputedStyle(newest).lineHeight)),
        tooWide: document.getElementById('view').scrollWidth > document.getElementById('view').clientWidth ||
                 document.documentElement.scrollWidth > window.innerWidth,
        lineInView: line.top >= view.top && line.bottom <= view.bottom,
        beforeShows: before ? Math.max(0, before.bottom - view.top) : 0,
      };
    });
  }

  it('reflows the story when the window turns, narrows or the text grows', () =>
    withGame('page-instant', DESKTOP, async ({page}) => {
      await playToFirstRoom(page);
      const wide = await layout(page);
      await page.setViewport({width: 390, height: 844});
      const upright = await layout(page);
      await page.setViewport({width: 844, height: 390});
      const turned = await layout(page);
      await page.click('#larger');
      await page.click('#larger');
      const larger = await layout(page);
      for (const [name, shown] of Object.entries({wide, upright, turned, larger})) {
        assert.ok(!shown.tooWide, `${name}: wider than the window`);
        assert.ok(shown.lineInView, `${name}: the input line is out of view`);
      }
      assert.ok(wide.rows < turned.rows && turned.rows < upright.rows, JSON.stringify({wide, turned, upright}));
      assert.ok(larger.rows > turned.rows, JSON.stringify({turned, larger}));
    }));

  it('shows nothing of the screen before a clear, and fits the title to a phone', () =>
    withGame('page-instant', PHONE, async ({page}) => {
      await waitForTitle(page);
      assert.ok(await page.$eval('#story .title', (t) => t.scrollWidth <= t.clientWidth),
                'the title is cut at the right');
      await playToFirstRoom(page);
      const shown = await layout(page);
      assert.equal(shown.beforeShows, 0);
      assert.ok(shown.lineInView);
    }));
});

describe('less motion', () => {
  it('keeps the fish still and shows each passage whole', () =>
    withGame('page', {reducedMotion: true}, async ({page}) => {
      await waitForTitle(page);
      await new Promise((resolve) => setTimeout(resolve, 600));
      assert.equal(await page.evaluate(() => Module.titleFrames), 1);
      assert.match(await page.$eval('#story .title', (t) => t.getAttribute('aria-label')), /fish .*rests/);
      assert.equal(await page.$eval('[aria-pressed="true"]', (b) => b.dataset.speed), 'instant');
      await pressKeys(page, 'Enter');
      // A whole passage comes at once, where at the story's pace it takes
      // seconds.
      const started = Date.now();
      await waitForText(page, FIRST_PASSAGE);
      assert.ok(Date.now() - started < 1500, `${Date.now() - started} ms`);
    }));
});

describe('a screen reader', () => {
  it('is told each passage once, whole, never the command, and can read it all again', () =>
    withGame('page', {beforeLoad: listenToLog}, async ({page}) => {
      await page.click('[data-speed="fast"]');
      await page.focus('#line');
      await waitForTitle(page);
      await pressKeys(page, 'Enter');
      for (let line = 1; line < FIRST_COMMAND; ++line) {
        await waitForRead(page);
        await pressKeys(page, 'Enter');
      }
      await waitForRead(page);
      await typeLine(page, 'look inventory');
      await waitForText(page, 'You are holding:');
      await waitForRead(page);
      const news = await page.evaluate(() => window.logNews);
      const told = news.filter((n) => n.news).map((n) => n.text);
      assert.equal(await page.evaluate(() => window.logEdits), 0);
      assert.match(told[0], /^Tallowmere\. .*Press any key/);
      assert.equal(told.filter((t) => t.includes(FIRST_PASSAGE)).length, 1, told.join('\n---\n'));
      assert.equal(told.filter((t) => t.includes(roomLines.join(' '))).length, 1, told.join('\n---\n'));
      assert.equal(told.at(-1).trim(), 'You are holding:\ngun');
      assert.ok(!told.some((t) => t.includes('look inventory')), told.join('\n---\n'));
      assert.ok(news.some((n) => !n.news && n.text === '>look inventory'));
      // The screen was cleared since the first passage: it is still in the
      // story, in the accessibility tree.
      const tree = JSON.stringify(await page.accessibility.snapshot({interestingOnly: false}));
      assert.ok(tree.includes(FIRST_PASSAGE.slice(0, 40)));
      assert.ok(await page.$eval('#story', (s) => s.getAttribute('role') === 'log'));
    }));
});

describe('the settings', () => {
  it('act mid-game, from the next passage, and are remembered', () =>
    withGame('page', {}, async ({page}) => {
      await waitForTitle(page);
      await pressKeys(page, 'Enter');
      await waitForRead(page);
      await page.click('[data-speed="instant"]');
      const sizeBefore = await page.$eval('#view', (v) => getComputedStyle(v).fontSize);
      await page.click('#larger');
      assert.notEqual(await page.$eval('#view', (v) => getComputedStyle(v).fontSize), sizeBefore);
      await page.focus('#line');
      const started = Date.now();
      await pressKeys(page, 'Enter');
      await waitForRead(page);
      assert.ok(Date.now() - started < 1500, `the next passage took ${Date.now() - started} ms`);
      const sizeAfter = await page.$eval('#view', (v) => getComputedStyle(v).fontSize);
      await page.reload();
      await waitForTitle(page);
      assert.equal(await page.$eval('#view', (v) => getComputedStyle(v).fontSize), sizeAfter);
      assert.equal(await page.$eval('[aria-pressed="true"]', (b) => b.dataset.speed), 'instant');
    }));
});

describe('the transcript', () => {
  it('downloads this visit in the format of --transcript', () =>
    withGame('page-instant', {}, async ({page, context}) => {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-download-'));
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder,
                                                         browserContextId: context.id});
      await playToFirstRoom(page);
      await typeLine(page, 'look inventory');
      await waitForText(page, 'You are holding:');
      await waitForRead(page);
      await page.click('#save');
      const file = path.join(folder, 'tallowmere-transcript.txt');
      const deadline = Date.now() + WAIT_MS;
      while (!fs.existsSync(file) && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      const lines = fs.readFileSync(file, 'utf8').split('\n');
      fs.rmSync(folder, {recursive: true, force: true});
      assert.match(lines[0], /^Tallowmere \d+\.\d+ transcript, \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
      assert.equal(lines[1], '');
      assert.equal(lines[2], 'TALLOWMERE');
      assert.equal(lines.filter((l) => l === 'TALLOWMERE').length, 1);
      assert.ok(lines.includes(FIRST_PASSAGE));
      const command = lines.indexOf('>look inventory');
      assert.deepEqual(lines.slice(command, command + 4), ['>look inventory', '', 'You are holding:', 'gun']);
      assert.ok(!lines.some((l) => l.includes('\x1b')));
    }));
});

// The offline copy, on a folder of its own that the cases may change.
describe('offline', () => {
  let copy;
  let copyServer;
  before(async () => {
    copy = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-page-'));
    fs.cpSync(path.join(BUILD_DIR, 'page-instant'), copy, {recursive: true});
    copyServer = await serveFolder(copy);
  });
  after(async () => {
    await copyServer?.close();
    fs.rmSync(copy, {recursive: true, force: true});
  });

  async function offlineCopyReady(page) {
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration?.active?.state === 'activated' && navigator.serviceWorker.controller !== null;
    }, {timeout: WAIT_MS});
    return page.evaluate(() => caches.keys());
  }

  it('plays after one visit with the network cut', () =>
    withGame('', {}, async ({page}) => {
      await waitForTitle(page);
      assert.equal((await offlineCopyReady(page)).length, 1);
      await page.setOfflineMode(true);
      await page.reload();
      await playToFirstRoom(page);
      await typeLine(page, 'look inventory');
      await waitForText(page, 'You are holding:');
    }, {url: copyServer.url}));

  it('replaces the old version whole at the next visit', () =>
    withGame('', {}, async ({page}) => {
      await waitForTitle(page);
      const [first] = await offlineCopyReady(page);
      // A new version: a changed script and page, and the worker that names them.
      fs.appendFileSync(path.join(copy, 'page.js'), '\nwindow.pageVersion = 2;\n');
      fs.writeFileSync(path.join(copy, 'index.html'), fs.readFileSync(path.join(copy, 'index.html'), 'utf8')
          .replace('<title>Tallowmere</title>', '<title>Tallowmere 2</title>'));
      fs.writeFileSync(path.join(copy, 'sw.js'), fs.readFileSync(path.join(copy, 'sw.js'), 'utf8')
          .replace(/var VERSION = '[^']*'/, "var VERSION = 'second'"));
      const seen = async () => [await page.title(), await page.evaluate(() => window.pageVersion ?? 1)];
      // This visit still runs the old version whole, and fetches the new one.
      await page.reload();
      await waitForTitle(page);
      assert.deepEqual(await seen(), ['Tallowmere', 1]);
      await page.waitForFunction(async () => (await caches.keys()).join() === 'tallowmere-second',
                                 {timeout: WAIT_MS});
      // The next visit runs the new one whole.
      await page.reload();
      await waitForTitle(page);
      assert.deepEqual(await seen(), ['Tallowmere 2', 2]);
      assert.notEqual(first, 'tallowmere-second');
      await playToFirstRoom(page);
    }, {url: copyServer.url}));
});

describe('failures', () => {
  // Each way the page can fail, made on purpose, and the words said.
  const failures = [
    ['the game\'s program does not load', {missing: 'tallowmere.js'}, /could not load .*tallowmere\.js.*reload/i],
    ['the page\'s script does not load', {missing: 'page.js'}, /could not load .*page\.js.*reload/i],
    ['the game\'s code does not load', {missing: 'tallowmere.wasm'}, /stopped with an error.*Reload/],
    ['the browser has no WebAssembly', {beforeLoad: () => { delete window.WebAssembly; }},
     /no WebAssembly.*Try/],
    ['the game stops with an error', {broken: true}, /stopped with an error.*Reload/],
  ];
  for (const [name, how, words] of failures) {
    it(`says so when ${name}`, async () => {
      if (how.missing) {
        server.missing.add(how.missing);
      }
      const game = await openGame(chromium.browser, `${server.url}page-instant/`,
                                  {beforeLoad: how.beforeLoad});
      try {
        const {page} = game;
        if (how.broken) {
          await waitForTitle(page);
          // From a script of the page's own: the browser hides the words of
          // an error thrown by code the test hands it directly.
          await page.evaluate(() => {
            const script = document.createElement('script');
            script.textContent =
                "Module.showValues = function () { throw new Error('a value the page cannot show'); };";
            document.body.appendChild(script);
          });
          await pressKeys(page, 'Enter');
        }
        await page.waitForSelector('#trouble:not([hidden])', {timeout: WAIT_MS});
        const said = await page.$eval('#trouble', (t) => ({role: t.getAttribute('role'), text: t.textContent,
                                                           shown: t.getBoundingClientRect().height > 0}));
        assert.equal(said.role, 'alert');
        assert.ok(said.shown);
        assert.match(said.text, words);
      } finally {
        server.missing.clear();
        await game.close();
      }
    });
  }

  it('says before play that progress will not be kept, where the browser keeps no files', () =>
    withGame('page-instant', {beforeLoad: () => { delete window.indexedDB; }}, async ({page}) => {
      await page.waitForSelector('#storage-notice:not([hidden])', {timeout: WAIT_MS});
      assert.equal(await page.$eval('#storage-notice', (n) => n.getAttribute('role')), 'status');
      assert.equal(await page.evaluate(() => Module.waiting()), 'key');
      await playToFirstRoom(page);
    }));
});

describe('axe-core', () => {
  const require = createRequire(import.meta.url);
  const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

  async function audit(page) {
    await page.evaluate(axeSource);
    const results = await page.evaluate(() => axe.run(document));
    return results.violations.map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
  }

  it('finds nothing on the title, a room and the end', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForTitle(page);
      assert.deepEqual(await audit(page), []);
      await playToFirstRoom(page);
      assert.deepEqual(await audit(page), []);
      for (const line of script.slice(FIRST_COMMAND)) {
        if (await page.$eval('#ending', (e) => !e.hidden)) {
          break;
        }
        await waitForRead(page);
        await typeLine(page, line);
      }
      await page.waitForSelector('#ending:not([hidden])', {timeout: WAIT_MS});
      assert.deepEqual(await audit(page), []);
      await page.screenshot({path: path.join(BUILD_DIR, 'end-1366x768.png')});
    }));
});
