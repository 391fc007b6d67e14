// The game in a phone's browser, played by touch: it loads cleanly, play leads from home into
// the game, a road walked with swipes reaches the carrot, the best score outlives a reload, a
// step off the road falls and goes home, it starts offline, sound unlocks on the first touch, a
// hidden page stops the game clock, a lost WebGL context comes back, the name field takes
// what the phone's keyboard types, a tap on the name dialog reaches nothing under it, and the
// page can be added to the home screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  enterGame, evaluateUntouched, gameState, launchOwnedPhone, onPhone, openGame, openGameThenGoOffline,
  screenshot, shareBrowserAndServer, swipe, swipeFor, tap, waitForFrames, waitForLine,
  waitUntilRabbitCanHop, walkRoad,
} from './support/phone.mjs';

const site = shareBrowserAndServer();

test('the page loads at phone size with no console error, draws at three pixels per point and follows a turn',
  () => onPhone(site.browser, async ({ page }) => {
    await openGame(page, site.url);
    await waitForFrames(page, 30);
    const canvas = await page.evaluate(() => {
      const element = document.getElementById('canvas');
      return { width: element.width, height: element.height, scrollY: window.scrollY };
    });
    assert.deepEqual(canvas, { width: 1170, height: 2532, scrollY: 0 });
    await screenshot(page, 'game-start.png');
    // Turned on its side, the phone's canvas follows.
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 2532, null,
      { timeout: 5000 });
    assert.equal(await page.evaluate(() => document.getElementById('canvas').height), 1170);
  }));

test('swipes walk level 1 to the carrot, and the best score survives a reload', async () => {
  await onPhone(site.browser, async ({ page, watched }) => {
    await openGame(page, site.url);
    assert.equal((await gameState(page)).scene, 'Home', 'the game opens at home');
    const seen = new Set();
    await enterGame(page, {
      beforeTap: async ({ scene }) => {
        if (!seen.has(scene)) await screenshot(page, `${scene.toLowerCase()}.png`);
        seen.add(scene);
      },
    });
    assert.ok(seen.has('Home'), 'play was pressed at home');
    await waitForLine(page, watched, 'best 0');
    assert.equal((await gameState(page)).level, 1);
    await walkRoad(page);
    // The game names the level just cleared.
    await waitForLine(page, watched, 'Finished! Next level: 1');
    await screenshot(page, 'game-level-1-cleared.png');

    // The reload's pagehide keeps what the win stored; the new page reads it back.
    watched.lines.length = 0;
    await page.reload();
    await waitForFrames(page, 5);
    await enterGame(page);
    await waitForLine(page, watched, 'best 1');
    const stored = await page.evaluate(() => localStorage.getItem('rabbit-road/preferences.json'));
    assert.equal(JSON.parse(stored).best, 1);
  });
});

test('a step off the road drops the rabbit in the water and the game goes home', async () => {
  await onPhone(site.browser, async ({ page, watched }) => {
    await openGame(page, site.url);
    await enterGame(page);
    await waitUntilRabbitCanHop(page);
    // The row below the road's start is never part of the road.
    await swipe(page, ...swipeFor([0, -1]));
    await waitForLine(page, watched, "You're dead! Restart Game");
    await screenshot(page, 'game-fall.png');
    await page.waitForFunction(() => window.rabbitRoad.state().scene === 'Home', null,
      { timeout: 20000 });
  });
});

test('with the server gone after the first visit, a reload still starts the game', async () => {
  await onPhone(site.browser, async ({ page }) => {
    await openGameThenGoOffline(page);
    await page.reload();
    await waitForFrames(page, 10);
  });
});

