// The three browser engines a phone may bring, behind one small phone of their own: Chromium
// (Debian's chromium through playwright-core), WebKit (WebKitGTK's MiniBrowser through its
// WebDriver and selenium-webdriver) and Gecko (Firefox ESR through puppeteer-core over WebDriver
// BiDi). $RR_ENGINE names the one a run uses: chromium (the default), webkit or firefox.
//
// Every phone loads the game from a server of its own (a fresh origin: no storage, worker or
// cache of another test), whose page starts with a script that keeps the console's lines and
// the page's uncaught errors where each engine can read them: WebKit's WebDriver gives no
// console. WebKit and Firefox draw into a virtual display of their own (headless Firefox has no
// WebGL here); Firefox plays into a PulseAudio null sink, since an audio context without an
// output never runs.
import { chromium } from 'playwright-core';
import { Builder } from 'selenium-webdriver';
import puppeteer from 'puppeteer-core';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumPath, shotFolder, webFolder } from './phone.mjs';
import { serve } from '../../../tools/serve-web.mjs';

export const engineName = process.env.RR_ENGINE || 'chromium';

// Kept in sessionStorage too, so that a reload does not lose an error of the page before it.
function keepConsole() {
  const kept = { lines: [], errors: [] };
  window.rabbitRoadConsole = kept;
  const storedErrors = () => JSON.parse(sessionStorage.getItem('rabbit-road-test-errors') || '[]');
  const error = (text) => {
    kept.errors.push(text);
    try {
      sessionStorage.setItem('rabbit-road-test-errors', JSON.stringify([...storedErrors(), text]));
    } catch {}
  };
  for (const kind of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[kind].bind(console);
    console[kind] = (...parts) => {
      const text = parts.map(String).join(' ');
      kept.lines.push(text);
      if (kind === 'error') error(text);
      original(...parts);
    };
  }
  window.addEventListener('error', (event) => error(String(event.error || event.message)));
  window.addEventListener('unhandledrejection', (event) => error(String(event.reason)));
  kept.allErrors = storedErrors;
}

// The page served with `scripts` (functions, run in order before anything of the page's own)
// at the top of its head; `options` go to the page's server (its leaderboard and service), and
// `folder`, if given, is served instead of the built game.
export function startPhoneServer(scripts = [], { folder = webFolder, ...options } = {}) {
  const source = [keepConsole, ...scripts].map((script) => `(${script})();`).join('\n');
  return serve(folder, { ...options, pageHead: `<script>${source}</script>` });
}

const PHONE = { width: 390, height: 844, scale: 3 };
// WebKitGTK's window goes no narrower than 447 CSS pixels: a wide phone, as tall for its width.
const WEBKIT_WINDOW = { width: 450, height: 975 };

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// A child process that ends with the engine; `ready` resolves once it has said what it must.
function startChild(program, args, options = {}) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe', 'pipe'], ...options });
  const output = [];
  child.stdout.on('data', (data) => output.push(String(data)));
  child.stderr.on('data', (data) => output.push(String(data)));
  child.describe = () => `${program}: ${output.join('').slice(-2000)}`;
  return child;
}

// Xvfb picks a display number nobody uses and tells it on a descriptor of its own.
async function startDisplay(width, height) {
  const display = startChild('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`,
    '-nolisten', 'tcp']);
  const number = await new Promise((done, fail) => {
    let text = '';
    display.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) done(text.trim());
    });
    display.once('exit', () => fail(new Error(`Xvfb ended: ${display.describe()}`)));
  });
  return { display, name: `:${number}` };
}

async function waitUntil(what, check, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${timeout} ms`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// A PulseAudio server with a null sink on a socket in a folder of its own.
async function startNullSink(folder) {
  const socket = join(folder, 'native');
  const pulse = startChild('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1',
    '--use-pid-file=no', '--load=module-null-sink',
    `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder } });
  await waitUntil('the null sink', async () => {
    if (pulse.exitCode !== null) throw new Error(`pulseaudio ended: ${pulse.describe()}`);
    const { existsSync } = await import('node:fs');
    return existsSync(socket);
  }, 20000);
  return { pulse, server: `unix:${socket}` };
}

// The steps every engine's phone shares, over the few things each does its own way.
class Phone {
  constructor(url, server) {
    this.url = url;
    this.server = server;
  }

  // `fn` runs in the page with `args`; its value (awaited) comes back.
  evaluate(fn, ...args) {
    return this.run(`(${fn})(...${JSON.stringify(args)})`);
  }

