// The game in each browser engine a phone brings (tests/web/support/engines.mjs; $RR_ENGINE
// picks one): it loads with no console error and lifts its cover on the home screen, play leads
// into the game, swipes walk level 1 to the carrot and the best score survives a reload, the
// name field takes typed text, a reload with the server gone still starts the game, and sound
// runs after the first touch; a browser that plays no Ogg, or fails to decode one, hears the
// MP3s instead, and its worker is installed once, in that form; text keeps every glyph whole at
// three pixels per point, on one line or many; and a best goes to the game's own service with
// its run's record, and its board row plays it back.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { GAME_ID, startBoard } from './support/board.mjs';
import { engineName, startEngine } from './support/engines.mjs';
import { enterGame, swipeFor, waitUntilRabbitCanHop, walkRoad } from './support/play.mjs';

let engine;
before(async () => {
  engine = await startEngine();
});
after(() => engine?.close());

// A fresh phone for one test, with `scripts` run first in its pages and `serverOptions` for its
// page's server; by the end its pages have logged no error.
async function onPhone(use, scripts = [], serverOptions = {}) {
  const phone = await engine.newPhone(scripts, serverOptions);
  try {
    await use(phone);
    assert.deepEqual((await phone.console()).errors, [], 'no console error');
  } finally {
    await phone.close();
  }
}

// The colour of a screenshot's pixel at a fraction of its width and height from the top left.
function colourAt(file, x, y) {
  const [width, height] = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' })
    .split(' ').map(Number);
  const text = execFileSync('convert', [file, '-format',
    `%[pixel:p{${Math.round(x * (width - 1))},${Math.round(y * (height - 1))}}]`, 'info:'],
  { encoding: 'utf8' });
  return text.match(/\d+/g).slice(0, 3).map(Number);
}

test(`${engineName}: the page loads with no console error and its cover lifts on the home screen`,
  () => onPhone(async (phone) => {
    await phone.open();
    await phone.waitFor('the cover to lift',
      () => document.getElementById('loading').classList.contains('gone'));
    const home = await phone.state();
    assert.equal(home.scene, 'Home');
    await phone.waitForFrames(30);
    const shot = await phone.screenshot('home.png');
    const { play, screenHeight } = home;
    const screenWidth = await phone.evaluate(() => document.getElementById('canvas').width);
    const [r, g, b] = colourAt(shot, (play.x + play.width / 3) / screenWidth,
      1 - (play.y + play.height / 2) / screenHeight);
    assert.ok(g > r + 40 && g > b + 40, `the green play button: ${[r, g, b]}`);
    const [red, , blue] = colourAt(shot, 0.5, 0.97);
    assert.ok(red > blue + 40, `the sand at the bottom: ${[red, blue]}`);
  }));

test(`${engineName}: a tap on play leads into the game, swipes walk level 1, and "best 1" comes back after a reload`,
  () => onPhone(async (phone) => {
    await phone.open();
    await enterGame(phone);
    await phone.waitForLine('best 0');
    assert.equal((await phone.state()).level, 1);
    await phone.screenshot('game.png');
    await walkRoad(phone);
    await phone.waitForLine('Finished! Next level: 1');
    await phone.screenshot('game-level-1-cleared.png');
    await phone.reload();
    await phone.waitForFrames(5);
    await enterGame(phone);
    await phone.waitForLine('best 1');
  }));

test(`${engineName}: the name field takes typed text`, () => onPhone(async (phone) => {
  await phone.open();
  await phone.tapControl((await phone.state()).name);
  await phone.waitFor('the name field to take the keyboard',
    () => window.rabbitRoad.state().nameField?.focused
      && document.activeElement?.id === 'text-entry');
  await phone.type('Émile Bun');
  await phone.waitFor('the typed name', () => window.rabbitRoad.state().nameField.text === 'Émile Bun')
    .catch(async (error) => {
      throw new Error(`${error.message}: ${JSON.stringify((await phone.state()).nameField)}`);
    });
  await phone.screenshot('name-typed.png');
  await phone.press('Enter');
  await phone.waitFor('the field to let the keyboard go', () => !window.rabbitRoad.state().nameField.focused);
}));

