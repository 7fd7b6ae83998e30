// Orca listening in a desktop session of a test's own, for the tests that
// hear the game as a blind player does (the page's in tests/web, the
// terminal's here). Orca speaks through speech-dispatcher, whose one output
// module writes each utterance to a file instead of a voice (libao's null
// driver stands in for a sound card); the test reads those words back.
//
// The session runs in a private D-Bus session (ctest starts the test under
// dbus-run-session), with every program's home, settings and runtime folder
// in a temporary folder, so nothing of the machine's own desktop is used or
// changed. Only Node's own modules: the terminal's test needs no npm package.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Orca and speech-dispatcher take their time on a busy machine: every wait
// for words is long, and ends as soon as the words come.
export const SPEECH_WAIT_MS = 60_000;
export const WAIT_MS = 30_000;
// How long a test waits for another's Orca to end.
const OTHER_ORCA_WAIT_MS = 120_000;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- What Orca must say ----

// A text as the words a voice says, without case or punctuation.
export function words(text) {
  return text.toLowerCase().match(/[a-z0-9]+/g) ?? [];
}

// Where `wanted` (words) stands in `said` (words), every place.
export function placesOf(said, wanted) {
  const places = [];
  for (let at = 0; at + wanted.length <= said.length; ++at) {
    if (wanted.every((word, i) => said[at + i] === word)) {
      places.push(at);
    }
  }
  return places;
}

// The transcript's markup taken away: pauses, clears and waits.
function plain(text) {
  return text.replace(/\{in:[^}]*\}/g, '').replace(/\{[a-z][^}]*\}/g, '').replace(/\{\d+\|/g, '')
      .replace(/\}/g, '');
}

// The opening's passages (each ends where the game waits for Enter) and the
// first room, from the expected transcript of a whole game.
export function openingOf(transcript) {
  const roomAt = transcript.indexOf('Your Room');
  return {
    opening: transcript.slice(0, transcript.lastIndexOf('\n', roomAt)).split('{in:↵}')
        .map((passage) => plain(passage).trim()).filter((passage) => passage !== ''),
    room: plain(transcript.slice(roomAt, transcript.indexOf('\n>', roomAt))).trim(),
  };
}

// ---- The programs ----

