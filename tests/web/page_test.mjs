// The page in a real browser: a whole playthrough on the build without
// pauses, a reload that resumes, the paced page's handling of keys typed
// during a passage, the page on a phone, with less motion, for a screen
// reader and with the player's settings, and an accessibility audit. Every
// case opens a page of its own, with nothing kept from another case.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';

import {launchBrowser, openGame, screenRows, serveFolder, spokenPassages, typeInField, typeKeys,
        waitForRead, waitForText, WAIT_MS} from './page_harness.mjs';

const BUILD_DIR = process.env.TALLOWMERE_BUILD_DIR;
const PLAYTHROUGH = process.env.TALLOWMERE_PLAYTHROUGH;
const EXPECTED = process.env.TALLOWMERE_PLAYTHROUGH_OUT;

// The player's lines of the winning playthrough, after its description line.
const script = fs.readFileSync(PLAYTHROUGH, 'utf8').replace(/\n$/, '').split('\n').slice(1);
const FIRST_COMMAND = script.indexOf('look inventory');
const LAST_HOUSE_COMMAND = script.indexOf('use lamp');
// The first room as the game describes it, from the expected transcript.
const expected = fs.readFileSync(EXPECTED, 'utf8').split('\n');
const roomHeader = expected.findIndex((line) => line.endsWith('Your Room'));
const roomLines = expected.slice(roomHeader + 1, expected.findIndex((line, i) => i > roomHeader &&
                                                                      line.startsWith('>')));
const TITLE_CARD_ROW = 'T   A   L   L   O   W   M   E   R   E';
const FIRST_PASSAGE = 'The clock strikes three, sending echoing chimes through your delapidated house.';
const BRIGHT_WHITE = 15;
const AQUA = 6;
const PHONE = {width: 390, height: 844, touch: true};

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

async function typeLines(page, lines) {
  for (const line of lines) {
    await waitForRead(page);
    await typeKeys(page, line, {enter: true});
  }
  await waitForRead(page);
}

