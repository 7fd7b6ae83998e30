// The page in a real browser: a whole playthrough on the build without
// pauses, a reload that resumes, and the paced page's handling of keys typed
// during a passage.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';

import {launchBrowser, openGame, screenRows, serveFolder, typeKeys, waitForRead,
        waitForText} from './page_harness.mjs';

const BUILD_DIR = process.env.TALLOWMERE_BUILD_DIR;
const PLAYTHROUGH = process.env.TALLOWMERE_PLAYTHROUGH;
const EXPECTED = process.env.TALLOWMERE_PLAYTHROUGH_OUT;

// The player's lines of the winning playthrough, after its description line.
const script = fs.readFileSync(PLAYTHROUGH, 'utf8').replace(/\n$/, '').split('\n').slice(1);
// The first room as the game describes it, from the expected transcript.
const expected = fs.readFileSync(EXPECTED, 'utf8').split('\n');
const roomHeader = expected.findIndex((line) => line.endsWith('Your Room'));
const roomLines = expected.slice(roomHeader + 1, expected.findIndex((line, i) => i > roomHeader &&
                                                                      line.startsWith('>')));
const TITLE_CARD_ROW = 'T   A   L   L   O   W   M   E   R   E';
const BRIGHT_WHITE = 15;
const AQUA = 6;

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

// The page in `folder`, opened before a suite's tests and closed after them.
function openForSuite(folder, options) {
  const game = {};
  before(async () => {
    Object.assign(game, await openGame(chromium.browser, `${server.url}${folder}/`, options));
  });
  after(async () => {
    await game.close?.();
  });
  return game;
}

function rowWith(rows, text) {
  return rows.find((row) => row.includes(text));
}

