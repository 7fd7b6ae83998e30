// Draws the README's picture, docs/tallowmere.png, from the game itself: the
// built page played in Chromium (the page's own test tools), its title beside
// its first room after a command, each as a player sees it at 640x480,
// packed by Debian's zopflipng. Run
// after the page's build, and commit what it wrote when the title, the first
// room or the page's look changes:
//
//   node tools/readme_picture.mjs [PAGE_FOLDER]      (default: build-web/page)
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchBrowser, openGame, serveFolder, typeLine, waitForRead, waitForText, waitForTitle} from
    '../tests/web/page_harness.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const PAGE = path.resolve(process.argv[2] ?? path.join(ROOT, 'build-web/page'));
const PICTURE = path.join(ROOT, 'docs/tallowmere.png');
const SIZE = {width: 640, height: 480};
const COMMAND = 'look at dresser';
const GAP = 16;

const server = await serveFolder(path.dirname(PAGE));
const chromium = await launchBrowser();
try {
  // Less motion: the fish rests and each passage is shown whole.
  const game = await openGame(chromium.browser, `${server.url}${path.basename(PAGE)}/`,
                              {...SIZE, reducedMotion: true});
  const {page} = game;
  await waitForTitle(page);
  const title = await page.screenshot({encoding: 'base64'});
  await page.keyboard.press('Enter');
  await waitForRead(page);
  while (await page.evaluate(() => Module.waiting()) !== 'line') {
    await typeLine(page, '');
    await waitForRead(page);
  }
  await typeLine(page, COMMAND);
  await waitForText(page, 'The dresser is');
  await waitForRead(page);
  const room = await page.screenshot({encoding: 'base64'});
  // The two side by side, on the page's own aqua.
  await page.setViewport({width: SIZE.width * 2 + GAP * 3, height: SIZE.height + GAP * 2});
  await page.setContent(`<body style="margin:0;padding:${GAP}px;background:#03595b;display:flex;gap:${GAP}px">` +
                        `<img src="data:image/png;base64,${title}">` +
                        `<img src="data:image/png;base64,${room}"></body>`);
  await page.screenshot({path: PICTURE});
  await game.close();
  // As small as Debian's zopflipng packs it.
  execFileSync('zopflipng', ['-y', PICTURE, PICTURE], {stdio: 'ignore'});
  console.log(`${path.relative(ROOT, PICTURE)} written`);
} finally {
  await chromium.close();
  await server.close();
}
