// A phone for the page's tests: Debian's chromium through playwright-core at 390 x 844 CSS
// pixels, three device pixels to one, with touch; the built game served from loopback; swipes
// as real touch events through the DevTools protocol; the console's lines kept.
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { accessSync, constants, mkdirSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../../tools/serve-web.mjs';
import * as play from './play.mjs';
import { swipeFor } from './play.mjs';

export const root = fileURLToPath(new URL('../../../', import.meta.url));
export const webFolder = join(root, 'build/web');
export const shotFolder = join(root, 'build/web-test-shots');

// $RR_CHROMIUM, else the first chromium on PATH: a user's browser may live elsewhere.
export function chromiumPath() {
  if (process.env.RR_CHROMIUM) return process.env.RR_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH; install it (tools/install-deps.sh) or set RR_CHROMIUM');
}

// No calls home from a machine whose network is closed; sound only after a user's gesture, as
// phones have it.
const browserOptions = () => ({
  executablePath: chromiumPath(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
});

const phoneOptions = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

export function launch() {
  return chromium.launch(browserOptions());
}

export function startServer() {
  return serve(webFolder);
}

// One browser and one server of the built game for all of a test file's tests; `browser` and
// `url` are there once the file's tests run.
export function shareBrowserAndServer() {
  const shared = {};
  before(async () => {
    shared.browser = await launch();
    ({ server: shared.server, url: shared.url } = await startServer());
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// Opens the game from a server of its own, waits until the service worker has taken the page
// over, then stops that server for good: whatever the page loads next comes from the cache.
export async function openGameThenGoOffline(page) {
  const { server, url } = await startServer();
  await openGame(page, url);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done));
    }
  });
  await new Promise((done) => server.close(done));
  server.closeAllConnections();
}

// `extra`: more of the browser's context options, such as the phone's `locale`.
export function newPhone(browser, extra = {}) {
  return browser.newContext({ ...phoneOptions, ...extra });
}

// A phone whose browser keeps a profile in `folder`, as a phone's own browser does: only such
// a browser offers to add a page to the home screen.
export function launchOwnedPhone(folder) {
  return chromium.launchPersistentContext(folder, { ...browserOptions(), ...phoneOptions });
}

// A fresh phone for one test: `use({ phone, page, watched })` plays on it, and by the end the
// page must have logged no error, unless the test provokes errors and reads them itself. The
// phone is put away either way.
export async function onPhone(browser, use, { errorsExpected = false } = {}) {
  const phone = await newPhone(browser);
  try {
    const page = await phone.newPage();
    const watched = watchConsole(page);
    await use({ phone, page, watched });
    if (!errorsExpected) assert.deepEqual(watched.errors, [], 'no console error');
  } finally {
    await phone.close();
  }
}

// Console lines and page errors, for the whole life of the page (reloads included).
export function watchConsole(page) {
  const lines = [];
  const errors = [];
  page.on('console', (message) => {
    lines.push(message.text());
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  return { lines, errors };
}

export async function waitForLine(page, watched, line, timeout = 20000) {
  const deadline = Date.now() + timeout;
  while (!watched.lines.includes(line)) {
    if (Date.now() > deadline) {
      throw new Error(`no console line "${line}" within ${timeout} ms; seen: ${watched.lines.join(' | ')}`);
    }
    await page.waitForTimeout(50);
  }
}

// Opens the game and waits for it to show frames.
export async function openGame(page, url, query = '') {
  await page.goto(url + query);
  await waitForFrames(page, 5);
}

export async function waitForFrames(page, count, timeout = 20000) {
  await page.waitForFunction(
    (wanted) => window.rabbitRoad && window.rabbitRoad.state && window.rabbitRoad.frames >= wanted,
    count, { timeout });
}

// Playwright's own evaluate counts as a user's gesture, which would let sound start untouched;
// this one does not.
export async function evaluateUntouched(page, expression) {
  const cdp = await page.context().newCDPSession(page);
  const { result } = await cdp.send('Runtime.evaluate',
    { expression, returnByValue: true, userGesture: false });
  await cdp.detach();
  return result.value;
}

// Runs `change(module)` on the page's program settings as the page makes them, before the
// program sees them.
export function beforeProgram(page, change) {
  return page.addInitScript((source) => {
    const changeModule = new Function(`return ${source}`)();
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (value) => {
        module = value;
        changeModule(module);
      },
    });
  }, change.toString());
}

export function gameState(page) {
  return page.evaluate(() => window.rabbitRoad.state());
}

// A finger put down at `from` (CSS pixels), moved in steps to `to` and lifted.
export async function swipe(page, from, to, steps = 4) {
  const cdp = await page.context().newCDPSession(page);
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let step = 1; step <= steps; ++step) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(step / steps) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// A finger put down on the middle of a control's screen rectangle (pixels, y up) and lifted.
export async function tap(page, rect, screenHeight) {
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const point = { x: (rect.x + rect.width / 2) / ratio,
    y: (screenHeight - rect.y - rect.height / 2) / ratio };
  await swipe(page, point, point, 0);
}

// The page as support/play.mjs plays it.
function player(page) {
  return {
    state: () => gameState(page),
    tapControl: async (rect) => tap(page, rect, (await gameState(page)).screenHeight),
    swipe: (from, to) => swipe(page, from, to),
    pause: (ms) => page.waitForTimeout(ms),
  };
}

export { swipeFor };

export function waitUntilRabbitCanHop(page, timeout) {
  return play.waitUntilRabbitCanHop(player(page), timeout);
}

export function enterGame(page, options) {
  return play.enterGame(player(page), options);
}

export function walkRoad(page) {
  return play.walkRoad(player(page));
}

export async function screenshot(page, name) {
  mkdirSync(shotFolder, { recursive: true });
  const path = join(shotFolder, name);
  await page.screenshot({ path });
  return path;
}