describe('the page without pauses, played to the credits', () => {
  const game = openForSuite('page-instant');

  it('shows the title, in bright white on aqua, and the fish', async () => {
    await waitForText(game.page, 'TALLOWMERE');
    await waitForText(game.page, '_.-=-._');
    const colours = await game.page.evaluate(() => {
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
  });

  it('ends the title at one key, without Enter, and echoes it on the cleared screen', async () => {
    await typeKeys(game.page, 'x');
    await waitForRead(game.page);
    const rows = await screenRows(game.page);
    assert.equal(rowWith(rows, 'TALLOWMERE'), undefined);
    assert.equal(rows.filter((row) => row.length > 0).join('|'), 'x');
    await typeKeys(game.page, '', {enter: true});
  });

  it('types out the opening and describes the first room', async () => {
    const firstCommand = script.indexOf('look inventory');
    await waitForText(game.page, 'The clock strikes three');
    await typeLines(game.page, script.slice(1, firstCommand));
    const rows = await screenRows(game.page);
    assert.ok(rows.includes('Your Room'), rows.join('\n'));
    for (const line of roomLines) {
      assert.ok(rows.includes(line), `${line}\n--- not in ---\n${rows.join('\n')}`);
    }
    assert.equal(rows.at(-1) ?? '', '');
    await game.page.screenshot({path: path.join(BUILD_DIR, 'first-room.png')});
  });

  it('answers a command typed at the prompt, with Backspace mended', async () => {
    await typeKeys(game.page, 'look inventorz');
    await game.page.keyboard.press('Backspace');
    await typeKeys(game.page, 'y', {enter: true});
    await waitForText(game.page, 'You are holding:');
    await waitForRead(game.page);
    const rows = await screenRows(game.page);
    const command = rows.findIndex((row) => row === '>look inventory');
    assert.notEqual(command, -1, rows.join('\n'));
    assert.deepEqual(rows.slice(command + 1, command + 4), ['', 'You are holding:', 'gun']);
  });

  it('resumes at the end of the house after a reload', async () => {
    const lastHouseCommand = script.indexOf('use lamp');
    await typeLines(game.page, script.slice(script.indexOf('look inventory') + 1, lastHouseCommand + 1));
    await waitForText(game.page, 'Energizing the lamp');
    await game.page.reload();
    await waitForText(game.page, 'TALLOWMERE');
    await typeKeys(game.page, '', {enter: true});
    await waitForText(game.page, 'Would you like to load your progress? (Type Y or N)');
    await typeKeys(game.page, 'y', {enter: true});
    // The Enter after the answer goes on past the first passage's wait.
    await waitForText(game.page, 'You walk over to the fork');
    const rows = await screenRows(game.page);
    assert.equal(rows.find((row) => row.length > 0), 'Loaded successfully');
  });

  it('shows the title card, then plays on to the credits and says the game is over', async () => {
    const lastHouseCommand = script.indexOf('use lamp');
    const titleCardWait = lastHouseCommand + 4;
    await typeLines(game.page, script.slice(lastHouseCommand + 2, titleCardWait));
    assert.ok(rowWith(await screenRows(game.page), TITLE_CARD_ROW));
    const ended = game.page.waitForSelector('#ending:not([hidden])', {timeout: 60_000});
    for (const line of script.slice(titleCardWait)) {
      await waitForRead(game.page);
      await typeKeys(game.page, line, {enter: true});
    }
    await ended;
    const rows = await screenRows(game.page);
    assert.ok(rowWith(rows, 'Created by Varnholt'));
    assert.ok(rowWith(rows, 'Thanks for playing.'));
    assert.deepEqual(game.errors, []);
  });
});

describe('the page in a narrow window', () => {
  const game = openForSuite('page-instant', {width: 520});

  it('breaks the first room at spaces before the widget\'s edge', async () => {
    const columns = await game.page.evaluate(() => Module.terminal.cols);
    assert.ok(columns < 100, `${columns} columns`);
    await waitForText(game.page, 'TALLOWMERE');
    await typeKeys(game.page, '', {enter: true});
    await typeLines(game.page, script.slice(1, script.indexOf('look inventory')));
    const rows = await screenRows(game.page);
    const description = rows.slice(rows.indexOf('Your Room') + 1, rows.indexOf('>'));
    assert.ok(description.every((row) => row.length <= columns), description.join('\n'));
    assert.equal(description.join(' '), roomLines.join(' '));
  });
});

describe('the page with a checkpoint the game does not know', () => {
  const game = openForSuite('page-instant');

  it('ends the game at the answer and offers to start again', async () => {
    await waitForText(game.page, 'TALLOWMERE');
    await game.page.evaluate(() => new Promise((resolve) => {
      FS.writeFile('/tallowmere/savefile.txt', '7');
      FS.syncfs(false, resolve);
    }));
    await game.page.reload();
    await waitForText(game.page, 'TALLOWMERE');
    await typeKeys(game.page, '', {enter: true});
    await waitForText(game.page, 'Would you like to load your progress? (Type Y or N)');
    await typeKeys(game.page, 'Y', {enter: true});
    await game.page.waitForSelector('#ending:not([hidden])', {timeout: 30_000});
    const rows = await screenRows(game.page);
    assert.equal(rows.filter((row) => row.length > 0).join('|'), 'Loaded successfully');
    // The button reloads the page: wait for the new one before looking.
    await Promise.all([game.page.waitForNavigation(), game.page.click('#again')]);
    await waitForText(game.page, 'TALLOWMERE');
    assert.deepEqual(game.errors, []);
  });
});

describe('a key that types nothing', () => {
  const game = openForSuite('page-instant');

  it('ends the title all the same, and nothing is echoed', async () => {
    await waitForText(game.page, 'TALLOWMERE');
    await game.page.focus('.xterm-helper-textarea');
    await game.page.keyboard.press('ArrowDown');
    await waitForRead(game.page);
    const rows = await screenRows(game.page);
    assert.equal(rows.filter((row) => row.length > 0).join('|'), '');
    await typeKeys(game.page, '', {enter: true});
    await waitForText(game.page, 'The clock strikes three');
    assert.deepEqual(game.errors, []);
  });
});

describe('the paced page', () => {
  const game = openForSuite('page');

  it('holds keys typed during a passage until the game reads, then echoes them', async () => {
    await waitForText(game.page, 'TALLOWMERE');
    await typeKeys(game.page, '', {enter: true});
    await waitForText(game.page, 'The clock');
    await typeKeys(game.page, 'abc');
    await waitForRead(game.page);
    const rows = await screenRows(game.page);
    assert.equal(rowWith(rows, 'The clock'),
                 'The clock strikes three, sending echoing chimes through your delapidated house.abc');
    assert.deepEqual(game.errors, []);
  });
});