// Plays `play` on a fresh page in `folder`, which no other case has touched,
// and closes it after; a page that threw an error fails the case.
async function withGame(folder, options, play) {
  const game = await openGame(chromium.browser, `${server.url}${folder}/`, options);
  try {
    await play(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
}

// From the title through the opening to the first room's prompt.
async function playToFirstRoom(page) {
  await waitForText(page, 'TALLOWMERE');
  await typeKeys(page, '', {enter: true});
  await waitForText(page, 'The clock strikes three');
  await typeLines(page, script.slice(1, FIRST_COMMAND));
}

// A page whose browser already keeps `checkpoint` as the game's progress.
async function reloadWithCheckpoint(page, checkpoint) {
  await page.waitForFunction(() => Module.calledRun, {timeout: WAIT_MS});
  await page.evaluate((saved) => new Promise((resolve) => {
    FS.writeFile('/tallowmere/savefile.txt', saved);
    FS.syncfs(false, resolve);
  }), checkpoint);
  await page.reload();
  await waitForText(page, 'TALLOWMERE');
}

function rowWith(rows, text) {
  return rows.find((row) => row.includes(text));
}

describe('the page without pauses, played to the credits', () => {
  it('shows the title, in bright white on aqua, and the fish', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await waitForText(page, '_.-=-._');
      const colours = await page.evaluate(() => {
        const buffer = Module.terminal.buffer.active;
        for (let y = 0; y < buffer.length; ++y) {
          if (buffer.getLine(y).translateToString(true).startsWith('TALLOWMERE')) {
            const cell = buffer.getLine(y).getCell(0);
            return {fg: cell.isFgPalette() ? cell.getFgColor() : -1,
                    bg: cell.isBgPalette() ? cell.getBgColor() : -1};
          }
        }
        return null;
      });
      assert.deepEqual(colours, {fg: BRIGHT_WHITE, bg: AQUA});
    }));

  it('ends the title at one key, without Enter, and echoes it on the cleared screen', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await typeKeys(page, 'x');
      await waitForRead(page);
      const rows = await screenRows(page);
      assert.equal(rowWith(rows, 'TALLOWMERE'), undefined);
      assert.equal(rows.filter((row) => row.length > 0).join('|'), 'x');
      await typeKeys(page, '', {enter: true});
      await waitForText(page, 'The clock strikes three');
    }));

  it('types out the opening and describes the first room', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      const rows = await screenRows(page);
      assert.ok(rows.includes('Your Room'), rows.join('\n'));
      for (const line of roomLines) {
        assert.ok(rows.includes(line), `${line}\n--- not in ---\n${rows.join('\n')}`);
      }
      assert.equal(rows.at(-1) ?? '', '');
      await page.screenshot({path: path.join(BUILD_DIR, 'first-room.png')});
    }));

  it('answers a command typed at the prompt, with Backspace mended', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      await typeKeys(page, 'look inventorz');
      await page.keyboard.press('Backspace');
      await typeKeys(page, 'y', {enter: true});
      await waitForText(page, 'You are holding:');
      await waitForRead(page);
      const rows = await screenRows(page);
      const command = rows.findIndex((row) => row === '>look inventory');
      assert.notEqual(command, -1, rows.join('\n'));
      assert.deepEqual(rows.slice(command + 1, command + 4), ['', 'You are holding:', 'gun']);
    }));

  it('brings a command back with Up, plays it again, and mends it with Left', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      // A thing the room does not know: looking at it prints nothing.
      await typeKeys(page, 'look at dreser', {enter: true});
      await waitForRead(page);
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('ArrowLeft');
      await typeKeys(page, 's', {enter: true});
      await waitForText(page, 'The dresser is totally busted.');
      await waitForRead(page);
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Enter');
      await waitForRead(page);
      const rows = await screenRows(page);
      assert.deepEqual(rows.filter((row) => row.startsWith('>look')),
                       ['>look at dreser', '>look at dresser', '>look at dresser'], rows.join('\n'));
      assert.equal(rows.filter((row) => row.startsWith('The dresser is totally busted.')).length, 2,
                   rows.join('\n'));
    }));

  it('resumes at the end of the house after a reload', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      await typeLines(page, script.slice(FIRST_COMMAND, LAST_HOUSE_COMMAND + 1));
      await waitForText(page, 'Energizing the lamp');
      await page.reload();
      await waitForText(page, 'TALLOWMERE');
      await typeKeys(page, '', {enter: true});
      await waitForText(page, 'Would you like to load your progress? (Type Y or N)');
      await typeKeys(page, 'y', {enter: true});
      // The Enter after the answer goes on past the first passage's wait.
      await waitForText(page, 'You walk over to the fork');
      const rows = await screenRows(page);
      assert.equal(rows.find((row) => row.length > 0), 'Loaded successfully');
    }));

  it('shows the title card, then plays on to the credits and says the game is over', () =>
    withGame('page-instant', {}, async ({page}) => {
      await reloadWithCheckpoint(page, '2');
      await typeKeys(page, '', {enter: true});
      await waitForText(page, 'Would you like to load your progress? (Type Y or N)');
      await typeKeys(page, 'y', {enter: true});
      await waitForText(page, 'You walk over to the fork');
      const titleCardWait = LAST_HOUSE_COMMAND + 4;
      await typeLines(page, script.slice(LAST_HOUSE_COMMAND + 2, titleCardWait));
      assert.ok(rowWith(await screenRows(page), TITLE_CARD_ROW));
      const ended = page.waitForSelector('#ending:not([hidden])', {timeout: 60_000});
      for (const line of script.slice(titleCardWait)) {
        await waitForRead(page);
        await typeKeys(page, line, {enter: true});
      }
      await ended;
      const rows = await screenRows(page);
      assert.ok(rowWith(rows, 'Created by Varnholt'));
      assert.ok(rowWith(rows, 'Thanks for playing.'));
    }));
});

describe('the page in a narrow window', () => {
  it('breaks the first room at spaces before the widget\'s edge', () =>
    withGame('page-instant', {width: 520}, async ({page}) => {
      const columns = await page.evaluate(() => Module.terminal.cols);
      assert.ok(columns < 100, `${columns} columns`);
      await playToFirstRoom(page);
      const rows = await screenRows(page);
      const description = rows.slice(rows.indexOf('Your Room') + 1, rows.indexOf('>'));
      assert.ok(description.every((row) => row.length <= columns), description.join('\n'));
      assert.equal(description.join(' '), roomLines.join(' '));
    }));
});

