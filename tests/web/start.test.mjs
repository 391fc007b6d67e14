// How the page starts: the cover lifts on a frame that shows the home screen with its pictures,
// never a blank canvas, and the page fetched every one of them ahead; a picture that cannot be
// had holds nothing up; without WebGL the cover says so; and after the first visit every
// picture, sound and the font come from the service worker's cache, used or not.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import {
  gameState, launch, newPhone, onPhone, screenshot, startServer, waitForFrames, watchConsole, webFolder,
} from './support/phone.mjs';

let browser;
let server;
let url;

before(async () => {
  browser = await launch();
  ({ server, url } = await startServer());
});

after(async () => {
  await browser?.close();
  server?.close();
});

function filesUnder(folder) {
  return readdirSync(join(webFolder, folder), { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(webFolder, join(entry.parentPath ?? entry.path, entry.name)));
}

// Runs `change(module)` on the page's program settings as the page makes them, before the
// program sees them.
function beforeProgram(page, change) {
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

test('the cover lifts on the first frame that shows the home screen, its backdrop and its play button in it',
  () => onPhone(browser, async ({ page }) => {
    // Reads the canvas as the page's first shown frame left it, before the browser shows it.
    await beforeProgram(page, (module) => {
      const shown = module.onFirstFrame;
      module.onFirstFrame = () => {
        const canvas = document.getElementById('canvas');
        const gl = canvas.getContext('webgl');
        // Fractions of the screen from its top-left corner.
        const colour = (x, y) => {
          const pixel = new Uint8Array(4);
          gl.readPixels(Math.round(x * canvas.width), Math.round((1 - y) * canvas.height), 1, 1,
            gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          return Array.from(pixel.slice(0, 3));
        };
        window.firstFrame = {
          covered: !document.getElementById('loading').classList.contains('gone'),
          beach: colour(0.5, 0.97),
          playButton: colour(0.33, 0.25),
        };
        shown();
      };
    });
    await page.goto(url);
    await page.waitForFunction(() => window.firstFrame, null, { timeout: 30000 });
    const { covered, beach: [red, , blue], playButton: [r, g, b] } =
      await page.evaluate(() => window.firstFrame);
    assert.equal(covered, true, 'nothing was shown before');
    // The sky-blue of an empty camera would be bluer than red.
    assert.ok(red > blue + 40, `the backdrop's sand at the bottom: ${[red, blue]}`);
    assert.ok(g > r + 40 && g > b + 40, `the green play button: ${[r, g, b]}`);
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('gone'));
  }));

// The page fetches the home screen's pictures ahead of the program from a list of its own: a
// picture missing from it would be fetched only when the first frame asks, and hold it up.
test('the home screen\'s first frame asks for no picture the page did not fetch ahead of it',
  () => onPhone(browser, async ({ page }) => {
    await beforeProgram(page, (module) => {
      window.askedBeforeFirstFrame = [];
      const request = module.requestPicture;
      module.requestPicture = (file) => {
        if (!window.firstFrameShown) window.askedBeforeFirstFrame.push(file);
        return request(file);
      };
      const shown = module.onFirstFrame;
      module.onFirstFrame = () => {
        window.firstFrameShown = true;
        shown();
      };
    });
    await page.goto(url);
    await page.waitForFunction(() => window.firstFrameShown, null, { timeout: 30000 });
    assert.deepEqual(await page.evaluate(() => window.askedBeforeFirstFrame), []);
  }));

test('a picture of the home screen that cannot be had is left out, and the game starts without it',
  async () => {
    const phone = await newPhone(browser);
    try {
      const page = await phone.newPage();
      const watched = watchConsole(page);
      await page.route('**/art/ui/button_name.svg', (route) => route.fulfill({ status: 404 }));
      await page.goto(url);
      await waitForFrames(page, 5);
      assert.equal((await gameState(page)).scene, 'Home');
      await page.waitForFunction(() => typeof window.rabbitRoad.firstFrameMs === 'number');
      assert.ok(watched.lines.includes('rabbit-road: cannot load the picture ui/button_name.svg'));
      assert.ok(
        watched.errors.includes('WebBackend: the picture ui/button_name.svg was not loaded; it is not drawn'),
        watched.errors.join(' | '));
    } finally {
      await phone.close();
    }
  });

test('a browser without WebGL keeps the cover up and tells the player why', async () => {
  const phone = await newPhone(browser);
  try {
    const page = await phone.newPage();
    const watched = watchConsole(page);
    await page.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...options) {
        return /webgl/.test(kind) ? null : getContext.call(this, kind, ...options);
      };
    });
    await page.goto(url);
    await page.waitForFunction(() => /needs WebGL/.test(document.getElementById('loading').textContent),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => document.getElementById('loading').classList.contains('gone')),
      false);
    await screenshot(page, 'no-webgl.png');
    assert.ok(watched.errors.includes('WebBackend: this browser gives no WebGL; nothing can be drawn'),
      watched.errors.join(' | '));
  } finally {
    await phone.close();
  }
});

test('after the first visit, every picture, sound and the font are there offline, used or not',
  () => onPhone(browser, async ({ page }) => {
    const { server: ownServer, url: ownUrl } = await startServer();
    await page.goto(ownUrl);
    await waitForFrames(page, 5);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done));
      }
    });
    await new Promise((done) => ownServer.close(done));
    ownServer.closeAllConnections();
    await page.reload();
    await waitForFrames(page, 5);
    const files = [...filesUnder('art'), ...filesUnder('sounds'), ...filesUnder('fonts')];
    assert.ok(files.length > 50, `the build's pictures and sounds: ${files.length}`);
    const missing = await page.evaluate((names) => Promise.all(names.map((name) => fetch(name)
      .then((response) => (response.ok ? null : `${name}: ${response.status}`), () => name)))
      .then((results) => results.filter(Boolean)), files);
    assert.deepEqual(missing, []);
  }));
