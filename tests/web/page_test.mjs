// The page in a real browser, each case on a fresh page of its own: the whole
// story to the credits, the input line on a keyboard and on a phone, less
// motion, what a screen reader is told, the settings, the transcript, the
// offline copy and its replacement, each failure said, and an audit by
// axe-core. The build without pauses serves every case but those about time.
// Every case runs in the engine TALLOWMERE_ENGINE names (browsers.mjs); one
// that an engine's driver cannot play says why.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';

import {cannot, ENGINE, launch, storyLines, typeLine, waitForRead, waitForText, waitForTitle,
        WAIT_MS} from './browsers.mjs';
import {serveFolder} from './page_harness.mjs';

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
let browser;

before(async () => {
  server = await serveFolder(BUILD_DIR);
  browser = await launch();
  console.log(`Playing in ${ENGINE}: ${browser.version}`);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Plays `play` on a fresh page in `folder` of `site` and closes it after; a
// page that threw an error fails the case.
async function withGame(folder, options, play, {site = server} = {}) {
  const game = await browser.open(site, folder === '' ? '' : `${folder}/`, options);
  try {
    await play(game);
    assert.deepEqual(await game.errors(), []);
  } finally {
    await game.close();
  }
}

// Where a screenshot is kept: in the build folder, named for the engine but
// for Chromium's.
function shot(name) {
  return path.join(BUILD_DIR, ENGINE === 'chromium' ? `${name}.png` : `${name}-${ENGINE}.png`);
}

async function sendLines(game, lines) {
  for (const line of lines) {
    await waitForRead(game);
    await typeLine(game, line);
  }
  await waitForRead(game);
}

// From the title through the opening to the first room's prompt.
async function playToFirstRoom(game) {
  await waitForTitle(game);
  await sendLines(game, script.slice(0, FIRST_COMMAND));
}

function savedProgress(game) {
  return game.evaluate(() => {
    try {
      return FS.readFile('/tallowmere/savefile.txt', {encoding: 'utf8'}).trim();
    } catch (e) {
      return '';
    }
  });
}

// What is added to the story's log, as a screen reader is told it: each
// node added that is not hidden from it (its text, and whether it is news),
// and any change inside a node already there. It is set up before the page's
// own scripts, and listens from the moment the story is in the page, before
// the script that starts the game, so it hears the title too.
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
        if (node.nodeType === Node.ELEMENT_NODE && !node.closest('[aria-hidden="true"]')) {
          window.logNews.push({text: node.textContent, news: node.closest('[aria-live="off"]') === null});
        }
      }
    }
  }).observe(story, {childList: true, subtree: true, characterData: true});
  new MutationObserver((changes, observer) => {
    const story = document.getElementById('story');
    if (story) {
      observer.disconnect();
      listen(story);
    }
  }).observe(document, {childList: true, subtree: true});
}

// How many times the page settled with a passage half typed out: none where
// each passage comes whole. Set up before the page's own scripts.
function countTypedSteps() {
  window.typedSteps = 0;
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      if (document.querySelector('#typing .passage')) {
        ++window.typedSteps;
      }
    }).observe(document.getElementById('typing'), {childList: true, subtree: true, characterData: true});
  });
}

describe('the story to the credits', () => {
  it('plays the winning playthrough, keeping progress at each stage, to the end', () =>
    withGame('page-instant', {}, async (game) => {
      await waitForTitle(game);
      const checkpoints = [];
      for (const line of script) {
        await waitForRead(game);
        await typeLine(game, line);
        const saved = await savedProgress(game);
        if (saved !== (checkpoints.at(-1) ?? '')) {
          checkpoints.push(saved);
        }
        if (await game.read('#ending', (e) => !e.hidden)) {
          break;
        }
      }
      await game.waitForSelector('#ending:not([hidden])');
      const last = await savedProgress(game);
      if (last !== checkpoints.at(-1)) {
        checkpoints.push(last);
      }
      // Each stage kept as it ends, and the progress cleared once the story is over.
      assert.deepEqual(checkpoints, ['1', '2', '3', '0']);
      const lines = (await storyLines(game)).map((line) => line.trim());
      assert.ok(lines.includes('Thanks for playing.'), lines.slice(-20).join('\n'));
      // Every line the scripted console saw is in the page's story, which
      // joins the lines that only kept a paragraph short.
      const story = await game.read('#story', (s) => s.textContent);
      const missing = expected.filter((line) => !line.includes('{in'))
          .map((line) => line.replace(/\{[a-z][^}]*\}/g, '').replace(/\{\d+\|/g, '').replace(/\}/g, '').trim())
          .filter((line) => line !== '' && !story.includes(line));
      assert.deepEqual(missing.slice(0, 5), []);
      // The end is the button that plays again, with the focus on it.
      assert.equal(await game.evaluate(() => document.activeElement.id), 'again');
    }));
});

