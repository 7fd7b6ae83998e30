// The page played in three browser engines through one set of calls, so that
// each case is written once: Chromium and Firefox through puppeteer-core (the
// DevTools protocol and WebDriver BiDi), WebKitGTK's MiniBrowser through its
// WebDriver and selenium-webdriver. TALLOWMERE_ENGINE names the engine.
//
// A browser opens a game on an origin of its own (fresh storage in every
// engine); the game offers what the cases need: run script in the page, wait
// for it to hold, type, press keys, click, tap, screenshot, reload with the
// storage kept or a new visit in a new tab, go offline. What an engine or
// its driver cannot do is named in LIMITS, and a case that needs it says so
// with that reason.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {Builder, By, Key, Origin} from 'selenium-webdriver';

import {startXvfb, stopProcess} from '../screen_reader/orca_session.mjs';

export const ENGINE = process.env.TALLOWMERE_ENGINE ?? 'chromium';

// Long enough for a slow, shared machine; every wait has one.
export const WAIT_MS = 30_000;

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// What each engine, or its driver, cannot do, and why.
const LIMITS = {
  chromium: {},
  firefox: {
    touch: 'Firefox\'s driver gives no touch screen to a page: the page sees a desktop browser, ' +
        'and the taps are clicks',
    accessibilityTree: 'WebDriver BiDi cannot read the accessibility tree',
  },
  webkit: {
    touch: 'WebDriver gives no touch screen to a page: the page sees a desktop browser, and the ' +
        'taps are clicks',
    accessibilityTree: 'WebDriver cannot read the accessibility tree',
    narrowWindow: 'the MiniBrowser\'s window is at least 447 pixels wide, so the page is seen that ' +
        'wide',
    browserControls: 'the MiniBrowser shows no controls of its own when driven, so Tab past the ' +
        'page\'s last control comes round to its first',
  },
};