test('the first touch unlocks sound, and the home music plays', async () => {
  await onPhone(site.browser, async ({ page }) => {
    // Headless chromium lets any page start sound; a phone waits for the user's first gesture
    // (sticky activation). The page gets the phone's rule.
    await page.addInitScript(() => {
      const Browsers = window.AudioContext;
      window.AudioContext = class extends Browsers {
        constructor(...options) {
          super(...options);
          if (!navigator.userActivation.hasBeenActive) super.suspend();
        }

        resume() {
          if (navigator.userActivation.hasBeenActive) return super.resume();
          return Promise.reject(new DOMException('no gesture yet', 'NotAllowedError'));
        }
      };
    });
    await page.goto(site.url);
    // Until a finger touches the page, the home music waits in a suspended context.
    const untouched = () => evaluateUntouched(page, `JSON.stringify(window.rabbitRoad && {
      frames: window.rabbitRoad.frames, audio: window.rabbitRoad.audioState(),
      touched: navigator.userActivation.hasBeenActive })`);
    const deadline = Date.now() + 20000;
    let before = {};
    while (!(before.frames >= 10 && before.audio !== 'none') && Date.now() < deadline) {
      await new Promise((done) => setTimeout(done, 100));
      before = JSON.parse((await untouched()) || '{}');
    }
    assert.deepEqual(before, { frames: before.frames, audio: 'suspended', touched: false });
    await swipe(page, { x: 100, y: 700 }, { x: 100, y: 700 }, 1);
    await page.waitForFunction(() => window.rabbitRoad.audioState() === 'running', null,
      { timeout: 5000 });
    // Decoded from the data package by the browser.
    await page.waitForFunction(
      () => window.rabbitRoad.playingClips().includes('sounds/music_home.ogg'), null,
      { timeout: 10000 });
  });
});