export async function stopProcess(child) {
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

// The processes of Orca this user runs, as Orca itself looks for them.
function otherOrcas() {
  try {
    return execFileSync('pgrep', ['-u', String(process.getuid()), '-x', 'orca'], {encoding: 'utf8'})
        .split('\n').filter((pid) => pid !== '');
  } catch {
    return [];  // pgrep found none
  }
}

export class OrcaSession {
  #started = [];

  constructor(folder) {
    this.folder = folder;
    this.spokenFile = path.join(folder, 'spoken.txt');
  }

  // The accessibility bus, speech-dispatcher and Orca, for the X display
  // `display`, in a new temporary folder named from `prefix`; once Orca has
  // said it is on. Everything started is stopped again when that fails.
  static async open(prefix, display) {
    assert.ok(process.env.DBUS_SESSION_BUS_ADDRESS,
              'run this under dbus-run-session (as ctest does): it needs a D-Bus session of its own');
    // Orca runs once for each user, and stops any other Orca it is asked to
    // replace: the player's own, or another test's. Another test's ends soon.
    const deadline = Date.now() + OTHER_ORCA_WAIT_MS;
    while (otherOrcas().length > 0 && Date.now() < deadline) {
      await sleep(500);
    }
    const others = otherOrcas();
    assert.deepEqual(others, [], `Orca runs already for this user (process ${others.join(', ')}): ` +
                     'a test of Orca needs it to itself, one test at a time');
    const session = new OrcaSession(fs.mkdtempSync(path.join(os.tmpdir(), prefix)));
    try {
      await session.#start(display);
    } catch (error) {
      await session.close();
      throw error;
    }
    return session;
  }

  async #start(display) {
    const dirs = this.#writeSettings();
    this.env = {...process.env, DISPLAY: display, HOME: dirs.home, XDG_RUNTIME_DIR: dirs.runtime,
                XDG_CONFIG_HOME: path.join(dirs.home, '.config'), XDG_DATA_HOME: path.join(dirs.home, '.local/share'),
                XDG_CACHE_HOME: path.join(dirs.home, '.cache'), GSETTINGS_BACKEND: 'memory',
                SPEECHD_ADDRESS: `unix_socket:${path.join(dirs.runtime, 'speechd.sock')}`,
                ACCESSIBILITY_ENABLED: '1', GTK_MODULES: '', LANG: 'C.UTF-8', LANGUAGE: 'en'};
    delete this.env.NO_AT_BRIDGE;
    delete this.env.WAYLAND_DISPLAY;

    const startedAt = Date.now();
    // The accessibility bus, on which the program heard and Orca meet.
    this.run('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately']);
    this.run('speech-dispatcher', ['--run-single', '--config-dir', dirs.speechd, '--communication-method',
                                   'unix_socket', '--socket-path', path.join(dirs.runtime, 'speechd.sock'),
                                   '--timeout', '0', '--log-dir', this.folder]);
    await this.until('speech-dispatcher\'s socket', () => fs.existsSync(path.join(dirs.runtime, 'speechd.sock')));
    const orcaArgs = ['--user-prefs', dirs.orca];
    if (process.env.TALLOWMERE_ORCA_DEBUG) {
      orcaArgs.push('--debug-file', path.join(this.folder, 'orca-debug.txt'));
    }
    this.run('orca', orcaArgs);
    await this.untilSaid('Screen reader on');
    console.log(`Orca spoke ${((Date.now() - startedAt) / 1000).toFixed(1)} s after the start.`);
  }

  // Starts a program of the session, its output in a log in the folder; it
  // is stopped when the session closes.
  run(command, args, options = {}) {
    const log = fs.openSync(path.join(this.folder, `${path.basename(command)}.log`), 'a');
    const child = spawn(command, args, {env: this.env, stdio: ['ignore', log, log], ...options});
    this.#started.push(child);
    return child;
  }

  // Everything Orca has said, one utterance a line.
  spoken() {
    return fs.existsSync(this.spokenFile) ? fs.readFileSync(this.spokenFile, 'utf8') : '';
  }

  async until(what, holds, waitMs = WAIT_MS) {
    const deadline = Date.now() + waitMs;
    for (;;) {
      const value = await holds();
      if (value) {
        return value;
      }
      if (Date.now() > deadline) {
        throw new Error(`Waited ${waitMs / 1000} s for ${what}. Orca said:\n${this.spoken()}`);
      }
      await sleep(25);
    }
  }

  // Until Orca has said `text` (whole) since `from` characters of its words.
  untilSaid(text, from = 0) {
    return this.until(`Orca to say "${text}"`,
                      () => placesOf(words(this.spoken().slice(from)), words(text)).length > 0, SPEECH_WAIT_MS);
  }

  // Until Orca has said nothing more for a moment, as a player listens to
  // the end before the next key.
  async untilQuiet() {
    let size = -1;
    await this.until('Orca to finish', async () => {
      const now = this.spoken().length;
      const quiet = now === size;
      size = now;
      await sleep(300);
      return quiet;
    });
  }

  // Prints Orca's words, stops every program in the reverse order of their
  // start, and removes the folder (kept with TALLOWMERE_ORCA_DEBUG).
  async close() {
    console.log(`Orca said:\n${this.spoken().replace(/^/gm, '  | ')}`);
    for (const child of this.#started.reverse()) {
      await stopProcess(child);
    }
    if (process.env.TALLOWMERE_ORCA_DEBUG) {
      console.log(`Orca's own log and the programs' output are kept in ${this.folder}`);
    } else {
      fs.rmSync(this.folder, {recursive: true, force: true});
    }
  }

  #writeSettings() {
    const home = path.join(this.folder, 'home');
    const runtime = path.join(this.folder, 'runtime');
    const speechd = path.join(this.folder, 'speech-dispatcher');
    const orca = path.join(this.folder, 'orca');
    for (const made of [home, runtime, path.join(speechd, 'modules'), orca]) {
      fs.mkdirSync(made, {recursive: true, mode: 0o700});
    }
    // No sound card here: libao's null driver takes whatever would be played.
    fs.writeFileSync(path.join(home, '.libao'), 'default_driver=null\n');
    // speech-dispatcher with one output module, the generic one, whose
    // command appends each utterance to the file of spoken words (the module
    // quotes the text it puts in $DATA).
    fs.writeFileSync(path.join(speechd, 'speechd.conf'), [
      'AddModule "words" "sd_generic" "words.conf"',
      'DefaultModule words',
      'DefaultLanguage "en"',
      'AudioOutputMethod "libao"',
      'LogLevel 3',
      '',
    ].join('\n'));
    fs.writeFileSync(path.join(speechd, 'modules', 'words.conf'), [
      `GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> ${this.spokenFile}"`,
      'AddVoice "en" "MALE1" "words"',
      'GenericLanguage "en" "en" "utf-8"',
      '',
    ].join('\n'));
    // Orca speaks, with no braille, no sounds and no echo of the keys typed:
    // what it says of the program is all there is in the file. Punctuation
    // is not spoken, so the words are the game's own.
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
}

// Xvfb on a display it picks itself; `stop` ends it.
export async function startXvfb({width = 1600, height = 1000} = {}) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
                     {stdio: ['ignore', 'ignore', 'inherit', 'pipe']});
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
  return {display: `:${number}`, stop: () => stopProcess(xvfb)};
}