test(`${engineName}: with the server gone after the first visit, a reload still starts the game`,
  () => onPhone(async (phone) => {
    await phone.open();
    await phone.waitFor('the service worker to take the page over', async () => {
      await navigator.serviceWorker.ready;
      return Boolean(navigator.serviceWorker.controller);
    }, { timeout: 30000 });
    await phone.cutNetwork();
    await phone.reload();
    await phone.waitForFrames(10);
    assert.equal((await phone.state()).scene, 'Home');
  }));

test(`${engineName}: sound runs after the first touch, and the home music plays`, () => onPhone(async (phone) => {
  await phone.open();
  await phone.tap({ x: 100, y: 700 });
  await phone.waitFor('the sound to run', () => window.rabbitRoad.audioState() === 'running');
  await phone.waitFor('the home music',
    () => window.rabbitRoad.playingClips().some((clip) => clip.startsWith('sounds/music_home.')));
}));

// Run in the page before it starts: a browser that says it plays no Ogg, and one that says it
// does but cannot decode one (each sound comes in both forms).
function playsNoOgg() {
  const canPlay = HTMLMediaElement.prototype.canPlayType;
  HTMLMediaElement.prototype.canPlayType = function (type) {
    return /ogg/.test(type) ? '' : canPlay.call(this, type);
  };
}

function decodesNoOgg() {
  const contexts = (window.BaseAudioContext || window.AudioContext).prototype;
  const decode = contexts.decodeAudioData;
  contexts.decodeAudioData = function (bytes, ...rest) {
    if (String.fromCharCode(...new Uint8Array(bytes, 0, 4)) === 'OggS') {
      return Promise.reject(new DOMException('no Ogg here', 'EncodingError'));
    }
    return decode.call(this, bytes, ...rest);
  };
}

// Run in the page before it starts: the addresses its service worker is registered with.
function recordWorkers() {
  window.registeredWorkers = [];
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (url, ...rest) {
    window.registeredWorkers.push(String(url));
    return register.call(this, url, ...rest);
  };
}

for (const { browser, script, lines } of [
  { browser: 'a browser that plays no Ogg', script: playsNoOgg, lines: 0 },
  { browser: 'a browser that cannot decode its Ogg', script: decodesNoOgg, lines: 1 },
]) {
  test(`${engineName}: ${browser} plays the MP3s, and its worker keeps them for offline play`,
    () => onPhone(async (phone) => {
      await phone.open();
      await phone.tap({ x: 100, y: 700 });
      await phone.waitFor('the home music as MP3',
        () => window.rabbitRoad.playingClips().includes('sounds/music_home.mp3'));
      const fetched = await phone.evaluate(() => performance.getEntriesByType('resource')
        .map((entry) => new URL(entry.name).pathname).filter((path) => path.includes('/sounds/')));
      assert.deepEqual(fetched.filter((path) => path.endsWith('.mp3')), ['/sounds/music_home.mp3']);
      assert.equal(fetched.filter((path) => path.endsWith('.ogg')).length, lines,
        'an Ogg is fetched only by a browser that says it plays them');
      const { lines: seen } = await phone.console();
      assert.equal(seen.filter((line) => /does not decode/.test(line)).length, lines, seen.join(' | '));
      await phone.waitFor('the worker to keep the MP3s', async () => {
        const registration = await navigator.serviceWorker.ready;
        return registration.active.scriptURL.endsWith('sw.js?sounds=mp3');
      }, { timeout: 30000 });
      // Once the form is known: the game is never installed in the form that does not play.
      assert.deepEqual(await phone.evaluate(() => window.registeredWorkers), ['sw.js?sounds=mp3']);
    }, [script, recordWorkers]));
}