test('a hidden page stops the game clock, and it runs on when the page is back', async () => {
  await onPhone(site.browser, async ({ page }) => {
    await openGame(page, site.url);
    const setHidden = (hidden) => page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
      Object.defineProperty(document, 'visibilityState',
        { configurable: true, get: () => (value ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const clock = () => page.evaluate(() => ({
      time: window.rabbitRoad.gameTime, frames: window.rabbitRoad.frames,
      paused: window.rabbitRoad.paused,
    }));

    await setHidden(true);
    await waitForFrames(page, (await clock()).frames + 2);
    const hidden = await clock();
    await waitForFrames(page, hidden.frames + 20);
    const stillHidden = await clock();
    assert.equal(stillHidden.paused, true);
    assert.equal(stillHidden.time, hidden.time, 'no game time passes out of sight');

    await setHidden(false);
    await waitForFrames(page, stillHidden.frames + 20);
    const back = await clock();
    assert.equal(back.paused, false);
    assert.ok(back.time > stillHidden.time, 'game time runs again');
  });
});

test('when the browser takes WebGL away and gives it back, the game draws again', async () => {
  await onPhone(site.browser, async ({ page }) => {
    await openGame(page, site.url);
    await enterGame(page);
    // The road stands and the rabbit is on it.
    await waitUntilRabbitCanHop(page);
    const lose = await page.evaluateHandle(
      () => document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context'));
    await lose.evaluate((extension) => extension.loseContext());
    const lost = await page.evaluate(() => window.rabbitRoad.frames);
    await waitForFrames(page, lost + 10);
    assert.equal(await page.evaluate(() => window.rabbitRoad.drawCalls), 0, 'nothing drawn meanwhile');
    await lose.evaluate((extension) => extension.restoreContext());
    await page.waitForFunction(() => window.rabbitRoad.drawCalls > 1, null, { timeout: 10000 });
    await screenshot(page, 'game-webgl-restored.png');
  });
});

test('a notch and a home bar become the game\'s safe area, in device pixels', async () => {
  await onPhone(site.browser, async ({ phone, page }) => {
    const cdp = await phone.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride',
      { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await openGame(page, site.url);
    // y up: the home bar is at the bottom of the screen.
    assert.deepEqual((await gameState(page)).safeArea,
      { x: 0, y: 34 * 3, width: 1170, height: 2532 - (47 + 34) * 3 });
    await screenshot(page, 'home-notch.png');
  });
});

// Opens the game and its name dialog by the name button; the home screen as it was.
async function openNameDialog(page) {
  await openGame(page, site.url);
  const home = await gameState(page);
  await tap(page, home.name, home.screenHeight);
  // The dialog gives its field the keyboard as it opens.
  await page.waitForFunction(() => window.rabbitRoad.state().nameField?.focused, null,
    { timeout: 10000 });
  return home;
}

test('the name field opens the phone\'s keyboard, takes what it types, and lets it go on Enter', async () => {
  await onPhone(site.browser, async ({ page }) => {
    await openNameDialog(page);
    await page.waitForFunction(() => document.activeElement?.id === 'text-entry', null,
      { timeout: 5000 });
    // The keyboard's box lies over the field, so a phone keeps the field in view above its keyboard.
    const { nameField, screenHeight } = await gameState(page);
    const box = await page.evaluate(() => {
      const { left, top, width, height } = document.getElementById('text-entry').getBoundingClientRect();
      return { left, top, width, height };
    });
    const field = nameField.rect;
    const expected = { left: field.x / 3, top: (screenHeight - field.y - field.height) / 3,
      width: field.width / 3, height: field.height / 3 };
    // The page lays boxes out in 64ths of a CSS pixel.
    for (const side of Object.keys(expected)) {
      assert.ok(Math.abs(box[side] - expected[side]) < 0.05, `${side}: ${box[side]} vs ${expected[side]}`);
    }

    // Keys as a hardware keyboard types them, a word as a phone's keyboard commits it, and a
    // word composed letter by letter as a phone's predictive keyboard does.
    await page.keyboard.type('Bun ny');
    await page.keyboard.insertText('é🐇');
    await page.keyboard.press('Backspace');
    const cdp = await page.context().newCDPSession(page);
    for (const composing of ['K', 'Ka', 'Kat']) {
      await cdp.send('Input.imeSetComposition', { text: composing, selectionStart: composing.length,
        selectionEnd: composing.length });
    }
    await cdp.send('Input.insertText', { text: 'Kat' });
    await cdp.detach();
    await page.waitForFunction(() => window.rabbitRoad.state().nameField.text === 'Bun nyéKat', null,
      { timeout: 5000 }).catch(async () => {
      assert.fail(`the field holds ${JSON.stringify((await gameState(page)).nameField.text)}`);
    });
    await screenshot(page, 'home-name-typed.png');
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page stays put');

    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !window.rabbitRoad.state().nameField.focused, null,
      { timeout: 5000 });
    await page.waitForFunction(() => document.activeElement?.id !== 'text-entry', null,
      { timeout: 5000 });
    await page.keyboard.type('lost');
    await waitForFrames(page, (await page.evaluate(() => window.rabbitRoad.frames)) + 10);
    assert.equal((await gameState(page)).nameField.text, 'Bun nyéKat');
  });
});

test('a tap on the name dialog\'s title, or on the dim screen around it, presses nothing beneath', async () => {
  await onPhone(site.browser, async ({ page }) => {
    const home = await openNameDialog(page);
    const frames = () => page.evaluate(() => window.rabbitRoad.frames);
    await waitForFrames(page, (await frames()) + 30);  // the dialog has popped up
    // The board button lies under the dialog's title; the play button under the dim screen.
    for (const beneath of [home.leaderboard, home.play]) {
      await tap(page, beneath, home.screenHeight);
      await waitForFrames(page, (await frames()) + 40);
      const state = await gameState(page);
      assert.equal(state.scene, 'Home');
      assert.equal(state.boardRows, undefined, 'the board stays shut');
      assert.notEqual(state.nameField.rect, null, 'the dialog stays open');
    }
    await screenshot(page, 'home-name-dialog-tapped.png');
  });
});

test('the page can be added to a phone\'s home screen: its manifest, icons and worker pass', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'rabbit-road-phone-'));
  const phone = await launchOwnedPhone(profile);
  try {
    const page = await phone.newPage();
    await openGame(page, site.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await phone.newCDPSession(page);
    const { errors, data } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the manifest parses');
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await phone.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
