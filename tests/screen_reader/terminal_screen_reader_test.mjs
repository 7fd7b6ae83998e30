// The terminal game as a blind player hears it: Orca listening to
// xfce4-terminal (a VTE terminal, as GNOME Terminal is), a real window under
// Xvfb with openbox giving it the focus, while xdotool types into the shell
// in it: the game started with --plain, then started as the README says on a
// desktop whose accessibility bus says a screen reader runs. Orca speaks
// through speech-dispatcher, whose one output module writes each utterance to
// a file (libao's null driver stands in for a sound card); the test compares
// those words with what Orca must say: the title's words once, each passage
// of the opening and the first room once, whole and in order, and never a
// passage spelled letter by letter.
//
// It runs in a private D-Bus session (ctest starts it under dbus-run-session),
// with every program's home, settings and runtime folder in a temporary
// folder, so nothing of the machine's own desktop is used or changed.
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';
import {promisify} from 'node:util';

const GAME = process.env.TALLOWMERE_GAME;
const EXPECTED = process.env.TALLOWMERE_PLAYTHROUGH_OUT;
const run = promisify(execFile);

// Orca and speech-dispatcher take their time on a busy machine: every wait
// for words is long, and ends as soon as the words come.
const SPEECH_WAIT_MS = 60_000;
const WAIT_MS = 30_000;

// ---- What Orca must say ----

// A text as the words a voice says, without case or punctuation.
function words(text) {
  return text.toLowerCase().match(/[a-z0-9]+/g) ?? [];
}

// The expected transcript's markup taken away: pauses, clears and waits.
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
// The title's words (its fish is drawn in punctuation, which Orca is set
// not to say).
const TITLE = ['TALLOWMERE', 'Press any key to start playing!',
               'Type "help me" during the game if you need tips!'];
const TOLD = 'A screen reader is listening, so the story is told in plain lines (--no-plain turns them off).';

// ---- The programs, each in the temporary folder ----

let folder;
let env;
const started = [];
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

async function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) {
    return;
  }
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await Promise.race([ended, sleep(5000)]);
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGKILL');
    await ended;
  }
}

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