// Why `engine` cannot do `what`, or undefined when it can.
export function cannot(what, engine = ENGINE) {
  return LIMITS[engine][what];
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A function and its arguments as one expression, the same for every driver.
function call(fn, args) {
  return `(${fn})(${args.map((arg) => JSON.stringify(arg)).join(', ')})`;
}

function selectorCall(selector, fn, args) {
  return `((element) => (${fn})(element, ${args.map((arg) => JSON.stringify(arg)).join(', ')}))` +
         `(document.querySelector(${JSON.stringify(selector)}))`;
}

// The element's middle, or 40 pixels down where it is taller, in the
// viewport's whole pixels.
function tapPoint(selector) {
  const box = document.querySelector(selector).getBoundingClientRect();
  return {x: Math.round(box.x + box.width / 2), y: Math.round(box.y + Math.min(box.height / 2, 40))};
}

// A page's uncaught errors, kept across reloads, for a driver that does not
// report them.
const ERROR_RECORDER = `(function () {
  function keep(text) {
    var kept = JSON.parse(sessionStorage.getItem('tallowmere-test-errors') || '[]');
    kept.push(text);
    sessionStorage.setItem('tallowmere-test-errors', JSON.stringify(kept));
  }
  window.addEventListener('error', function (event) { if (event.message) keep(event.message); });
  window.addEventListener('unhandledrejection', function (event) { keep(String(event.reason)); });
})();`;

// The calls every engine's game shares, made of the few each driver gives.
class Game {
  constructor(origin) {
    this.origin = origin;
  }

  read(selector, fn, ...args) {
    return this.run(selectorCall(selector, fn, args));
  }

  evaluate(fn, ...args) {
    return this.run(call(fn, args));
  }

  focus(selector) {
    return this.read(selector, (element) => element.focus());
  }

  title() {
    return this.evaluate(() => document.title);
  }

  waitForSelector(selector) {
    return this.waitFor((wanted) => document.querySelector(wanted) !== null, selector);
  }

  async close() {
    await this.closePage();
    await this.origin?.close();
  }
}

// ---- Chromium and Firefox, through puppeteer-core ----

class PuppeteerGame extends Game {
  constructor(page, {context, origin, engine = 'chromium'} = {}) {
    super(origin);
    this.page = page;
    this.context = context;
    this.engine = engine;
    this.pageErrors = [];
    page.on('pageerror', (error) => this.pageErrors.push(error.message));
  }

  run(expression) {
    return this.page.evaluate(expression);
  }

  // The window turned or made narrower, as a player's may be.
  resize(width, height) {
    return this.page.setViewport({width, height});
  }

  async waitFor(fn, ...args) {
    const handle = await this.page.waitForFunction(call(fn, args), {polling: 20, timeout: WAIT_MS});
    return handle.jsonValue();
  }

  type(text) {
    return this.page.keyboard.type(text);
  }

  // Keys by their names ('Enter', 'ArrowUp', 'x'), a modifier joined by '+'.
  async press(...keys) {
    for (const key of keys) {
      const [modifier, name] = key.length > 1 && key.includes('+') ? key.split('+') : [null, key];
      if (modifier) {
        await this.page.keyboard.down(modifier);
      }
      await this.page.keyboard.press(name);
      if (modifier) {
        await this.page.keyboard.up(modifier);
      }
    }
  }

  click(selector) {
    return this.page.click(selector);
  }

  // A touch where the page has a touch screen; elsewhere a click, which is
  // what the page gets there (Firefox's driver, on a busy machine, holds a
  // touch down long enough for Firefox to take it for a long press).
  async tap(selector) {
    const {x, y} = await this.evaluate(tapPoint, selector);
    if (cannot('touch', this.engine)) {
      await this.page.mouse.click(x, y);
    } else {
      await this.page.touchscreen.tap(x, y);
    }
  }

  screenshot(file) {
    return this.page.screenshot({path: file});
  }

  reload() {
    return this.page.reload();
  }

  // The page opened again in a new tab of the same browser, as a player
  // comes back, and the old tab closed.
  async visitAgain() {
    const page = await this.context.newPage();
    await page.setViewport(this.page.viewport());
    page.on('pageerror', (error) => this.pageErrors.push(error.message));
    const url = this.page.url();
    await this.page.close();
    this.page = page;
    await page.goto(url);
  }

  // Chromium cuts the network for the page and its service worker alike.
  // Firefox's emulation leaves the service worker's own requests alone, so
  // the server goes away as well.
  async goOffline() {
    await this.page.setOfflineMode(true);
    if (this.engine !== 'chromium') {
      this.origin.goOffline();
    }
  }

  errors() {
    return Promise.resolve(this.pageErrors);
  }

  async accessibilityTree() {
    return JSON.stringify(await this.page.accessibility.snapshot({interestingOnly: false}));
  }

  closePage() {
    return this.context ? this.context.close() : this.page.close();
  }
}

// A game in a page that is already open, as in a browser started elsewhere.
export function gameOnPage(page) {
  return new PuppeteerGame(page);
}

// Debian's Chromium, headless, with a fresh profile and nothing that reaches
// for the network (this machine has none).
export const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic',
                               '--disable-background-networking', '--disable-component-update',
                               '--disable-sync', '--no-first-run'];

// Chromium asks for less motion page by page; Firefox only from its
// preferences, so a second Firefox, started on the first such page, serves
// every page that asks.
async function launchPuppeteer(engine, downloads) {
  const profiles = [];
  const start = async (calm = false) => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), `tallowmere-${engine}-`));
    profiles.push(profile);
    return engine === 'chromium'
      ? puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: [...CHROMIUM_FLAGS, '--window-size=1366,768'],
      })
      : puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        headless: true,
        userDataDir: profile,
        extraPrefsFirefox: {'network.captive-portal-service.enabled': false,
                            'browser.safebrowsing.update.enabled': false,
                            ...(calm ? {'ui.prefersReducedMotion': 1} : {})},
      });
  };
  const browser = await start();
  let calmBrowser = null;
  return {
    engine,
    version: await browser.version(),
    downloads,
    async open(site, where, {width = 1366, height = 768, touch = false, reducedMotion = false,
                             beforeLoad} = {}) {
      const origin = await site.origin({beforeLoad: beforeLoad && `(${beforeLoad})();`});
      let opener = browser;
      if (reducedMotion && engine === 'firefox') {
        calmBrowser ??= await start(true);
        opener = calmBrowser;
      }
      const context = await opener.createBrowserContext({
        downloadBehavior: {policy: 'allow', downloadPath: downloads}});
      const page = await context.newPage();
      const game = new PuppeteerGame(page, {context, origin, engine});
      await page.setViewport({width, height, hasTouch: touch, isMobile: touch});
      if (reducedMotion && engine === 'chromium') {
        await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
      }
      await page.goto(origin.url + where);
      return game;
    },
    async close() {
      await calmBrowser?.close();
      await browser.close();
      for (const profile of profiles) {
        fs.rmSync(profile, {recursive: true, force: true});
      }
    },
  };
}

