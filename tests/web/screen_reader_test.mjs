// The page as a blind player hears it: Orca, the GNOME screen reader,
// listening to Chromium, a real window under Xvfb with its accessibility on,
// while the test plays the instant page through Chromium's DevTools port.
// Orca speaks through speech-dispatcher, whose one output module writes each
// utterance to a file instead of a voice (libao's null driver stands in for
// a sound card); the test compares those words with what Orca must say: the
// title's words once; each passage once, whole, in order; never the
// player's command; and after Tab, the names of the controls reached.
//
// Orca's session, and how its words are read, are those of
// tests/screen_reader/orca_session.mjs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';
import puppeteer from 'puppeteer-core';

import {openingOf, OrcaSession, placesOf, startXvfb, words} from '../screen_reader/orca_session.mjs';
import {CHROMIUM_FLAGS, freePort, gameOnPage, typeLine, waitForRead, waitForTitle} from './browsers.mjs';
import {serveFolder} from './page_harness.mjs';

const BUILD_DIR = process.env.TALLOWMERE_BUILD_DIR;
const {opening: OPENING, room: ROOM} = openingOf(fs.readFileSync(process.env.TALLOWMERE_PLAYTHROUGH_OUT, 'utf8'));
const COMMAND = 'look inventory';
const ANSWER = 'You are holding: gun';

let xvfb;
let orca;
let server;
let browser;
let game;

const spoken = () => orca.spoken();
const untilSaid = (text, from) => orca.untilSaid(text, from);

before(async () => {
  xvfb = await startXvfb({width: 1400, height: 900});
  orca = await OrcaSession.open('tallowmere-orca-', xvfb.display);
  server = await serveFolder(BUILD_DIR);
  const port = await freePort();
  orca.run(process.env.CHROMIUM ?? '/usr/bin/chromium', [
    ...CHROMIUM_FLAGS, '--force-renderer-accessibility', `--remote-debugging-port=${port}`,
    `--user-data-dir=${path.join(orca.folder, 'chromium')}`, '--no-default-browser-check', '--password-store=basic',
    '--window-position=0,0', '--window-size=1366,768', `${server.url}page-instant/`]);
  browser = await orca.until('Chromium\'s DevTools port', () =>
    puppeteer.connect({browserURL: `http://127.0.0.1:${port}`, defaultViewport: null}).catch(() => null));
  const page = await orca.until('the page', async () => (await browser.pages())
      .find((open) => open.url().startsWith(server.url)));
  game = gameOnPage(page);
});

after(async () => {
  const errors = game ? await game.errors() : [];
  await browser?.disconnect();
  await orca?.close();
  await xvfb?.stop();
  await server?.close();
  assert.deepEqual(errors, []);
});

describe('Orca, at the instant speed', () => {
  let title;
  it('says the title\'s words', async () => {
    await waitForTitle(game);
    title = await game.read('#story .title-words', (element) => element.textContent);
    await untilSaid(title);
  });

  it('says each passage of the opening once, whole, in order, and then the first room', async () => {
    assert.equal(OPENING.length, 7, OPENING.join('\n'));
    for (const passage of OPENING) {
      const from = spoken().length;
      const asked = Date.now();
      await waitForRead(game);
      await game.press('Enter');
      await untilSaid(passage, from);
      console.log(`${Date.now() - asked} ms from Enter to "${passage.slice(0, 40)}"`);
    }
    // The last passage waits for Enter too; the room comes after it.
    await waitForRead(game);
    await game.press('Enter');
    await untilSaid(ROOM);
    await waitForRead(game);
    // The title too was said once: it stayed on the screen until Enter.
    const said = words(spoken());
    let last = -1;
    for (const passage of [title, ...OPENING, ROOM]) {
      const places = placesOf(said, words(passage));
      assert.equal(places.length, 1, `"${passage}" was said ${places.length} times:\n${spoken()}`);
      assert.ok(places[0] > last, `"${passage}" was said out of order:\n${spoken()}`);
      last = places[0];
    }
  });

  it('says the answer to a command, and never the command', async () => {
    await typeLine(game, COMMAND);
    await untilSaid(ANSWER);
    await waitForRead(game);
    assert.equal(placesOf(words(spoken()), words(ANSWER)).length, 1, spoken());
    assert.deepEqual(placesOf(words(spoken()), words(COMMAND)), [], spoken());
  });

  // From the input line back through the story and the settings, and on
  // again: each control's name is said as it is reached.
  const presses = [
    ['Shift+Tab', 'The story and your command'],
    ['Shift+Tab', 'Save transcript'],
    ['Shift+Tab', 'Instant'],
    ['Tab', 'Save transcript'],
    ['Tab', 'The story and your command'],
    ['Tab', 'Your command'],
  ];
  it('says the name of each control that Tab and Shift+Tab reach', async () => {
    for (const [key, name] of presses) {
      const from = spoken().length;
      await game.press(key);
      await untilSaid(name, from);
    }
    assert.deepEqual(placesOf(words(spoken()), words(COMMAND)), [], spoken());
  });
});