  async waitFor(what, fn, { args = [], timeout = 20000 } = {}) {
    const deadline = Date.now() + timeout;
    let last;
    for (;;) {
      last = await this.evaluate(fn, ...args).catch((error) => ({ error: String(error) }));
      if (last && !last.error) return last;
      if (Date.now() > deadline) {
        throw new Error(`${what}: not within ${timeout} ms (last: ${JSON.stringify(last)})`);
      }
      await new Promise((done) => setTimeout(done, 100));
    }
  }

  // Lines of the page now shown; errors of every page this phone showed.
  console() {
    return this.evaluate(() => (window.rabbitRoadConsole
      ? { lines: window.rabbitRoadConsole.lines, errors: window.rabbitRoadConsole.allErrors() }
      : { lines: [], errors: [] }));
  }

  async waitForLine(line, timeout = 20000) {
    await this.waitFor(`the console line "${line}"`,
      (wanted) => window.rabbitRoadConsole?.lines.includes(wanted), { args: [line], timeout })
      .catch(async (error) => {
        throw new Error(`${error.message}; seen: ${(await this.console()).lines.join(' | ')}`);
      });
  }

  state() {
    return this.evaluate(() => window.rabbitRoad.state());
  }

  pause(ms) {
    return new Promise((done) => setTimeout(done, ms));
  }

  waitForFrames(count, timeout = 30000) {
    return this.waitFor(`${count} frames`, (wanted) => window.rabbitRoad && window.rabbitRoad.state
      && window.rabbitRoad.frames >= wanted, { args: [count], timeout });
  }

  async open(path = '') {
    await this.goto(this.url + path);
    await this.waitForFrames(5);
  }

  // Stops this phone's server for good: whatever the page loads next comes from its cache.
  async cutNetwork() {
    await new Promise((done) => this.server.close(done));
    this.server.closeAllConnections();
  }

  // A finger down on the middle of a control's screen rectangle (pixels, y up), and lifted.
  async tapControl(rect) {
    const { screenHeight } = await this.state();
    const ratio = await this.evaluate(() => window.devicePixelRatio);
    await this.tap({ x: (rect.x + rect.width / 2) / ratio,
      y: (screenHeight - rect.y - rect.height / 2) / ratio });
  }

  async screenshot(name) {
    mkdirSync(shotFolder, { recursive: true });
    const path = join(shotFolder, `${engineName}-${name}`);
    await this.takeScreenshot(path);
    return path;
  }

  async close() {
    try {
      await this.closeEngine();
    } finally {
      this.server.closeAllConnections?.();
      this.server.close();
    }
  }
}

// Script-built touches for the engines whose WebDriver has none: the touch events a finger
// makes, sent to the canvas (moves and the lift too, as a finger's stay with the element it
// landed on). WebKitGTK builds no Touch objects itself, so the event carries plain ones.
function touchInPage(points, kind) {
  const canvas = document.getElementById('canvas');
  const touches = points.map(({ x, y }) => ({ identifier: 1, target: canvas, clientX: x, clientY: y,
    pageX: x, pageY: y, screenX: x, screenY: y, radiusX: 4, radiusY: 4, force: 1 }));
  const lifted = kind === 'touchend' || kind === 'touchcancel';
  const event = new Event(kind, { bubbles: true, cancelable: true });
  for (const [name, list] of [['touches', lifted ? [] : touches],
    ['targetTouches', lifted ? [] : touches], ['changedTouches', touches]]) {
    Object.defineProperty(event, name, { value: list });
  }
  canvas.dispatchEvent(event);
}

async function scriptedSwipe(phone, from, to, steps) {
  const at = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }];
  await phone.evaluate(touchInPage, at(0), 'touchstart');
  for (let step = 1; step <= steps; ++step) {
    await phone.evaluate(touchInPage, at(step / steps), 'touchmove');
  }
  await phone.evaluate(touchInPage, at(1), 'touchend');
}

// Chromium and Firefox both drive the page through the same page object; only their touches
// and their contexts are made differently.
function pageDriven(phone, page, context) {
  phone.run = (expression) => page.evaluate(expression);
  phone.goto = (address) => page.goto(address);
  phone.reload = () => page.reload();
  phone.takeScreenshot = (path) => page.screenshot({ path });
  phone.type = (text) => page.keyboard.type(text);
  phone.press = (key) => page.keyboard.press(key);
  phone.closeEngine = () => context.close();
}

class ChromiumEngine {
  static async start() {
    const engine = new ChromiumEngine();
    engine.browser = await chromium.launch({
      executablePath: chromiumPath(),
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
    });
    return engine;
  }