// ---- WebKitGTK, through WebKitWebDriver and selenium-webdriver ----

// A free port on the loopback, for a driver that wants one named.
export async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

const KEYS = {Enter: Key.ENTER, Tab: Key.TAB, Shift: Key.SHIFT, ArrowUp: Key.ARROW_UP,
              ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
              Backspace: Key.BACK_SPACE, Escape: Key.ESCAPE};

class WebDriverGame extends Game {
  constructor(driver, origin) {
    super(origin);
    this.driver = driver;
  }

  // The window turned or made narrower, its own bars added to the height.
  // While a window settles, WebKit may tell an outer height under the inner
  // one: no bars are added then, rather than a height the driver refuses.
  async resize(width, height) {
    await this.driver.manage().window().setRect({width, height});
    const bars = await this.driver.executeScript('return window.outerHeight - window.innerHeight');
    const added = Number.isFinite(bars) && bars > 0 ? Math.round(bars) : 0;
    await this.driver.manage().window().setRect({width, height: height + added});
  }

  async run(expression) {
    const answer = await this.driver.executeAsyncScript(`
      var done = arguments[arguments.length - 1];
      Promise.resolve().then(function () { return ${expression}; }).then(
          function (value) { done({value: value === undefined ? null : value}); },
          function (error) { done({error: String(error && error.stack || error)}); });`);
    if (answer.error) {
      throw new Error(`In the page: ${answer.error}`);
    }
    return answer.value;
  }

  async waitFor(fn, ...args) {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) {
        return value;
      }
      if (Date.now() > deadline) {
        throw new Error(`Waited ${WAIT_MS} ms for ${fn}`);
      }
      await sleep(20);
    }
  }

  type(text) {
    return this.driver.actions().sendKeys(text).perform();
  }

  async press(...keys) {
    for (const key of keys) {
      const [modifier, name] = key.length > 1 && key.includes('+') ? key.split('+') : [null, key];
      const actions = this.driver.actions();
      if (modifier) {
        actions.keyDown(KEYS[modifier]);
      }
      actions.sendKeys(KEYS[name] ?? name);
      if (modifier) {
        actions.keyUp(KEYS[modifier]);
      }
      await actions.perform();
    }
  }

  async click(selector) {
    await this.driver.findElement(By.css(selector)).click();
  }

  // The page has no touch screen here: a tap is a click.
  async tap(selector) {
    const {x, y} = await this.evaluate(tapPoint, selector);
    await this.driver.actions().move({x, y, origin: Origin.VIEWPORT}).click().perform();
  }

  // WebKit takes the window's last painted frame: two frames on, it shows
  // what the page holds now.
  async screenshot(file) {
    await this.evaluate(() => new Promise((painted) =>
      requestAnimationFrame(() => requestAnimationFrame(painted))));
    fs.writeFileSync(file, Buffer.from(await this.driver.takeScreenshot(), 'base64'));
  }

  reload() {
    return this.driver.navigate().refresh();
  }

  async visitAgain() {
    const url = await this.driver.getCurrentUrl();
    const old = await this.driver.getWindowHandle();
    await this.driver.switchTo().newWindow('tab');
    const fresh = await this.driver.getWindowHandle();
    await this.driver.switchTo().window(old);
    await this.driver.close();
    await this.driver.switchTo().window(fresh);
    await this.driver.get(url);
  }

  // WebDriver has no network to cut: the server goes away instead.
  goOffline() {
    this.origin.goOffline();
  }

  async errors() {
    return this.evaluate(() => JSON.parse(sessionStorage.getItem('tallowmere-test-errors') || '[]'));
  }

  accessibilityTree() {
    throw new Error(cannot('accessibilityTree', 'webkit'));
  }

  // The window stays, for the next game: it leaves this one's page.
  closePage() {
    return this.driver.get('about:blank');
  }
}