// A glyph's ink that reaches the edge of its label's texture was cut there: the label keeps a
// clear pixel around all of it, on one line, on a caption broken into centred lines (the marks
// of a lower line, the accents of an upper one) and on a name cut with "…". The box a label
// lines up stays within the width it was given.
test(`${engineName}: text at three pixels per point keeps accents, stacked marks and descenders whole`,
  () => onPhone(async (phone) => {
    await phone.open();
    const pixels = 3;
    // The stacked marks over a capital and the tall script reach past the line's box: their
    // room is what is tested, so their ink must be drawn outside it.
    const oneLine = ['Émile', 'ÅÊÎÔÛ Ǻ', 'Ổ Ậ Ữ Ḗ Ǘ', 'Çęgjpqy', 'ཀྲྀ', '漢字', 'Ελλάδα Ἄ']
      .map((text) => ({ text, pastTheBox: text === 'ÅÊÎÔÛ Ǻ' || text === 'ཀྲྀ' }));
    const laidOut = [
      { text: 'Ǻ Émile ÅSA ཀྲྀ Çęgjpqy Ữ', maxWidth: 110 * pixels, overflow: 2, align: 1, lines: 'many' },
      { text: 'Émile ÅSA ཀྲྀ Ǘlfsdóttir', maxWidth: 110 * pixels, overflow: 1, align: 2, lines: 'one' },
    ];
    const drawn = await phone.evaluate((cases, fontPixels) => cases.map((one) => {
      const { size, canvas } = window.rabbitRoad.drawText(one.text, fontPixels, one.maxWidth,
        one.overflow, one.align);
      const { width, height } = canvas;
      const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
      const inked = (x, y) => data[(y * width + x) * 4 + 3] > 0;
      const edges = new Set();
      for (let x = 0; x < width; ++x) {
        if (inked(x, 0)) edges.add('top');
        if (inked(x, height - 1)) edges.add('bottom');
      }
      for (let y = 0; y < height; ++y) {
        if (inked(0, y)) edges.add('left');
        if (inked(width - 1, y)) edges.add('right');
      }
      const lineBox = window.rabbitRoad.drawText('Hg', fontPixels).size[5];
      return { text: one.text, edges: [...edges], boxWidth: size[4], lines: size[5] / lineBox,
        inkOutside: height > size[5] + 2 };
    }), [...oneLine, ...laidOut], 22 * pixels);
    assert.deepEqual(drawn.filter(({ edges }) => edges.length)
      .map(({ text, edges }) => `${text}: ${edges.join(' ')}`), []);
    assert.deepEqual(drawn.filter(({ inkOutside }, index) => oneLine[index]?.pastTheBox && !inkOutside)
      .map(({ text }) => text), [], 'marks that reach past the box (is the tall script\'s font there?)');
    laidOut.forEach((one, index) => {
      const { boxWidth, lines } = drawn[oneLine.length + index];
      assert.ok(boxWidth <= one.maxWidth, `${one.text}: ${boxWidth} wide in ${one.maxWidth}`);
      if (one.lines === 'one') assert.ok(Math.abs(lines - 1) < 0.05, `${one.text}: ${lines} lines`);
      else assert.ok(lines >= 1.95, `${one.text}: ${lines} lines`);
    });
  }));

// A board row's name at the row's size (18 points in 176, at three pixels per point) is cut with
// "…" when it is too wide; the player's own row is cut before its " (You)", which always shows.
test(`${engineName}: a long name is cut at its row's size, and the own row keeps its (You)`,
  () => onPhone(async (phone) => {
    await phone.open();
    const names = ['1. Ann', '1. Sunny Hopper', '1. Zoë & Bo: #1+ 兔', '1. Émile Ångström',
      '1. WWWWWWWWWWWWWWW…', '1. '];
    const cases = names.flatMap((name) => [{ whole: name, end: '' },
      { whole: `${name} (You)`, end: ' (You)' }]);
    const rowPixels = 18 * 3;
    const rowWidth = 176 * 3;
    const laid = await phone.evaluate((all, fontPixels, maxWidth) => all.map(({ whole, end }) => {
      const wide = window.rabbitRoad.drawText(whole, fontPixels).size[4];
      const { size, fontPixels: shownPixels, lines } = window.rabbitRoad.drawText(whole, fontPixels,
        maxWidth, 1, 0, Array.from(end).length);
      return { whole, end, fits: wide <= maxWidth, boxWidth: size[4], shownPixels, lines };
    }), cases, rowPixels, rowWidth);
    assert.ok(laid.some(({ fits, end }) => !fits && end), 'some own rows are cut');
    for (const { whole, end, fits, boxWidth, shownPixels, lines } of laid) {
      assert.equal(shownPixels, rowPixels, `${whole}: the row's size`);
      assert.equal(lines.length, 1, whole);
      const [shown] = lines;
      if (fits) {
        assert.equal(shown, whole);
        continue;
      }
      assert.ok(boxWidth <= rowWidth, `${shown}: ${boxWidth} wide in ${rowWidth}`);
      assert.ok(shown.endsWith(`…${end}`), `${whole} shows ${shown}`);
      const kept = shown.slice(0, shown.length - 1 - end.length);
      assert.ok(kept.length > 3 && whole.startsWith(kept), `${whole} shows ${shown}`);
    }
  }));