  async newPhone(scripts, serverOptions) {
    const { server, url } = await startPhoneServer(scripts, serverOptions);
    const context = await this.browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
      deviceScaleFactor: PHONE.scale, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const phone = new Phone(url, server);
    pageDriven(phone, page, context);
    const touch = async (from, to, steps) => {
      const cdp = await context.newCDPSession(page);
      const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
      for (let step = 1; step <= steps; ++step) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(step / steps) });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await cdp.detach();
    };
    phone.swipe = (from, to, steps = 4) => touch(from, to, steps);
    phone.tap = (point) => touch(point, point, 0);
    return phone;
  }

  close() {
    return this.browser.close();
  }
}

class WebKitEngine {
  static async start() {
    const engine = new WebKitEngine();
    // Three device pixels to a point, as an iPhone has; the tallest window fits.
    engine.screen = await startDisplay(WEBKIT_WINDOW.width * 3 + 60, WEBKIT_WINDOW.height * 3 + 120);
    const port = await freePort();
    engine.driver = startChild('WebKitWebDriver', [`--port=${port}`], {
      env: { ...process.env, DISPLAY: engine.screen.name, GDK_SCALE: '3', GDK_BACKEND: 'x11' },
    });
    engine.address = `http://127.0.0.1:${port}`;
    await waitUntil('WebKitWebDriver', async () => {
      if (engine.driver.exitCode !== null) throw new Error(engine.driver.describe());
      return fetch(`${engine.address}/status`).then((answer) => answer.ok, () => false);
    }, 20000);
    return engine;
  }

  async newPhone(scripts, serverOptions) {
    const { server, url } = await startPhoneServer(scripts, serverOptions);
    const session = await new Builder().usingServer(this.address).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {
        binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
        args: ['--automation'],
      },
    }).build();
    await session.manage().window().setRect(WEBKIT_WINDOW);
    const phone = new Phone(url, server);
    phone.run = (expression) => session.executeScript(`return (async () => ${expression})()`);
    phone.goto = (address) => session.get(address);
    phone.reload = () => session.navigate().refresh();
    phone.takeScreenshot = async (path) => writeFileSync(path, Buffer.from(await session.takeScreenshot(), 'base64'));
    phone.type = (text) => session.switchTo().activeElement().then((element) => element.sendKeys(text));
    phone.press = (key) => phone.type({ Enter: '\uE007', Backspace: '\uE003' }[key]);
    phone.closeEngine = () => session.quit();
    // Its WebDriver's touches arrive as a mouse: taps take that way, swipes the touch path.
    phone.swipe = (from, to, steps = 4) => scriptedSwipe(phone, from, to, steps);
    phone.tap = async ({ x, y }) => {
      await session.actions().move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' })
        .press().release().perform();
    };
    return phone;
  }

  async close() {
    this.driver.kill();
    this.screen.display.kill();
  }
}

class FirefoxEngine {
  static async start() {
    const engine = new FirefoxEngine();
    engine.folder = mkdtempSync(join(tmpdir(), 'rr-firefox-'));
    engine.screen = await startDisplay(1280, 1024);
    engine.sound = await startNullSink(engine.folder);
    engine.browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.RR_FIREFOX || '/usr/bin/firefox-esr',
      headless: false,
      env: { ...process.env, DISPLAY: engine.screen.name, PULSE_SERVER: engine.sound.server },
      // Touch events as a phone's Firefox has them.
      extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1 },
    });
    return engine;
  }

  async newPhone(scripts, serverOptions) {
    const { server, url } = await startPhoneServer(scripts, serverOptions);
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: PHONE.width, height: PHONE.height, deviceScaleFactor: PHONE.scale,
      isMobile: true, hasTouch: true });
    const phone = new Phone(url, server);
    pageDriven(phone, page, context);
    phone.swipe = async (from, to, steps = 4) => {
      const finger = await page.touchscreen.touchStart(from.x, from.y);
      for (let step = 1; step <= steps; ++step) {
        const t = step / steps;
        await finger.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
      }
      await finger.end();
    };
    phone.tap = (point) => phone.swipe(point, point, 0);
    return phone;
  }

  async close() {
    await this.browser.close();
    this.sound.pulse.kill();
    this.screen.display.kill();
    rmSync(this.folder, { recursive: true, force: true });
  }
}

const ENGINES = { chromium: ChromiumEngine, webkit: WebKitEngine, firefox: FirefoxEngine };

export function startEngine(name = engineName) {
  const Engine = ENGINES[name];
  if (!Engine) throw new Error(`no engine "${name}": one of ${Object.keys(ENGINES).join(', ')}`);
  return Engine.start();
}
