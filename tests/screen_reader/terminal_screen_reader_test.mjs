// The terminal game as a blind player hears it: Orca listening to
// xfce4-terminal (a VTE terminal, as GNOME Terminal is), a real window under
// Xvfb with openbox giving it the focus, while xdotool types into the shell
// in it: the game started with --plain, then started as the README says on a
// desktop whose accessibility bus says a screen reader runs. The test
// compares Orca's words (orca_session.mjs) with what Orca must say: the
// title's words once, each passage of the opening and the first room once,
// whole and in order, and never a passage spelled letter by letter.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';
import {promisify} from 'node:util';

import {openingOf, OrcaSession, placesOf, startXvfb, stopProcess, words} from './orca_session.mjs';

const GAME = process.env.TALLOWMERE_GAME;
const {opening: OPENING, room: ROOM} = openingOf(fs.readFileSync(process.env.TALLOWMERE_PLAYTHROUGH_OUT, 'utf8'));
// The title's words (its fish is drawn in punctuation, which Orca is set
// not to say).
const TITLE = ['TALLOWMERE', 'Press any key to start playing!',
               'Type "help me" during the game if you need tips!'];
const TOLD = 'A screen reader is listening, so the story is told in plain lines (--no-plain turns them off).';

const run = promisify(execFile);
let xvfb;
let orca;

async function xdotool(...args) {
  return (await run('xdotool', args, {env: orca.env})).stdout.trim();
}

// Keys into the focused terminal, as the player types them (through the X
// server's XTEST: a terminal takes no key sent to its window alone), once
// Orca has finished speaking, as a player listens to the end: a key typed
// while Orca was busy was sometimes lost.
async function typeKeys(text) {
  await orca.untilQuiet();
  await xdotool('type', '--delay', '50', text);
}
async function typeLine(text) {
  await typeKeys(text);
  await xdotool('key', 'Return');
}

// The accessibility bus's screen-reader setting, as a desktop's settings set it.
async function setScreenReaderEnabled(enabled) {
  await run('dbus-send', ['--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus',
                          'org.freedesktop.DBus.Properties.Set', 'string:org.a11y.Status',
                          'string:ScreenReaderEnabled', `variant:boolean:${enabled}`], {env: orca.env});
}

before(async () => {
  assert.ok(GAME && fs.existsSync(GAME), `no game at TALLOWMERE_GAME (${GAME})`);
  xvfb = await startXvfb({width: 1280, height: 1000});
  orca = await OrcaSession.open('tallowmere-terminal-orca-', xvfb.display);
  delete orca.env.NO_COLOR;
  // The window manager, which gives each terminal the focus Orca follows.
  const managing = path.join(orca.folder, 'window-manager-ready');
  orca.run('openbox', ['--sm-disable', '--startup', `touch ${managing}`]);
  await orca.until('the window manager', () => fs.existsSync(managing));
  // The game by a short name, which Orca says as the shell echoes it: the
  // build's path would say the game's name too.
  fs.symlinkSync(GAME, path.join(orca.folder, 'g'));
});

after(async () => {
  await orca?.close();
  await xvfb?.stop();
});

// A shell with a short prompt in a terminal window of its own, wide enough
// for the game's lines and tall enough for the whole opening: Orca reads
// again some of what a terminal scrolls up. Focused, in the folder `name`.
async function openTerminal(name) {
  fs.mkdirSync(path.join(orca.folder, name));
  const terminal = orca.run('xfce4-terminal', [
    '--disable-server', '--geometry=120x50', '--hide-menubar', '--hide-toolbar', '--hide-scrollbar',
    `--title=${name}`, `--working-directory=${path.join(orca.folder, name)}`,
    '--command=bash --norc --noprofile -i'], {env: {...orca.env, PS1: '$ '}});
  const window = await orca.until('the terminal\'s window', () =>
    xdotool('search', '--onlyvisible', '--name', name).then((found) => found.split('\n')[0]).catch(() => ''));
  await xdotool('windowactivate', '--sync', window);
  return terminal;
}

// The game started by the shell's command line `command` in a terminal of
// its own, played from the title to the first room's prompt and ended there
// with Ctrl-D: what Orca said meanwhile. Waits for each passage as it comes.
async function playOpening(name, command, told) {
  const from = orca.spoken().length;
  const terminal = await openTerminal(name);
  await typeLine(command);
  for (const line of [...(told ? [TOLD] : []), ...TITLE]) {
    await orca.untilSaid(line, from);
  }
  await typeKeys('x');
  for (const passage of [...OPENING, ROOM]) {
    await orca.untilQuiet();
    const at = orca.spoken().length;
    const asked = Date.now();
    await xdotool('key', 'Return');
    await orca.untilSaid(passage, at);
    console.log(`${Date.now() - asked} ms from Enter to "${passage.slice(0, 40)}"`);
  }
  // Ctrl-D at the prompt ends the game, and the terminal goes with its shell.
  await orca.untilQuiet();
  await xdotool('key', 'ctrl+d');
  await orca.untilQuiet();
  await stopProcess(terminal);
  const said = orca.spoken().slice(from);
  if (process.env.TALLOWMERE_ORCA_LOG) {
    fs.writeFileSync(`${process.env.TALLOWMERE_ORCA_LOG}-${name}.txt`, said);
  }
  return said;
}

// What a hearing of the opening must be: the notice (only when `told`), the
// title's words and each passage once, whole and in order; and no run of
// letters said one at a time.
function checkHeard(said, told) {
  const heard = words(said);
  let last = -1;
  for (const passage of [...(told ? [TOLD] : []), ...TITLE, ...OPENING, ROOM]) {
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
  const utterances = game.split('\n').map((utterance) => utterance.trim()).filter((u) => u !== '');
  for (let i = 0; i + 2 < utterances.length; ++i) {
    assert.ok(!utterances.slice(i, i + 3).every((u) => /^[a-z]$/i.test(u)),
              `letters were spelled one at a time from "${utterances.slice(i, i + 3).join(' ')}":\n${said}`);
  }
}

describe('Orca at a terminal', () => {
  it('hears --plain: the title once, each passage once, whole and in order', async () => {
    await setScreenReaderEnabled(false);
    checkHeard(await playOpening('plain', '../g --plain', false), false);
  });

  it('hears the same without an option where the desktop says a screen reader runs', async () => {
    await setScreenReaderEnabled(true);
    checkHeard(await playOpening('by-itself', '../g', true), true);
  });
});
