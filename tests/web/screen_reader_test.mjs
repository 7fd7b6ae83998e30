// The page as a blind player hears it: Orca, the GNOME screen reader,
// listening to Chromium, a real window under Xvfb with its accessibility on,
// while the test plays the instant page through Chromium's DevTools port.
// Orca speaks through speech-dispatcher, whose one output module writes each
// utterance to a file instead of a voice (libao's null driver stands in for
// a sound card); the test compares those words with what Orca must say: the
// title's words once; each passage once, whole, in order; never the
// player's command; and after Tab, the names of the controls reached.
//
// It runs in a private D-Bus session (ctest starts it under dbus-run-session),
// with every program's home, settings and runtime folder in a temporary
// folder, so nothing of the machine's own desktop is used or changed.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';
import puppeteer from 'puppeteer-core';

import {CHROMIUM_FLAGS, freePort, gameOnPage, startXvfb, stopProcess, typeLine, waitForRead, waitForTitle,
        WAIT_MS} from './browsers.mjs';
import {serveFolder} from './page_harness.mjs';

const BUILD_DIR = process.env.TALLOWMERE_BUILD_DIR;
const EXPECTED = process.env.TALLOWMERE_PLAYTHROUGH_OUT;

// Orca and speech-dispatcher take their time on a busy machine: every wait
// for words is long, and ends as soon as the words come.
const SPEECH_WAIT_MS = 60_000;

// ---- What Orca must say, from the expected transcript ----

// A text as the words a voice says, without case or punctuation.
function words(text) {
  return text.toLowerCase().match(/[a-z0-9]+/g) ?? [];
}

// The transcript's markup taken away: pauses, clears and waits.
function plain(text) {
  return text.replace(/\{in:[^}]*\}/g, '').replace(/\{[a-z][^}]*\}/g, '').replace(/\{\d+\|/g, '')
      .replace(/\}/g, '');
}

const transcript = fs.readFileSync(EXPECTED, 'utf8');
const roomAt = transcript.indexOf('Your Room');
// The opening: each passage ends where the game waits for Enter.
const OPENING = transcript.slice(0, transcript.lastIndexOf('\n', roomAt)).split('{in:↵}')
    .map((passage) => plain(passage).trim()).filter((passage) => passage !== '');
const ROOM = plain(transcript.slice(roomAt, transcript.indexOf('\n>', roomAt))).trim();
const COMMAND = 'look inventory';
const ANSWER = 'You are holding: gun';

// ---- The programs, each in the temporary folder ----

let folder;
let env;
let xvfb;
const started = [];
let server;
let browser;
let game;
let spokenFile;

function spoken() {
  return fs.existsSync(spokenFile) ? fs.readFileSync(spokenFile, 'utf8') : '';
}