describe('a new visit', () => {
  it('offers the progress kept at the end of a stage, and loads it', () =>
    withGame('page-instant', {}, async (game) => {
      await waitForTitle(game);
      for (const line of script) {
        if (await savedProgress(game) === '1') {
          break;
        }
        await waitForRead(game);
        await typeLine(game, line);
      }
      // Kept, and the game on to the next stage, waiting for the player.
      assert.equal(await savedProgress(game), '1');
      await waitForRead(game);
      await game.visitAgain();
      await waitForTitle(game);
      await game.press('Enter');
      await waitForText(game, 'Would you like to load your progress?');
      await waitForRead(game);
      await typeLine(game, 'y');
      await waitForText(game, 'Loaded successfully');
    }));

  // The browser's storage, opened on a later visit, fails (a flag kept
  // beside it breaks it): the game says so and asks; played on without
  // saving, the progress kept before is there again once the storage works.
  const breakStorageWhenAsked = () => {
    if (localStorage.getItem('test-broken-storage')) {
      IDBFactory.prototype.open = function () { throw new DOMException('broken by the test', 'UnknownError'); };
    }
  };
  it('tells of progress it cannot read, and never saves over it unasked', () =>
    withGame('page-instant', {beforeLoad: breakStorageWhenAsked}, async (game) => {
      await waitForTitle(game);
      for (const line of script) {
        if (await savedProgress(game) === '1') {
          break;
        }
        await waitForRead(game);
        await typeLine(game, line);
      }
      assert.equal(await savedProgress(game), '1');
      await waitForRead(game);
      await game.evaluate(() => localStorage.setItem('test-broken-storage', 'yes'));
      await game.visitAgain();
      await waitForTitle(game);
      await game.press('Enter');
      await waitForText(game, 'Your progress could not be read (the browser\'s storage failed).');
      await waitForText(game, 'Start over and save over it? (Type Y, or N to play without saving)');
      assert.equal(await game.read('#storage-notice', (n) => n.hidden), true);
      await waitForRead(game);
      await typeLine(game, 'n');
      await sendLines(game, script.slice(0, FIRST_COMMAND));
      await waitForText(game, 'Your Room');
      await game.evaluate(() => localStorage.removeItem('test-broken-storage'));
      await game.visitAgain();
      await waitForTitle(game);
      await game.press('Enter');
      await waitForText(game, 'Would you like to load your progress?');
    }));
});

describe('the title', () => {
  it('draws the fish in bright white on the deep aqua, told in words', () =>
    withGame('page-instant', DESKTOP, async (game) => {
      await waitForTitle(game);
      await waitForText(game, '_.-=-._');
      const title = await game.read('#story .title', (pre) => ({
        hidden: pre.getAttribute('aria-hidden'), words: document.querySelector('#story .title-words').textContent,
        colour: getComputedStyle(pre).color, ground: getComputedStyle(document.body).backgroundColor}));
      assert.equal(title.hidden, 'true');
      assert.match(title.words, /^Tallowmere\. .*fish .*swims.*Press any key/);
      assert.equal(title.colour, 'rgb(255, 255, 255)');
      assert.equal(title.ground, 'rgb(4, 123, 125)');
    }));

  // Each way a player answers "press any key".
  const answers = [
    ['a letter in the field', (game) => game.press('x')],
    ['Enter', (game) => game.press('Enter')],
    ['the Send button', (game) => game.click('#line-form button')],
    ['a click on the story', (game) => game.click('#view')],
    ['a key outside any control', async (game) => {
      await game.evaluate(() => document.activeElement.blur());
      await game.press('q');
    }],
  ];
  for (const [name, answer] of answers) {
    it(`ends at ${name}, and the field stays empty`, () =>
      withGame('page-instant', {}, async (game) => {
        await waitForTitle(game);
        await answer(game);
        await waitForText(game, 'The clock strikes three');
        assert.equal(await game.read('#line', (field) => field.value), '');
      }));
  }
});