// Xvfb on a display it picks itself.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                     {stdio: ['ignore', 'ignore', 'inherit', 'pipe']});
  started.push(xvfb);
  const number = await new Promise((resolve, reject) => {
    let told = '';
    xvfb.stdio[3].on('data', (data) => {
      told += data;
      if (told.includes('\n')) {
        resolve(told.trim());
      }
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code} before it started`)));
  });
  return `:${number}`;
}

async function xdotool(...args) {
  return (await run('xdotool', args, {env})).stdout.trim();
}

// Until Orca has said nothing more for a moment, as a player listens to the
// end before the next key: a key typed while Orca is busy may be lost.
async function untilQuiet() {
  let size = -1;
  await until('Orca to finish', async () => {
    const now = spoken().length;
    const quiet = now === size;
    size = now;
    await sleep(300);
    return quiet;
  });
}

// Keys into the focused terminal, as the player types them (through the X
// server's XTEST: a terminal takes no key sent to its window alone), once
// Orca has finished speaking.
async function typeKeys(...keys) {
  await untilQuiet();
  await xdotool('type', '--delay', '50', ...keys);
}
async function typeLine(text) {
  await untilQuiet();
  if (text !== '') {
    await xdotool('type', '--delay', '50', text);
  }
  await xdotool('key', 'Return');
}

// The accessibility bus's screen-reader setting, as a desktop's settings set it.
async function setScreenReaderEnabled(enabled) {
  await run('dbus-send', ['--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus',
                          'org.freedesktop.DBus.Properties.Set', 'string:org.a11y.Status',
                          'string:ScreenReaderEnabled', `variant:boolean:${enabled}`], {env});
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
  // what it says of the terminal is all there is in the file. Punctuation is
  // not spoken, so the words are the game's own.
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
  assert.ok(GAME && fs.existsSync(GAME), `no game at TALLOWMERE_GAME (${GAME})`);
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-terminal-orca-'));
  const dirs = writeSettings();
  const display = await startXvfb();
  env = {...process.env, DISPLAY: display, HOME: dirs.home, XDG_RUNTIME_DIR: dirs.runtime,
         XDG_CONFIG_HOME: path.join(dirs.home, '.config'), XDG_DATA_HOME: path.join(dirs.home, '.local/share'),
         XDG_CACHE_HOME: path.join(dirs.home, '.cache'), GSETTINGS_BACKEND: 'memory',
         SPEECHD_ADDRESS: `unix_socket:${path.join(dirs.runtime, 'speechd.sock')}`,
         ACCESSIBILITY_ENABLED: '1', GTK_MODULES: '', LANG: 'C.UTF-8', LANGUAGE: 'en'};
  delete env.NO_AT_BRIDGE;
  delete env.WAYLAND_DISPLAY;
  delete env.NO_COLOR;

  const startedAt = Date.now();
  // The accessibility bus, on which the terminal and Orca meet; the window
  // manager, which gives the terminal the focus Orca follows.
  start('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately']);
  const managing = path.join(folder, 'window-manager-ready');
  start('openbox', ['--sm-disable', '--startup', `touch ${managing}`]);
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
  await until('the window manager', () => fs.existsSync(managing));
  console.log(`Orca spoke ${((Date.now() - startedAt) / 1000).toFixed(1)} s after the start.`);

  // The game by a short name, which Orca says as the shell echoes it: the
  // build's path would say the game's name too.
  fs.symlinkSync(GAME, path.join(folder, 'g'));
});

after(async () => {
  console.log(`Orca said:\n${spoken().replace(/^/gm, '  | ')}`);
  for (const child of started.reverse()) {
    await stopProcess(child);
  }
  if (process.env.TALLOWMERE_ORCA_DEBUG) {
    console.log(`Orca's own log and the programs' output are kept in ${folder}`);
  } else if (folder) {
    fs.rmSync(folder, {recursive: true, force: true});
  }
});

// A shell with a short prompt in a terminal window of its own, wide enough
// for the game's lines and tall enough for the whole opening: Orca reads
// again some of what a terminal scrolls up. Focused, in the folder `name`.
async function openTerminal(name) {
  fs.mkdirSync(path.join(folder, name));
  const terminal = start('xfce4-terminal', [
    '--disable-server', '--geometry=120x50', '--hide-menubar', '--hide-toolbar', '--hide-scrollbar',
    `--title=${name}`, `--working-directory=${path.join(folder, name)}`, '--command=bash --norc --noprofile -i'],
                         {env: {...env, PS1: '$ '}});
  const window = await until('the terminal\'s window', () =>
    xdotool('search', '--onlyvisible', '--name', name).then((found) => found.split('\n')[0]).catch(() => ''));
  await xdotool('windowactivate', '--sync', window);
  return terminal;
}

// The game started by the shell's command line `command` in a terminal of
// its own, played from the title to the first room's prompt and ended there
// with Ctrl-D: what Orca said meanwhile. Checks each passage as it comes.
async function playOpening(name, command, told) {
  const from = spoken().length;
  const terminal = await openTerminal(name);
  await typeLine(command);
  if (told) {
    await untilSaid(TOLD, from);
  }
  for (const line of TITLE) {
    await untilSaid(line, from);
  }
  await typeKeys('x');
  for (const passage of [...OPENING, ROOM]) {
    await untilQuiet();
    const at = spoken().length;
    const asked = Date.now();
    await xdotool('key', 'Return');
    await untilSaid(passage, at);
    console.log(`${Date.now() - asked} ms from Enter to "${passage.slice(0, 40)}"`);
  }
  // Ctrl-D at the prompt ends the game, and the terminal goes with its shell.
  await untilQuiet();
  await xdotool('key', 'ctrl+d');
  await untilQuiet();
  await stopProcess(terminal);
  return spoken().slice(from);
}

// What a hearing of the opening must be: the notice (only when `told`), the
// title's words and each passage once, whole and in order; and no run of
// letters said one at a time.
function checkHeard(said, told) {
  const heard = words(said);
  let last = -1;
  const expected = [...(told ? [TOLD] : []), ...TITLE, ...OPENING, ROOM];
  for (const passage of expected) {
    const places = placesOf(heard, words(passage));
    assert.equal(places.length, 1, `"${passage}" was said ${places.length} times:\n${said}`);
    assert.ok(places[0] > last, `"${passage}" was said out of order:\n${said}`);
    last = places[0];
  }
  if (!told) {
    assert.deepEqual(placesOf(heard, words(TOLD)), [], `the notice was said:\n${said}`);
  }
  // The game's part: the command before it is said as the shell echoes its
  // keys, a few at a time.
  const game = said.slice(said.indexOf(told ? 'A screen reader' : 'TALLOWMERE'));
  const letters = game.split('\n').map((utterance) => utterance.trim()).filter((u) => u !== '');
  for (let i = 0; i + 2 < letters.length; ++i) {
    assert.ok(!letters.slice(i, i + 3).every((u) => /^[a-z]$/i.test(u)),
              `letters were spelled one at a time from "${letters.slice(i, i + 3).join(' ')}":\n${said}`);
  }
}

describe('Orca at a terminal', () => {
  it('hears --plain: the title once, each passage once, whole and in order', async () => {
    await setScreenReaderEnabled(false);
    const said = await playOpening('plain', '../g --plain', false);
    if (process.env.TALLOWMERE_ORCA_LOG) {
      fs.writeFileSync(`${process.env.TALLOWMERE_ORCA_LOG}-plain.txt`, said);
    }
    checkHeard(said, false);
  });

  it('hears the same without an option where the desktop says a screen reader runs', async () => {
    await setScreenReaderEnabled(true);
    const said = await playOpening('by-itself', '../g', true);
    if (process.env.TALLOWMERE_ORCA_LOG) {
      fs.writeFileSync(`${process.env.TALLOWMERE_ORCA_LOG}-by-itself.txt`, said);
    }
    checkHeard(said, true);
  });
});