describe('the page with a checkpoint the game does not know', () => {
  it('ends the game at the answer and offers to start again', () =>
    withGame('page-instant', {}, async ({page}) => {
      await reloadWithCheckpoint(page, '7');
      await typeKeys(page, '', {enter: true});
      await waitForText(page, 'Would you like to load your progress? (Type Y or N)');
      await typeKeys(page, 'Y', {enter: true});
      await page.waitForSelector('#ending:not([hidden])', {timeout: WAIT_MS});
      const rows = await screenRows(page);
      assert.equal(rows.filter((row) => row.length > 0).join('|'), 'Loaded successfully');
      // The button reloads the page: wait for the new one before looking.
      await Promise.all([page.waitForNavigation(), page.click('#again')]);
      await waitForText(page, 'TALLOWMERE');
    }));
});

describe('a key that types nothing', () => {
  it('ends the title all the same, and nothing is echoed', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await page.focus('.xterm-helper-textarea');
      await page.keyboard.press('ArrowDown');
      await waitForRead(page);
      const rows = await screenRows(page);
      assert.equal(rows.filter((row) => row.length > 0).join('|'), '');
      await typeKeys(page, '', {enter: true});
      await waitForText(page, 'The clock strikes three');
    }));
});

describe('the paced page', () => {
  it('holds keys typed during a passage until the game reads, then echoes them', () =>
    withGame('page', {}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await typeKeys(page, '', {enter: true});
      await waitForText(page, 'The clock');
      await typeKeys(page, 'abc');
      await waitForRead(page);
      const rows = await screenRows(page);
      assert.equal(rowWith(rows, 'The clock'), `${FIRST_PASSAGE}abc`);
    }));
});

// Each write the game sends the widget from now on, in `window.widgetWrites`.
function recordWidgetWrites(page) {
  return page.evaluate(() => {
    window.widgetWrites = [];
    const terminal = Module.terminal;
    const write = terminal.write.bind(terminal);
    const decoder = new TextDecoder();
    terminal.write = (data, done) => {
      window.widgetWrites.push(typeof data === 'string' ? data : decoder.decode(data));
      write(data, done);
    };
  });
}

describe('the page on a phone', () => {
  it('opens at a size that reads, with a field that types without zooming', () =>
    withGame('page-instant', PHONE, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      const looks = await page.evaluate(() => {
        const field = document.getElementById('line');
        const box = field.getBoundingClientRect();
        return {
          storyPx: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
          fieldPx: parseFloat(getComputedStyle(field).fontSize),
          fieldShown: box.height > 0 && box.bottom <= window.innerHeight,
          columns: Module.terminal.cols,
          attributes: ['autocapitalize', 'autocorrect', 'spellcheck', 'enterkeyhint', 'autocomplete']
                          .map((name) => field.getAttribute(name)),
        };
      });
      assert.ok(looks.storyPx >= 16, `story at ${looks.storyPx}px`);
      assert.ok(looks.fieldPx >= 16, `field at ${looks.fieldPx}px`);
      assert.ok(looks.fieldShown);
      assert.ok(looks.columns >= 30 && looks.columns < 45, `${looks.columns} columns`);
      assert.deepEqual(looks.attributes, ['none', 'off', 'false', 'send', 'off']);
      const titleWords = await page.$eval('#title-words', (words) => words.textContent);
      assert.match(titleWords, /fish.*swims.*Tap the story or press Send to start playing/);
    }));

  it('starts at a tap on the title, and plays the opening and a command from the field', () =>
    withGame('page-instant', PHONE, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await page.tap('#screen');
      await waitForText(page, 'The clock strikes three');
      for (const line of script.slice(1, FIRST_COMMAND)) {
        await waitForRead(page);
        await typeInField(page, line);
      }
      await waitForText(page, 'Your Room');
      await waitForRead(page);
      await typeInField(page, 'look inventory');
      await waitForText(page, 'You are holding:');
      await waitForRead(page);
      const rows = await screenRows(page);
      const command = rows.findIndex((row) => row === '>look inventory');
      assert.notEqual(command, -1, rows.join('\n'));
      assert.deepEqual(rows.slice(command + 1, command + 4), ['', 'You are holding:', 'gun']);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
      // The keyboard takes the lower half of the screen: the prompt, the
      // answer above it and the field stay in view.
      await page.setViewport({width: PHONE.width, height: 420, hasTouch: true, isMobile: true});
      await page.waitForFunction(() => {
        const buffer = Module.terminal.buffer.active;
        const visible = [];
        for (let y = buffer.viewportY; y < buffer.viewportY + Module.terminal.rows; ++y) {
          visible.push(buffer.getLine(y)?.translateToString(true));
        }
        const field = document.getElementById('line').getBoundingClientRect();
        return visible.includes('>') && visible.includes('gun') &&
               field.bottom <= window.visualViewport.height;
      }, {polling: 50, timeout: WAIT_MS});
    }));
});