describe('the input line', () => {
  it('shows the command after its prompt, then the answer', () =>
    withGame('page-instant', DESKTOP, async (game) => {
      await playToFirstRoom(game);
      const lines = await storyLines(game);
      // The room's paragraph flows as one, to the window's width.
      assert.ok(lines.includes(roomLines.join(' ')), lines.join('\n'));
      // The key a phone's keyboard shows for Enter is read from the attribute:
      // WebKitGTK, made for desktops, does not reflect it as a property.
      const field = await game.read('#line', (f) => ({
        size: parseFloat(getComputedStyle(f).fontSize), hint: f.getAttribute('enterkeyhint'),
        caps: f.autocapitalize,
        spell: f.spellcheck, correct: f.getAttribute('autocorrect')}));
      assert.deepEqual(field, {size: 18, hint: 'send', caps: 'none', spell: false, correct: 'off'});
      await game.screenshot(shot('first-room-1366x768'));
      await typeLine(game, 'look inventory');
      await waitForText(game, 'You are holding:');
      await waitForRead(game);
      const after = await storyLines(game);
      const command = after.indexOf('>look inventory');
      assert.notEqual(command, -1, after.join('\n'));
      assert.deepEqual(after.slice(command + 1, command + 4), ['', 'You are holding:', 'gun']);
    }));

  it('walks the lines entered with Up and Down, and brings the draft back', () =>
    withGame('page-instant', {}, async (game) => {
      await playToFirstRoom(game);
      // A thing the room does not know: looking at it prints nothing.
      await typeLine(game, 'look at dreser');
      await waitForRead(game);
      await typeLine(game, 'look inventory');
      await waitForRead(game);
      await game.type('draft');
      const field = () => game.read('#line', (f) => f.value);
      const walk = [];
      for (const key of ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown']) {
        await game.press(key);
        walk.push(await field());
      }
      assert.deepEqual(walk, ['look inventory', 'look at dreser', 'look at dreser', 'look inventory',
                              'draft']);
      await game.press('ArrowUp', 'ArrowUp', 'ArrowLeft', 'ArrowLeft');
      await game.type('s');
      await game.press('Enter');
      await waitForText(game, 'The dresser is totally busted.');
    }));

  it('keeps only the last 50 lines', () =>
    withGame('page-instant', {}, async (game) => {
      await playToFirstRoom(game);
      for (let n = 1; n <= 52; ++n) {
        await typeLine(game, `look at ${n}`);
        await waitForRead(game);
      }
      for (let n = 0; n < 60; ++n) {
        await game.press('ArrowUp');
      }
      assert.equal(await game.read('#line', (f) => f.value), 'look at 3');
    }));

  it('sends a printable key pressed outside any control to the field', () =>
    withGame('page-instant', {}, async (game) => {
      await playToFirstRoom(game);
      await game.evaluate(() => document.activeElement.blur());
      await game.type('look');
      assert.equal(await game.evaluate(() => [document.activeElement.id, document.activeElement.value]
          .join('|')), 'line|look');
    }));
});

describe('the paced page', () => {
  it('keeps keys typed during a passage in the field until the game reads a line', () =>
    withGame('page', {}, async (game) => {
      await waitForTitle(game);
      await game.press('Enter');
      await waitForText(game, 'The clock');
      await game.type('abc');
      assert.equal(await game.evaluate(() => Module.waiting()), '');
      assert.equal(await game.read('#line', (f) => f.value), 'abc');
      await waitForRead(game);
      assert.equal(await game.read('#line', (f) => f.value), 'abc');
      assert.ok((await storyLines(game)).includes(FIRST_PASSAGE));
    }));
});