// A MiniBrowser driven by a WebKitWebDriver of its own on `display`. WebKitGTK
// takes the wish for less motion from GTK's settings (animations off), so a
// `calm` one reads settings that say so.
async function startMiniBrowser(display, home, downloads, calm) {
  const config = path.join(home, calm ? 'calm-config' : 'config');
  if (calm) {
    fs.mkdirSync(path.join(config, 'gtk-3.0'), {recursive: true});
    fs.writeFileSync(path.join(config, 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
  }
  const port = await freePort();
  // Its downloads go to its home folder, which is the one the cases read.
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'ignore', 'inherit'],
    env: {...process.env, DISPLAY: display, HOME: downloads, XDG_CONFIG_HOME: config,
          XDG_CACHE_HOME: path.join(home, 'cache'), XDG_DATA_HOME: path.join(home, 'data'),
          WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1'},
  });
  const url = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + WAIT_MS;
  while (!(await fetch(`${url}/status`).then((answer) => answer.ok, () => false))) {
    if (Date.now() > deadline || driverProcess.exitCode !== null) {
      throw new Error('WebKitWebDriver did not start');
    }
    await sleep(50);
  }
  const driver = await new Builder().usingServer(url).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': {binary: process.env.MINIBROWSER ?? MINIBROWSER, args: ['--automation']},
  }).build();
  return {
    driver,
    // The window's own bars, above the page, are added to the height asked
    // for (a window opened for a new visit may have more of them).
    async setViewport(width, height) {
      await driver.manage().window().setRect({x: 0, y: 0, width, height});
      const bars = await driver.executeScript('return window.outerHeight - window.innerHeight');
      await driver.manage().window().setRect({width, height: height + bars});
    },
    async close() {
      await driver.quit().catch(() => {});
      await stopProcess(driverProcess);
    },
  };
}

async function launchWebKit(downloads) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-webkit-'));
  const xvfb = await startXvfb();
  const mini = await startMiniBrowser(xvfb.display, home, downloads, false);
  let calmMini = null;
  return {
    engine: 'webkit',
    version: (await mini.driver.getCapabilities()).get('browserVersion'),
    downloads,
    async open(site, where, {width = 1366, height = 768, reducedMotion = false, beforeLoad} = {}) {
      let opener = mini;
      if (reducedMotion) {
        calmMini ??= await startMiniBrowser(xvfb.display, home, downloads, true);
        opener = calmMini;
      }
      const origin = await site.origin({
        beforeLoad: ERROR_RECORDER + (beforeLoad ? `\n(${beforeLoad})();` : '')});
      await opener.setViewport(width, height);
      await opener.driver.get(origin.url + where);
      return new WebDriverGame(opener.driver, origin);
    },
    async close() {
      await calmMini?.close();
      await mini.close();
      await xvfb.stop();
      fs.rmSync(home, {recursive: true, force: true});
    },
  };
}

// The engine's browser, one for a whole file of cases. Every file it
// downloads lands in `downloads`.
export async function launch(engine = ENGINE) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowmere-downloads-'));
  const browser = engine === 'webkit' ? await launchWebKit(downloads)
                                      : await launchPuppeteer(engine, downloads);
  const close = browser.close;
  browser.close = async () => {
    await close();
    fs.rmSync(downloads, {recursive: true, force: true});
  };
  return browser;
}

// ---- The page's own words, the same in every engine ----

// The story as shown, passages being typed included, one string per line.
export function storyLines(game) {
  return game.evaluate(() => (document.getElementById('story').innerText + '\n' +
                              document.getElementById('typing').innerText).split('\n'));
}

export function waitForText(game, text) {
  return game.waitFor((wanted) =>
    (document.getElementById('story').textContent + document.getElementById('typing').textContent)
        .includes(wanted), text);
}

// Until the game waits for the player (a key, Enter or a line) with nothing
// sent ahead, and the page has shown everything before the wait.
export function waitForRead(game) {
  return game.waitFor(() => window.Module && Module.sentBytes && Module.sentBytes.length === 0 &&
                            Module.waiting() !== '');
}

// The title drawn.
export function waitForTitle(game) {
  return game.waitForSelector('#story .title');
}

// A line typed into the input line and sent with Enter, as a player types it.
export async function typeLine(game, text) {
  await game.focus('#line');
  if (text.length > 0) {
    await game.type(text);
  }
  await game.press('Enter');
}