describe('the page with less motion', () => {
  it('shows the fish standing still, and a key still ends the title', () =>
    withGame('page-instant', {reducedMotion: true}, async ({page}) => {
      await waitForText(page, '_.-=-._');
      await recordWidgetWrites(page);
      // The build without pauses hands the browser an empty write each time
      // it yields; a swimming fish draws several frames between two of them.
      await page.waitForFunction(() => window.widgetWrites.filter((w) => w === '').length >= 20,
                                 {polling: 20, timeout: WAIT_MS});
      const writes = await page.evaluate(() => window.widgetWrites);
      assert.deepEqual(writes.filter((w) => w.includes('TALLOWMERE')), []);
      const rows = await screenRows(page);
      assert.equal(rowWith(rows, '_.-=-._'), '   _.-=-._     .-,');
      await typeKeys(page, 'x', {enter: true});
      await waitForText(page, 'The clock strikes three');
    }));

  it('types each passage out whole, and lets the player choose another speed', () =>
    withGame('page', {reducedMotion: true}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      assert.deepEqual(await page.evaluate(() => Module.arguments), ['--speed', 'instant']);
      assert.equal(await page.$eval('[data-speed="instant"]', (b) => b.getAttribute('aria-pressed')),
                   'true');
      await recordWidgetWrites(page);
      await typeKeys(page, '', {enter: true});
      await waitForRead(page);
      const writes = await page.evaluate(() => window.widgetWrites);
      assert.ok(writes.some((w) => w.includes(FIRST_PASSAGE)), writes.join('|'));
      await page.click('[data-speed="normal"]');
      await page.reload();
      await waitForText(page, 'TALLOWMERE');
      assert.deepEqual(await page.evaluate(() => Module.arguments), ['--speed', 'normal']);
    }));
});

describe('the page for a screen reader', () => {
  it('says each passage and answer once, whole, and never the player\'s own command', () =>
    withGame('page-instant', {}, async ({page}) => {
      await playToFirstRoom(page);
      await typeKeys(page, 'look inventory', {enter: true});
      await waitForText(page, 'You are holding:');
      await waitForRead(page);
      const passages = await spokenPassages(page);
      const said = passages.join('\n');
      const room = roomLines.join(' ');
      assert.equal(said.split(room).length - 1, 1, said);
      assert.equal(passages.filter((p) => p.startsWith(FIRST_PASSAGE)).length, 1, said);
      assert.equal(passages.at(-1), 'You are holding: gun');
      assert.ok(!said.includes('look inventory'), said);
      assert.match(passages[0], /^Tallowmere\. .*fish.*Press any key/);
      // The title's words leave with the title.
      assert.equal(await page.$eval('#title-words', (words) => words.hidden), true);
      const hidden = await page.$eval('.xterm-screen', (rows) => rows.getAttribute('aria-hidden'));
      assert.equal(hidden, 'true');
    }));
});

describe('the player\'s settings', () => {
  it('keeps the text size and the speed across a reload', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      const fontSize = () => page.evaluate(() => Module.terminal.options.fontSize);
      const opened = await fontSize();
      await page.click('#larger');
      await page.click('#larger');
      await page.click('#smaller');
      await page.click('[data-speed="fast"]');
      assert.equal(await page.$eval('#speed-note', (note) => note.hidden), false);
      await page.reload();
      await waitForText(page, 'TALLOWMERE');
      assert.equal(await fontSize(), opened + 2);
      assert.deepEqual(await page.evaluate(() => Module.arguments), ['--speed', 'fast']);
      const pressed = await page.$$eval('[data-speed]', (buttons) =>
        buttons.filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.dataset.speed));
      assert.deepEqual(pressed, ['fast']);
      assert.equal(await page.$eval('#speed-note', (note) => note.hidden), true);
    }));
});