function start(command, args, options = {}) {
  const log = fs.openSync(path.join(folder, `${path.basename(command)}.log`), 'a');
  const child = spawn(command, args, {env, stdio: ['ignore', log, log], ...options});
  started.push(child);
  return child;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(what, holds, waitMs = WAIT_MS) {
  const deadline = Date.now() + waitMs;
  for (;;) {
    const value = await holds();
    if (value) {
      return value;
    }
    if (Date.now() > deadline) {
      throw new Error(`Waited ${waitMs / 1000} s for ${what}. Orca said:\n${spoken()}`);
    }
    await sleep(25);
  }
}

// Where `wanted` (words) stands in `said` (words), every place.
function placesOf(said, wanted) {
  const places = [];
  for (let at = 0; at + wanted.length <= said.length; ++at) {
    if (wanted.every((word, i) => said[at + i] === word)) {
      places.push(at);
    }
  }
  return places;
}

// Until Orca has said `text` (whole) since `from` characters of its words.
function untilSaid(text, from = 0) {
  return until(`Orca to say "${text}"`, () => placesOf(words(spoken().slice(from)), words(text)).length > 0,
               SPEECH_WAIT_MS);
}

function writeSettings() {
  const home = path.join(folder, 'home');
  const runtime = path.join(folder, 'runtime');
  const speechd = path.join(folder, 'speech-dispatcher');
  const orca = path.join(folder, 'orca');
  for (const made of [home, runtime, path.join(speechd, 'modules'), orca]) {
    fs.mkdirSync(made, {recursive: true, mode: 0o700});
  }
  spokenFile = path.join(folder, 'spoken.txt');
  // No sound card here: libao's null driver takes whatever would be played.
  fs.writeFileSync(path.join(home, '.libao'), 'default_driver=null\n');
  // speech-dispatcher with one output module, the generic one, whose command
  // appends each utterance to the file of spoken words (the module quotes
  // the text it puts in $DATA).
  fs.writeFileSync(path.join(speechd, 'speechd.conf'), [
    'AddModule "words" "sd_generic" "words.conf"',
    'DefaultModule words',
    'DefaultLanguage "en"',
    'AudioOutputMethod "libao"',
    'LogLevel 3',
    '',
  ].join('\n'));
  fs.writeFileSync(path.join(speechd, 'modules', 'words.conf'), [
    `GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> ${spokenFile}"`,
    'AddVoice "en" "MALE1" "words"',
    'GenericLanguage "en" "en" "utf-8"',
    '',
  ].join('\n'));
  // Orca speaks, with no braille, no sounds and no echo of the keys typed:
  // what it says of the page is all there is in the file. Punctuation is
  // not spoken, so the words are the page's own.
  const quiet = {enableSpeech: true, speechServerFactory: 'speechdispatcherfactory', enableBraille: false,
                 enableSound: false, enableKeyEcho: false, enableEchoByCharacter: false,
                 enableEchoByWord: false, enableEchoBySentence: false, enableTutorialMessages: false,
                 verbalizePunctuationStyle: 3};
  fs.writeFileSync(path.join(orca, 'user-settings.conf'), JSON.stringify({
    general: quiet,
    profiles: {default: {profile: ['Default', 'default'], ...quiet}},
    pronunciations: {},
    keybindings: {},
  }, null, 2));
  return {home, runtime, speechd, orca};
}

before(async () => {
  assert.ok(process.env.DBUS_SESSION_BUS_ADDRESS,
            'run this under dbus-run-session (as ctest does): it needs a D-Bus session of its own');
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-orca-'));
  const dirs = writeSettings();
  xvfb = await startXvfb({width: 1400, height: 900});
  env = {...process.env, DISPLAY: xvfb.display, HOME: dirs.home, XDG_RUNTIME_DIR: dirs.runtime,
         XDG_CONFIG_HOME: path.join(dirs.home, '.config'), XDG_DATA_HOME: path.join(dirs.home, '.local/share'),
         XDG_CACHE_HOME: path.join(dirs.home, '.cache'), GSETTINGS_BACKEND: 'memory',
         SPEECHD_ADDRESS: `unix_socket:${path.join(dirs.runtime, 'speechd.sock')}`,
         ACCESSIBILITY_ENABLED: '1', GTK_MODULES: '', LANG: 'C.UTF-8', LANGUAGE: 'en'};
  delete env.NO_AT_BRIDGE;
  delete env.WAYLAND_DISPLAY;

  const startedAt = Date.now();
  // The accessibility bus, on which Chromium and Orca meet.
  start('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately']);
  start('speech-dispatcher', ['--run-single', '--config-dir', dirs.speechd, '--communication-method',
                              'unix_socket', '--socket-path', path.join(dirs.runtime, 'speechd.sock'),
                              '--timeout', '0', '--log-dir', folder]);
  await until('speech-dispatcher\'s socket', () => fs.existsSync(path.join(dirs.runtime, 'speechd.sock')));
  const orcaArgs = ['--replace', '--user-prefs', dirs.orca];
  if (process.env.TALLOWMERE_ORCA_DEBUG) {
    orcaArgs.push('--debug-file', path.join(folder, 'orca-debug.txt'));
  }
  start('orca', orcaArgs);
  await untilSaid('Screen reader on');
  console.log(`Orca spoke ${((Date.now() - startedAt) / 1000).toFixed(1)} s after the start.`);

  server = await serveFolder(BUILD_DIR);
  const port = await freePort();
  start(process.env.CHROMIUM ?? '/usr/bin/chromium', [
    ...CHROMIUM_FLAGS, '--force-renderer-accessibility', `--remote-debugging-port=${port}`,
    `--user-data-dir=${path.join(folder, 'chromium')}`, '--no-default-browser-check', '--password-store=basic',
    '--window-position=0,0', '--window-size=1366,768', `${server.url}page-instant/`]);
  browser = await until('Chromium\'s DevTools port', () =>
    puppeteer.connect({browserURL: `http://127.0.0.1:${port}`, defaultViewport: null}).catch(() => null));
  const page = await until('the page', async () => (await browser.pages())
      .find((open) => open.url().startsWith(server.url)));
  game = gameOnPage(page);
});

after(async () => {
  console.log(`Orca said:\n${spoken().replace(/^/gm, '  | ')}`);
  const errors = game ? await game.errors() : [];
  await browser?.disconnect();
  for (const child of started.reverse()) {
    await stopProcess(child);
  }
  await xvfb?.stop();
  await server?.close();
  if (process.env.TALLOWMERE_ORCA_DEBUG) {
    console.log(`Orca's own log and the programs' output are kept in ${folder}`);
  } else {
    fs.rmSync(folder, {recursive: true, force: true});
  }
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
