// How the page starts: the cover lifts on a frame that shows the home screen with its pictures,
// never a blank canvas, and the page fetched every one of them ahead; a picture that cannot be
// had holds nothing up; without WebGL the cover says so; and after the first visit every
// picture, sound (in the form the browser plays) and the font come from the service worker's
// cache, used or not.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import {
  beforeProgram, gameState, onPhone, openGameThenGoOffline, screenshot, shareBrowserAndServer,
  waitForFrames, webFolder,
} from './support/phone.mjs';

const site = shareBrowserAndServer();

function filesUnder(folder) {
  return readdirSync(join(webFolder, folder), { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(webFolder, join(entry.parentPath ?? entry.path, entry.name)));
}

test('the cover lifts on the first frame that shows the home screen, its backdrop and its play button in it',
  () => onPhone(site.browser, async ({ page }) => {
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
    await page.goto(site.url);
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
  () => onPhone(site.browser, async ({ page }) => {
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
    await page.goto(site.url);
    await page.waitForFunction(() => window.firstFrameShown, null, { timeout: 30000 });
    assert.deepEqual(await page.evaluate(() => window.askedBeforeFirstFrame), []);
  }));

test('a picture of the home screen that cannot be had is left out, and the game starts without it',
  () => onPhone(site.browser, async ({ page, watched }) => {
    await page.route('**/art/ui/button_name.svg', (route) => route.fulfill({ status: 404 }));
    await page.goto(site.url);
    await waitForFrames(page, 5);
    assert.equal((await gameState(page)).scene, 'Home');
    await page.waitForFunction(() => typeof window.rabbitRoad.firstFrameMs === 'number');
    assert.ok(watched.lines.includes('rabbit-road: cannot load the picture ui/button_name.svg'));
    assert.ok(
      watched.errors.includes('WebBackend: the picture ui/button_name.svg was not loaded; it is not drawn'),
      watched.errors.join(' | '));
  }, { errorsExpected: true }));

test('a browser without WebGL keeps the cover up and tells the player why',
  () => onPhone(site.browser, async ({ page, watched }) => {
    await page.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...options) {
        return /webgl/.test(kind) ? null : getContext.call(this, kind, ...options);
      };
    });
    await page.goto(site.url);
    await page.waitForFunction(() => /needs WebGL/.test(document.getElementById('loading').textContent),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => document.getElementById('loading').classList.contains('gone')),
      false);
    await screenshot(page, 'no-webgl.png');
    assert.ok(watched.errors.includes('WebBackend: this browser gives no WebGL; nothing can be drawn'),
      watched.errors.join(' | '));
  }, { errorsExpected: true }));

test('after the first visit, every picture, sound and the font are there offline, used or not',
  () => onPhone(site.browser, async ({ page }) => {
    await openGameThenGoOffline(page);
    await page.reload();
    await waitForFrames(page, 5);
    // Each sound in the form this browser plays; the other is never fetched.
    const form = await page.evaluate(() => window.rabbitRoad.soundForm());
    const sounds = filesUnder('sounds').filter((file) => file.endsWith(`.${form}`));
    assert.ok(sounds.length > 0, `sounds as ${form}`);
    const files = [...filesUnder('art'), ...sounds, ...filesUnder('fonts')];
    assert.ok(files.length > 50, `the build's pictures and sounds: ${files.length}`);
    const missing = await page.evaluate((names) => Promise.all(names.map((name) => fetch(name)
      .then((response) => (response.ok ? null : `${name}: ${response.status}`), () => name)))
      .then((results) => results.filter(Boolean)), files);
    assert.deepEqual(missing, []);
  }));