// The speed chosen on the page reaches the game as its command line: at
// instant the opening's first passage comes to the widget in one write, at
// the other speeds a character at a time (the build without pauses still
// types them one by one).
describe('the speed chosen on the page', () => {
  for (const [speed, whole] of [['normal', false], ['fast', false], ['instant', true]]) {
    it(`types the opening at ${speed}`, () =>
      withGame('page-instant', {}, async ({page}) => {
        await waitForText(page, 'TALLOWMERE');
        await page.click(`[data-speed="${speed}"]`);
        await page.reload();
        await waitForText(page, 'TALLOWMERE');
        await recordWidgetWrites(page);
        await typeKeys(page, '', {enter: true});
        await waitForText(page, 'The clock strikes three');
        const writes = await page.evaluate(() => window.widgetWrites);
        assert.equal(writes.some((text) => text.includes('The clock strikes three,')), whole,
                     JSON.stringify(writes.slice(0, 5)));
      }));
  }
});

describe('the page\'s storage', () => {
  it('asks the browser to keep it', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await page.waitForFunction(() => typeof Module.storagePersisted === 'boolean',
                                 {timeout: WAIT_MS});
      assert.equal(await page.$eval('#storage-notice', (notice) => notice.hidden), true);
    }));

  // Each way a browser can refuse the site its files.
  const refusals = [
    ['blocks the site\'s storage', () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    }],
    ['has no IndexedDB at all', () => {
      Object.defineProperty(window, 'indexedDB', {value: undefined});
    }],
  ];
  for (const [browser, beforeLoad] of refusals) {
    it(`says before play that progress will not be kept when the browser ${browser}`, () =>
      withGame('page-instant', {beforeLoad}, async ({page}) => {
        await waitForText(page, 'TALLOWMERE');
        const notice = await page.$eval('#storage-notice', (n) => ({hidden: n.hidden, text: n.textContent}));
        assert.equal(notice.hidden, false);
        assert.match(notice.text, /will not keep your progress/);
        assert.ok((await spokenPassages(page)).some((p) => p.includes('will not keep your progress')));
        // Through the opening, which ends in the first checkpoint: the game
        // goes on although the browser keeps nothing.
        for (let enter = 0; enter < 8; ++enter) {
          await typeKeys(page, '', {enter: true});
        }
        await waitForText(page, 'Your Room');
      }));
  }
});

describe('an accessibility audit', () => {
  // Every rule of axe-core; a fault of serious or critical impact fails.
  async function audit(page, where) {
    let axeScript;
    try {
      axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
    } catch {
      assert.fail('axe-core is missing from node_modules: run `npm ci` in the source folder');
    }
    await page.addScriptTag({path: axeScript});
    const violations = await page.evaluate(async () =>
      (await axe.run(document, {resultTypes: ['violations']})).violations.map((v) => ({
        id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')),
      })));
    console.log(`axe-core at ${where}: ${JSON.stringify(violations)}`);
    assert.deepEqual(violations.filter((v) => v.impact === 'serious' || v.impact === 'critical'), [],
                     `${where}: ${JSON.stringify(violations)}`);
  }

  it('finds no serious fault on the title, in a room, or at the end', () =>
    withGame('page-instant', {}, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await audit(page, 'the title');
      await playToFirstRoom(page);
      await audit(page, 'the first room');
      await reloadWithCheckpoint(page, '7');
      await typeKeys(page, '', {enter: true});
      await waitForText(page, 'Would you like to load your progress? (Type Y or N)');
      await typeKeys(page, 'Y', {enter: true});
      await page.waitForSelector('#ending:not([hidden])', {timeout: WAIT_MS});
      await audit(page, 'the end');
    }));

  it('finds none on a phone either', () =>
    withGame('page-instant', PHONE, async ({page}) => {
      await waitForText(page, 'TALLOWMERE');
      await audit(page, 'the title on a phone');
    }));
});