describe('the keyboard alone', () => {
  it('reaches the settings and comes back to the input line, with the focus shown', () =>
    withGame('page-instant', {}, async (game) => {
      await playToFirstRoom(game);
      const focused = () => game.evaluate(() => {
        const element = document.activeElement;
        return {name: element.id || element.dataset.speed || element.textContent,
                outline: getComputedStyle(element).outlineStyle};
      });
      // Back from the field through the settings, each showing its focus.
      const order = [];
      for (let press = 0; press < 7; ++press) {
        await game.press('Shift+Tab');
        order.push(await focused());
      }
      assert.deepEqual(order.map((f) => f.name), ['view', 'save', 'instant', 'fast', 'normal', 'larger', 'smaller']);
      assert.ok(order.every((f) => f.outline !== 'none'), JSON.stringify(order));
      await game.press('Tab');
      assert.equal((await focused()).name, 'larger');
      await game.press('Enter');
      assert.equal(await game.read('#view', (v) => getComputedStyle(v).fontSize), '20px');
      for (let press = 0; press < 6; ++press) {
        await game.press('Tab');
      }
      assert.equal((await focused()).name, 'line');
      // On past Send, the focus leaves the page for the browser's own
      // controls (or, in a window with none, comes round to the page's
      // first): nothing holds it.
      await game.press('Tab');
      assert.equal((await focused()).name, 'Send');
      await game.press('Tab');
      const leftFor = await game.evaluate(() => (document.hasFocus() && document.activeElement !== document.body
          ? document.activeElement.id : 'the browser'));
      assert.equal(leftFor, cannot('browserControls') ? 'smaller' : 'the browser');
      await game.focus('#line');
      await game.type('look inventory');
      await game.press('Enter');
      await waitForText(game, 'You are holding:');
    }));
});

describe('a phone', () => {
  // Where the driver has no phone to give, the page is played at the phone's
  // size (or as near as the window goes), with taps.
  const unlike = [cannot('touch'), cannot('narrowWindow')].filter(Boolean).join('; ');
  it(`goes from the title to a command by taps and the field${unlike ? ` (${unlike})` : ''}`, () =>
    withGame('page-instant', PHONE, async (game) => {
      await waitForTitle(game);
      await game.screenshot(shot('title-390x844'));
      await game.tap('#view');
      await waitForText(game, 'The clock strikes three');
      // Each wait for Enter of the opening, up to the first command.
      await waitForRead(game);
      for (let taps = 0; taps < 20 && await game.evaluate(() => Module.waiting()) === 'enter'; ++taps) {
        await game.tap('#line-form button');
        await waitForRead(game);
      }
      await waitForRead(game);
      assert.equal(await game.evaluate(() => Module.waiting()), 'line');
      await game.tap('#line');
      await game.type('look inventory');
      await game.tap('#line-form button');
      await waitForText(game, 'You are holding:');
      await waitForRead(game);
      assert.ok((await storyLines(game)).includes('>look inventory'));
      const fits = await game.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
      assert.ok(fits, 'the page is wider than the phone');
      assert.ok(await game.read('#line', (f) => parseFloat(getComputedStyle(f).fontSize) >= 16));
      await game.screenshot(shot('command-390x844'));
    }));
});