// At rest, the home screen's still back part is drawn once into a kept layer and copied from
// there: the frame it gives is the frame its quads draw, pixel for pixel.
test(`${engineName}: the home screen at rest is copied from its kept layer, pixel for pixel`,
  () => onPhone(async (phone) => {
    await phone.open();
    await phone.waitFor('a kept layer on the home screen', () => window.rabbitRoad.keptQuads > 0,
      { timeout: 60000 });
    const differing = await phone.evaluate(() => Module._rr_web_pixels_differing_without_layer());
    assert.equal(differing, 0, 'pixels the kept layer changed');
  }));

// Run in the page before it starts: a player who has chosen a name already.
function namedPlayer() {
  if (!localStorage.getItem('rabbit-road/preferences.json')) {
    localStorage.setItem('rabbit-road/preferences.json', JSON.stringify({ name: 'Engine Bun' }));
  }
}

test(`${engineName}: a best goes to the service with its run's record, and its board row plays it back`,
  async () => {
    const board = await startBoard();
    try {
      await onPhone(async (phone) => {
        await phone.open();
        await enterGame(phone);
        await walkRoad(phone);
        await phone.waitForLine('NetworkController.SubmitScore() 1');
        // Into the water on level 2: the run's end, and no new best.
        const { road, cell } = await waitUntilRabbitCanHop(phone);
        const onRoad = new Set(road.map((c) => c.join(',')));
        const off = [[0, 1], [1, 0], [0, -1], [-1, 0]]
          .find(([x, y]) => !onRoad.has(`${cell[0] + x},${cell[1] + y}`));
        await phone.swipe(...swipeFor(off));
        await phone.waitForLine("You're dead! Restart Game");
        const home = await phone.waitFor('the home screen',
          () => { const s = window.rabbitRoad.state(); return s.scene === 'Home' && s.leaderboard ? s : null; },
          { timeout: 30000 });
        await phone.tapControl(home.leaderboard);
        const ownRow = () => phone.waitFor('the player\'s row', () => (window.rabbitRoad.state().boardRows || [])
          .find((row) => row.rect && row.name.includes('(You)')));
        await ownRow();
        await phone.pause(1500);  // the panel has popped up: its rows stand where they stay
        await phone.tapControl((await ownRow()).rect);
        // Only a record the service stored comes back to be watched.
        const watching = await phone.waitFor('the watched run',
          () => { const s = window.rabbitRoad.state(); return s.scene === 'Game' && s.watching ? s : null; },
          { timeout: 30000 });
        assert.equal(watching.watching, 'Watching Engine Bun');
        await phone.waitFor('the watched rabbit on its road', () => window.rabbitRoad.state().canControl,
          { timeout: 30000 });
        await phone.pause(800);
        await phone.screenshot('watched-run.png');
        await phone.waitFor('back home after the watch',
          () => window.rabbitRoad.state().scene === 'Home', { timeout: 30000 });
        const { lines } = await phone.console();
        assert.equal(lines.filter((line) => line === 'Finished! Next level: 1').length, 2,
          'the watch clears what the run cleared');
        assert.equal(lines.filter((line) => line.startsWith('NetworkController.SubmitScore() ')).length, 1,
          'a watched run submits nothing');
        assert.ok(lines.some((line) => line.startsWith('NetworkController.GetRun() request to ')
          && line.includes(`/board/run?i=${GAME_ID}&p=`)));
      }, [namedPlayer], {
        leaderboard: { gameId: GAME_ID, keyFile: board.keyFile },
        board: { url: board.url, ca: board.ca },
      });
    } finally {
      board.stop();
    }
  });