describe('the layout', () => {
  // How the view shows the current screen: the rows of the newest passage,
  // whether anything is wider than the view, whether the input line is in
  // view, and how far the screen before reaches into the view.
  function layout(game) {
    return game.evaluate(async () => {
      // After the page has answered the change, as the player sees it.
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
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
    withGame('page-instant', DESKTOP, async (game) => {
      await playToFirstRoom(game);
      const wide = await layout(game);
      await game.resize(390, 844);
      const upright = await layout(game);
      await game.resize(844, 390);
      const turned = await layout(game);
      await game.click('#larger');
      await game.click('#larger');
      const larger = await layout(game);
      for (const [name, shown] of Object.entries({wide, upright, turned, larger})) {
        assert.ok(!shown.tooWide, `${name}: wider than the window`);
        assert.ok(shown.lineInView, `${name}: the input line is out of view`);
      }
      assert.ok(wide.rows < turned.rows && turned.rows < upright.rows, JSON.stringify({wide, turned, upright}));
      assert.ok(larger.rows > turned.rows, JSON.stringify({turned, larger}));
    }));

  it('draws the title on a phone at the story\'s size, and shows nothing of the screen before a clear', () =>
    withGame('page-instant', PHONE, async (game) => {
      await waitForTitle(game);
      const title = await game.read('#story .title', (pre) => {
        // Whether each row of the picture, down to the first empty row, is
        // drawn on one line: the fish keeps its shape.
        const text = pre.firstChild;
        const rows = text.data.split('\n');
        const unbroken = [];
        let start = 0;
        for (const row of rows.slice(0, rows.indexOf(''))) {
          const range = document.createRange();
          range.setStart(text, start);
          range.setEnd(text, start + row.length);
          const boxes = [...range.getClientRects()].filter((box) => box.width > 0);
          unbroken.push(new Set(boxes.map((box) => Math.round(box.top))).size === 1);
          start += row.length + 1;
        }
        return {size: getComputedStyle(pre).fontSize, unbroken, cut: pre.scrollWidth > pre.clientWidth};
      });
      assert.equal(title.size, '16px');
      // The name and the fish's four rows.
      assert.deepEqual(title.unbroken, [true, true, true, true, true]);
      assert.ok(!title.cut, 'the title is cut at the right');
      await playToFirstRoom(game);
      const shown = await layout(game);
      assert.equal(shown.beforeShows, 0);
      assert.ok(shown.lineInView);
    }));
});

describe('less motion', () => {
  it('keeps the fish still and shows each passage whole', () =>
    withGame('page', {reducedMotion: true, beforeLoad: countTypedSteps}, async (game) => {
      await waitForTitle(game);
      await new Promise((resolve) => setTimeout(resolve, 600));
      assert.equal(await game.evaluate(() => Module.titleFrames), 1);
      assert.match(await game.read('#story .title-words', (t) => t.textContent), /fish .*rests/);
      assert.equal(await game.read('[aria-pressed="true"]', (b) => b.dataset.speed), 'instant');
      await game.press('Enter');
      // A whole passage comes at once, where at the story's pace it is typed
      // out letter by letter.
      await waitForText(game, FIRST_PASSAGE);
      assert.equal(await game.evaluate(() => window.typedSteps), 0);
    }));
});

describe('a screen reader', () => {
  it('is told each passage once, whole, never the command, and can read it all again', (t) =>
    withGame('page', {beforeLoad: listenToLog}, async (game) => {
      await game.click('[data-speed="fast"]');
      await game.focus('#line');
      await waitForTitle(game);
      await game.press('Enter');
      for (let line = 1; line < FIRST_COMMAND; ++line) {
        await waitForRead(game);
        await game.press('Enter');
      }
      await waitForRead(game);
      await typeLine(game, 'look inventory');
      await waitForText(game, 'You are holding:');
      await waitForRead(game);
      const news = await game.evaluate(() => window.logNews);
      const told = news.filter((n) => n.news).map((n) => n.text);
      assert.equal(await game.evaluate(() => window.logEdits), 0);
      assert.match(told[0], /^Tallowmere\. .*Press any key/);
      assert.equal(told.filter((t) => t.includes(FIRST_PASSAGE)).length, 1, told.join('\n---\n'));
      assert.equal(told.filter((t) => t.includes(roomLines.join(' '))).length, 1, told.join('\n---\n'));
      assert.equal(told.at(-1).trim(), 'You are holding:\ngun');
      assert.ok(!told.some((t) => t.includes('look inventory')), told.join('\n---\n'));
      assert.ok(news.some((n) => !n.news && n.text === '>look inventory'));
      assert.ok(await game.read('#story', (s) => s.getAttribute('role') === 'log'));
      // The screen was cleared since the first passage: it is still in the
      // story, in the accessibility tree.
      if (cannot('accessibilityTree')) {
        t.diagnostic(`the accessibility tree is not read here: ${cannot('accessibilityTree')}`);
      } else {
        assert.ok((await game.accessibilityTree()).includes(FIRST_PASSAGE.slice(0, 40)));
      }
    }));
});

describe('the settings', () => {
  it('name each group beside its buttons, on a desktop and on a phone', async () => {
    for (const size of [DESKTOP, PHONE]) {
      await withGame('page-instant', size, async (game) => {
        const groups = await game.evaluate(() => [...document.querySelectorAll('header [role="group"]')]
            .map((group) => {
              const name = document.getElementById(group.getAttribute('aria-labelledby')).getBoundingClientRect();
              const first = group.querySelector('button').getBoundingClientRect();
              return {name: group.textContent.trim().split(/\s+/)[0],
                      beside: name.right <= first.left && name.bottom > first.top && name.top < first.bottom};
            }));
        assert.deepEqual(groups, [{name: 'Text', beside: true}, {name: 'Speed', beside: true}]);
      });
    }
  });

  it('act mid-game, from the next passage, and are remembered', () =>
    withGame('page', {beforeLoad: countTypedSteps}, async (game) => {
      await waitForTitle(game);
      await game.press('Enter');
      await waitForRead(game);
      assert.ok(await game.evaluate(() => window.typedSteps) > 0, 'the first passage was not typed out');
      await game.click('[data-speed="instant"]');
      const sizeBefore = await game.read('#view', (v) => getComputedStyle(v).fontSize);
      await game.click('#larger');
      assert.notEqual(await game.read('#view', (v) => getComputedStyle(v).fontSize), sizeBefore);
      await game.focus('#line');
      await game.evaluate(() => { window.typedSteps = 0; });
      await game.press('Enter');
      await waitForRead(game);
      assert.equal(await game.evaluate(() => window.typedSteps), 0, 'the next passage was typed out');
      const sizeAfter = await game.read('#view', (v) => getComputedStyle(v).fontSize);
      await game.reload();
      await waitForTitle(game);
      assert.equal(await game.read('#view', (v) => getComputedStyle(v).fontSize), sizeAfter);
      assert.equal(await game.read('[aria-pressed="true"]', (b) => b.dataset.speed), 'instant');
    }));
});

describe('the transcript', () => {
  it('downloads this visit in the format of --transcript', () =>
    withGame('page-instant', {}, async (game) => {
      await playToFirstRoom(game);
      await typeLine(game, 'look inventory');
      await waitForText(game, 'You are holding:');
      await waitForRead(game);
      await game.click('#save');
      const file = path.join(browser.downloads, 'tallowmere-transcript.txt');
      // Firefox makes the file empty at the download's start, writes a .part
      // file beside it, and moves that over it at the end.
      const complete = () => fs.existsSync(file) && fs.statSync(file).size > 0 &&
                             !fs.existsSync(`${file}.part`);
      const deadline = Date.now() + WAIT_MS;
      while (!complete() && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      const lines = fs.readFileSync(file, 'utf8').split('\n');
      fs.rmSync(file);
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
  let copySite;
  before(async () => {
    copy = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-page-'));
    fs.cpSync(path.join(BUILD_DIR, 'page-instant'), copy, {recursive: true});
    copySite = await serveFolder(copy);
  });
  after(async () => {
    await copySite?.close();
    fs.rmSync(copy, {recursive: true, force: true});
  });

  async function offlineCopyReady(game) {
    await game.waitFor(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration?.active?.state === 'activated' && navigator.serviceWorker.controller !== null;
    });
    return game.evaluate(() => caches.keys());
  }

  it('plays after one visit with the network cut', () =>
    withGame('', {}, async (game) => {
      await waitForTitle(game);
      assert.equal((await offlineCopyReady(game)).length, 1);
      await game.goOffline();
      await game.reload();
      await playToFirstRoom(game);
      await typeLine(game, 'look inventory');
      await waitForText(game, 'You are holding:');
    }, {site: copySite}));

  it('replaces the old version whole at the next visit', () =>
    withGame('', {}, async (game) => {
      await waitForTitle(game);
      const [first] = await offlineCopyReady(game);
      // A new version: a changed script and page, and the worker that names them.
      fs.appendFileSync(path.join(copy, 'page.js'), '\nwindow.pageVersion = 2;\n');
      fs.writeFileSync(path.join(copy, 'index.html'), fs.readFileSync(path.join(copy, 'index.html'), 'utf8')
          .replace('<title>Tallowmere</title>', '<title>Tallowmere 2</title>'));
      fs.writeFileSync(path.join(copy, 'sw.js'), fs.readFileSync(path.join(copy, 'sw.js'), 'utf8')
          .replace(/var VERSION = '[^']*'/, "var VERSION = 'second'"));
      const seen = async () => [await game.title(), await game.evaluate(() => window.pageVersion ?? 1)];
      // This visit still runs the old version whole, and fetches the new one.
      await game.reload();
      await waitForTitle(game);
      assert.deepEqual(await seen(), ['Tallowmere', 1]);
      await game.waitFor(async () => (await caches.keys()).join() === 'tallowmere-second');
      // The next visit runs the new one whole.
      await game.reload();
      await waitForTitle(game);
      assert.deepEqual(await seen(), ['Tallowmere 2', 2]);
      assert.notEqual(first, 'tallowmere-second');
      await playToFirstRoom(game);
    }, {site: copySite}));
});

describe('failures', () => {
  // Each way the page can fail, made on purpose, and the words said.
  const failures = [
    ['the game\'s program does not load', {missing: 'tallowmere.js'}, /could not load .*tallowmere\.js.*reload/i],
    ['the page\'s script does not load', {missing: 'page.js'}, /could not load .*page\.js.*reload/i],
    ['the game\'s code does not load', {missing: 'tallowmere.wasm'}, /could not load .*tallowmere\.wasm.*reload/i],
    ['the browser has no WebAssembly', {beforeLoad: () => { delete window.WebAssembly; }},
     /no WebAssembly.*Try/],
    ['the game stops with an error', {broken: true}, /stopped with an error.*Reload/],
  ];
  for (const [name, how, words] of failures) {
    it(`says so when ${name}`, async () => {
      if (how.missing) {
        server.missing.add(how.missing);
      }
      const game = await browser.open(server, 'page-instant/', {beforeLoad: how.beforeLoad});
      try {
        if (how.broken) {
          await waitForTitle(game);
          // From a script of the page's own: the browser hides the words of
          // an error thrown by code the test hands it directly.
          await game.evaluate(() => {
            const script = document.createElement('script');
            script.textContent =
                "Module.showValues = function () { throw new Error('a value the page cannot show'); };";
            document.body.appendChild(script);
          });
          await game.press('Enter');
        }
        await game.waitForSelector('#trouble:not([hidden])');
        const said = await game.read('#trouble', (t) => ({role: t.getAttribute('role'), text: t.textContent,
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

  it('shows the page while a slow connection still brings the game\'s script', async () => {
    // The page is drawn while the game's script is on its way: a slow
    // script leaves the page, not a blank window.
    const SLOW_MS = 2500;
    server.slow.set('tallowmere.js', SLOW_MS);
    const game = await browser.open(server, 'page-instant/');
    try {
      await waitForTitle(game);
      const {drawn, arrived} = await game.evaluate(() => ({
        drawn: performance.getEntriesByType('paint')
            .find((entry) => entry.name === 'first-contentful-paint')?.startTime,
        arrived: performance.getEntriesByType('resource')
            .find((entry) => entry.name.endsWith('/tallowmere.js'))?.responseStart,
      }));
      assert.ok(drawn < arrived - SLOW_MS / 2, `drawn at ${drawn} ms, the script arrived at ${arrived} ms`);
    } finally {
      server.slow.clear();
      await game.close();
    }
  });

  it('says before play that progress will not be kept, where the browser keeps no files', () =>
    withGame('page-instant', {beforeLoad: () => { delete window.indexedDB; }}, async (game) => {
      await game.waitForSelector('#storage-notice:not([hidden])');
      assert.equal(await game.read('#storage-notice', (n) => n.getAttribute('role')), 'status');
      assert.equal(await game.evaluate(() => Module.waiting()), 'key');
      await playToFirstRoom(game);
    }));
});

describe('axe-core', () => {
  const require = createRequire(import.meta.url);
  const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

  // axe-core is put in the page once: the audits of one case share it.
  async function audit(game) {
    if (await game.evaluate(() => typeof axe === 'undefined')) {
      await game.evaluate((source) => { (0, eval)(source); }, axeSource);
    }
    const results = await game.evaluate(async () => {
      const found = await axe.run(document);
      return found.violations.map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
    });
    return results;
  }

  it('finds nothing on the title, a room and the end', () =>
    withGame('page-instant', {}, async (game) => {
      await waitForTitle(game);
      assert.deepEqual(await audit(game), []);
      await playToFirstRoom(game);
      assert.deepEqual(await audit(game), []);
      for (const line of script.slice(FIRST_COMMAND)) {
        if (await game.read('#ending', (e) => !e.hidden)) {
          break;
        }
        await waitForRead(game);
        await typeLine(game, line);
      }
      await game.waitForSelector('#ending:not([hidden])');
      assert.deepEqual(await audit(game), []);
      await game.screenshot(shot('end-1366x768'));
    }));
});
