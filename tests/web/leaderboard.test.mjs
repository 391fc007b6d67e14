// The leaderboard in a phone's browser, against the game's own service (rabbit-road-board, its
// SQLite store and keys in a temporary folder) behind the page's server: a score played by
// touch is signed by WebCrypto, reaches the service with its run's record, verifies and shows on
// its boards with the player's name and region, and its board row plays the run back; the board screen fetches only the flags it shows; a call that times
// out, an answer too large and a malformed answer are one clear line each and the game goes on;
// a key the browser refuses, or one that is no key, is one clear line and nothing is sent; a
// server without settings is one line.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, get } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  enterGame, gameState, launch, newPhone, openGame, root, screenshot, swipe, swipeFor, tap,
  waitForFrames, waitForLine, waitUntilRabbitCanHop, walkRoad, watchConsole, webFolder,
} from './support/phone.mjs';
import { serve } from '../../tools/serve-web.mjs';
import { GAME_ID, boardProgram, startBoard } from './support/board.mjs';

// Every character a name may bring that a URL or the message could mangle.
const PLAYER_NAME = 'Zoë & Bo: #1+ 兔';

// The service's own answer, asked directly with its CA.
function askBoard(board, path) {
  return new Promise((resolve, reject) => {
    get(`${board.url}${path}`, { ca: board.ca }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body }));
    }).on('error', reject);
  });
}

async function waitFor(what, check, timeout = 20000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The phone of support/phone.mjs, whose browser speaks German with no region named (or
// `locale`), which has a name stored already, and whose page's requests are kept.
async function namedPhone(browser, locale = 'de') {
  const context = await newPhone(browser, { locale });
  await context.addInitScript((name) => {
    if (!localStorage.getItem('rabbit-road/preferences.json')) {
      localStorage.setItem('rabbit-road/preferences.json', JSON.stringify({ name }));
    }
  }, PLAYER_NAME);
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(new URL(request.url()).pathname));
  return { context, page, requests, watched: watchConsole(page) };
}

// A hop onto a cell next to the rabbit that is not on the road.
async function stepOffTheRoad(page) {
  await waitUntilRabbitCanHop(page);
  const { road, cell } = await gameState(page);
  const onRoad = new Set(road.map((c) => c.join(',')));
  const move = [[0, 1], [1, 0], [0, -1], [-1, 0]]
    .find(([x, y]) => !onRoad.has(`${cell[0] + x},${cell[1] + y}`));
  await swipe(page, ...swipeFor(move));
}

async function openBoards(page) {
  const state = await waitFor('the leaderboard button', async () => {
    const seen = await gameState(page);
    return seen.scene === 'Home' && seen.leaderboard ? seen : null;
  });
  await tap(page, state.leaderboard, state.screenHeight);
}

let browser;
let board;

before(async () => {
  browser = await launch();
  board = await startBoard();
});

after(async () => {
  await browser?.close();
  board?.stop();
});

test('a score played by touch is signed in the browser, verifies at the service and shows on its boards',
  async () => {
    const { server, url } = await serve(webFolder, {
      leaderboard: { gameId: GAME_ID, keyFile: board.keyFile },
      board: { url: board.url, ca: board.ca },
    });
    const { context, page, requests, watched } = await namedPhone(browser);
    try {
      await openGame(page, url);
      // The first download brings no flag.
      assert.deepEqual(requests.filter((path) => path.includes('/flags/')), []);
      await enterGame(page);
      await walkRoad(page);
      await waitForLine(page, watched, 'NetworkController.SubmitScore() 1');
      await stepOffTheRoad(page);

      const deviceId = await page.evaluate(() => localStorage.getItem('rabbit-road/device-id'));
      assert.match(deviceId, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
      const entry = await waitFor('the score on the service\'s global board', async () => {
        const answer = await askBoard(board, `/leaderboard?i=${GAME_ID}&r=global`);
        return answer.status === 200 ? JSON.parse(answer.body)[deviceId] : null;
      });
      // "de" names no region: the browser's likeliest one for it is Germany.
      assert.deepEqual(entry, { name: PLAYER_NAME, region: 'DE', score: 1 });
      assert.equal(JSON.parse((await askBoard(board, `/leaderboard?i=${GAME_ID}&r=de`)).body)[deviceId].score, 1);

      // Home again, the boards screen asks through the page's own server.
      await openBoards(page);
      await waitFor('the boards answered', () => watched.lines.find((line) =>
        line.startsWith('NetworkController.GetLeaderboard() responseString ') && line.includes(deviceId)));
      await waitFor('the flag of the player\'s row', () => requests.includes('/flags/de.svg'));
      await page.waitForTimeout(1500);  // the panel's opening and the flag's decoding
      await screenshot(page, 'leaderboard.png');
      assert.ok(requests.some((path) => path === '/board/country'), 'the country is asked on the page\'s origin');
      // The player's row is German; the service places a loopback caller in the US, whose board
      // the country tab shows.
      assert.deepEqual(requests.filter((path) => path.includes('/flags/')).sort(),
        ['/flags/de.svg', '/flags/us.svg'], 'only the flags the boards show are fetched');
      assert.deepEqual(watched.errors, []);
      assert.deepEqual(board.output.filter((line) => line.startsWith('stderr')), []);
    } finally {
      await context.close();
      server.close();
    }
  });

// A stand-in for the service, two visits long. First: the country answer is no JSON and the
// global board never answers. Then: the country is Germany, the global board is larger than any
// answer may be, and Germany's board is empty.
async function faultyBoard() {
  const hanging = [];
  let visit = 1;
  const server = createServer({
    cert: readFileSync(join(board.folder, 'board-cert.pem')),
    key: readFileSync(join(board.folder, 'board-key.pem')),
  }, (request, response) => {
    const json = { 'Content-Type': 'application/json' };
    if (request.url.startsWith('/country')) {
      response.writeHead(200, json).end(visit === 1 ? '{"country": "de"' : '{"country": "DE"}');
    } else if (visit === 1 || !request.url.endsWith('r=global')) {
      if (visit === 1) hanging.push(response);
      else response.writeHead(200, json).end('{}');
    } else {
      // Sent in parts with no length ahead: the page must count as it reads.
      response.writeHead(200, json);
      const part = `"${'x'.repeat(64 * 1024)}",`;
      for (let i = 0; i < 20; ++i) response.write(part);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `https://127.0.0.1:${server.address().port}`,
    nextVisit() { visit += 1; },
    close() {
      hanging.forEach((response) => response.destroy());
      server.close();
    },
  };
}

test('board rows with accented capitals and a tall script come with their flags, all asked for with the answer',
  async () => {
    const { server, url } = await serve(webFolder, { leaderboard: { gameId: GAME_ID, keyFile: board.keyFile } });
    const { context, page, requests, watched } = await namedPhone(browser);
    const rows = { a: ['Émile', 'fr', 41], b: ['ÅSA ÖBERG', 'se', 33], c: ['Ổ Ậ Ữ Ḗ', 'vn', 27],
      d: ['Çelik Ğüneş', 'tr', 19], e: ['ཀྲྀ་ཤིས', 'bt', 12] };
    const answer = Object.fromEntries(Object.entries(rows)
      .map(([id, [name, region, score]]) => [id, { name, region, score }]));
    await page.route('**/board/country', (route) => route.fulfill({ json: { country: 'de' } }));
    await page.route('**/board/leaderboard?*', (route) => route.fulfill({ json: answer }));
    try {
      await openGame(page, url);
      await openBoards(page);
      const flags = ['bt', 'de', 'fr', 'se', 'tr', 'vn'].map((code) => `/flags/${code}.svg`);
      await waitFor('every row\'s flag', () => flags.every((flag) => requests.includes(flag)));
      await page.waitForTimeout(1500);  // the panel's opening and the flags' decoding
      await screenshot(page, 'leaderboard-accents.png');
      assert.deepEqual(watched.errors, []);
    } finally {
      await context.close();
      server.close();
    }
  });

test('a board call that times out, an answer too large or a country answer that is no JSON is one clear line, and the game goes on',
  async () => {
    const faulty = await faultyBoard();
    const { server, url } = await serve(webFolder, {
      leaderboard: { gameId: GAME_ID, keyFile: board.keyFile },
      board: { url: faulty.url, ca: board.ca },
    });
    const { context, page, watched } = await namedPhone(browser);
    // The page's minute for a board call passes in a second here.
    await context.addInitScript(() => {
      const setTimer = window.setTimeout;
      window.setTimeout = (call, delay, ...rest) => setTimer(call, delay === 60000 ? 1000 : delay, ...rest);
    });
    const timedOut = 'NetworkController.GetLeaderboard() request failed: Operation timed out after 60000 milliseconds';
    const tooLarge = 'NetworkController.GetLeaderboard() request failed: The answer is larger than 1048576 bytes';
    try {
      await openGame(page, url);
      await openBoards(page);
      await waitForLine(page, watched, 'NetworkController.GetCountry() responseString {"country": "de"');
      await waitForLine(page, watched, timedOut);
      await waitForLine(page, watched, 'NetworkController.GetLeaderboard() responseString ');
      assert.deepEqual(watched.errors, [timedOut]);

      faulty.nextVisit();
      await page.reload();
      await openGame(page, url);
      await openBoards(page);
      await waitForLine(page, watched, tooLarge);
      // The country's code, lower-cased by the browser, names the country's board, which answers.
      await waitForLine(page, watched, 'NetworkController.GetLeaderboard() responseString {}');
      assert.deepEqual(watched.errors, [timedOut, tooLarge]);

      // The game goes on: the frames keep coming and play still starts a game.
      const frames = await page.evaluate(() => window.rabbitRoad.frames);
      await page.waitForFunction((before) => window.rabbitRoad.frames > before + 30, frames);
      await page.reload();
      await openGame(page, url);
      await enterGame(page);
      assert.equal((await gameState(page)).scene, 'Game');
    } finally {
      await context.close();
      server.close();
      faulty.close();
    }
  });

test('a key the browser refuses, or that is no key, is one clear line and no score is sent; no settings is one line', async () => {
  // The key's D taken from another key: well-formed, but its numbers make no RSA key.
  const key = readFileSync(board.keyFile, 'utf8');
  const other = mkdtempSync(join(tmpdir(), 'rr-web-key-'));
  execFileSync(boardProgram(), ['keygen', other]);
  const otherD = /<D>([^<]*)<\/D>/.exec(readFileSync(join(other, 'game-private-key.xml'), 'utf8'))[1];
  writeFileSync(join(other, 'broken.xml'), key.replace(/<D>[^<]*<\/D>/, `<D>${otherD}</D>`));
  const withBrokenKey = await serve(webFolder, {
    leaderboard: { gameId: GAME_ID, keyFile: join(other, 'broken.xml') },
    board: { url: board.url, ca: board.ca },
  });
  const withNoSettings = await serve(webFolder, { board: { url: board.url, ca: board.ca } });
  const { context, page, requests, watched } = await namedPhone(browser);
  try {
    await openGame(page, withBrokenKey.url);
    // Chromium checks the numbers as it imports them.
    const refused = 'NetworkController: the private key is unusable (the browser refused the key ' +
      '(DataError)); scores will not be sent';
    await waitForLine(page, watched, refused);
    await enterGame(page);
    await walkRoad(page);
    await waitForLine(page, watched, 'NetworkController.SubmitScore() 1');
    await page.waitForTimeout(500);
    assert.deepEqual(requests.filter((path) => path.startsWith('/board/submit')), []);
    assert.deepEqual(watched.errors, [refused]);

    // Keys that are no keys at all are refused before the browser sees them, in the desktop's words.
    const brokenFile = join(other, 'broken.xml');
    const cases = [
      ['not XML', 'MIIEvQIBADANBgkqhkiG9w0BAQEFAASC', 'the key is not well-formed XML'],
      ['no D', key.replace(/<D>[^<]*<\/D>/, ''), 'the key has no D element'],
      ['InverseQ not Base64', key.replace(/<InverseQ>[^<]*<\/InverseQ>/, '<InverseQ>%%%</InverseQ>'),
        "the key's InverseQ is not Base64"],
    ];
    for (const [what, xml, reason] of cases) {
      writeFileSync(brokenFile, xml);
      await page.reload();
      await waitForLine(page, watched,
        `NetworkController: the private key is unusable (${reason}); scores will not be sent`)
        .catch((error) => { throw new Error(`${what}: ${error.message}`); });
    }

    await openGame(page, withNoSettings.url);
    await waitForLine(page, watched,
      'Settings: the page\'s server gives no leaderboard settings; playing without the leaderboard');
    assert.equal(watched.errors.length, 1 + cases.length);
    assert.ok(!watched.lines.some((line) => line.includes('RSAKeyValue') || line.includes('<Modulus>')),
      'the key is never shown');
  } finally {
    await context.close();
    withBrokenKey.server.close();
    withNoSettings.server.close();
    rmSync(other, { recursive: true, force: true });
  }
});

test('a language whose region is no two letters plays from the desktop\'s fallback region', async () => {
  const { server, url } = await serve(webFolder, {
    leaderboard: { gameId: GAME_ID, keyFile: board.keyFile },
    board: { url: board.url, ca: board.ca },
  });
  // Latin American Spanish: its region is the number 419.
  const { context, page, watched } = await namedPhone(browser, 'es-419');
  try {
    await openGame(page, url);
    await enterGame(page);
    await walkRoad(page);
    await waitForLine(page, watched, "The locale 'es-419' names no two-letter region; using US");
    const deviceId = await page.evaluate(() => localStorage.getItem('rabbit-road/device-id'));
    const entry = await waitFor('the score on the service\'s board of the US', async () => {
      const answer = await askBoard(board, `/leaderboard?i=${GAME_ID}&r=us`);
      return answer.status === 200 ? JSON.parse(answer.body)[deviceId] : null;
    });
    assert.deepEqual(entry, { name: PLAYER_NAME, region: 'US', score: 1 });
    assert.deepEqual(watched.errors, []);
  } finally {
    await context.close();
    server.close();
  }
});

test('a best run goes to the service with its record, a tap on its board row plays it back, and going back closes the board and leaves a watch', async () => {
  const { server, url } = await serve(webFolder, {
    leaderboard: { gameId: GAME_ID, keyFile: board.keyFile },
    board: { url: board.url, ca: board.ca },
  });
  const { context, page, watched } = await namedPhone(browser);
  const submissions = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/board/submit') {
      submissions.push({ method: request.method(), type: request.headers()['content-type'],
        body: request.postDataBuffer() });
    }
  });
  try {
    await openGame(page, url);
    await enterGame(page);
    await walkRoad(page);
    await waitForLine(page, watched, 'NetworkController.SubmitScore() 1');
    await stepOffTheRoad(page);
    const deviceId = await page.evaluate(() => localStorage.getItem('rabbit-road/device-id'));
    await waitFor('the score on the service\'s global board', async () => {
      const answer = await askBoard(board, `/leaderboard?i=${GAME_ID}&r=global`);
      return answer.status === 200 && JSON.parse(answer.body)[deviceId];
    });
    // One POST, its body the run's record: "RRUN", then the version (1).
    assert.equal(submissions.length, 1);
    assert.equal(submissions[0].method, 'POST');
    assert.equal(submissions[0].type, 'application/octet-stream');
    assert.equal(submissions[0].body.subarray(0, 5).toString('latin1'), 'RRUN\x01');
    const playedLines = watched.lines.filter((line) => line.startsWith('Finished! Next level: '));
    assert.deepEqual(playedLines, ['Finished! Next level: 1']);

    await openBoards(page);
    const ownRow = async () => {
      const state = await gameState(page);
      const found = (state.boardRows || []).find((shown) => shown.rect && shown.name.includes('(You)'));
      return found ? { rect: found.rect, screenHeight: state.screenHeight } : null;
    };
    await waitFor('the player\'s row', ownRow);
    await page.waitForTimeout(1500);  // the panel has popped up: its rows stand where they stay
    // The browser's back gesture closes the board, as Escape does, and the page stays.
    await page.goBack({ waitUntil: 'commit' });
    await waitFor('the board closed by going back', async () => {
      const state = await gameState(page);
      return state.scene === 'Home' && !(state.boardRows || []).some((shown) => shown.rect);
    });
    assert.equal(page.url(), url);
    await openBoards(page);
    await waitFor('the player\'s row again', ownRow);
    await page.waitForTimeout(1500);
    const row = await ownRow();
    const before = watched.lines.length;
    await tap(page, row.rect, row.screenHeight);
    await waitFor('the row\'s run asked for', () => watched.lines.find((line) =>
      line.startsWith('NetworkController.GetRun() request to ') &&
      line.endsWith(`/board/run?i=${GAME_ID}&p=${deviceId}`)));
    const watching = await waitFor('the watched run', async () => {
      const state = await gameState(page);
      return state.scene === 'Game' && state.watching ? state : null;
    });
    assert.equal(watching.watching, `Watching ${PLAYER_NAME}`);
    assert.ok(watching.home, 'the way home is shown');
    // The rabbit has landed and hops along the recorded road.
    await waitFor('the watched rabbit hopping', async () => (await gameState(page)).canControl);
    await page.waitForTimeout(1200);
    await screenshot(page, 'watched-run.png');
    await waitFor('back home', async () => (await gameState(page)).scene === 'Home', 30000);
    const watchedLines = watched.lines.slice(before).filter((line) => line.startsWith('Finished! Next level: '));
    assert.deepEqual(watchedLines, playedLines, 'the watch clears what the run cleared');
    assert.equal(submissions.length, 1, 'a watched run submits nothing');
    // The watch came home by itself: the page's entry for it is taken back, so the next back
    // leaves the page as it always does.
    await waitFor('the entry taken back', () => page.evaluate(() => history.state === null));

    // Going back in a watch leaves it for home.
    await openBoards(page);
    await waitFor('the player\'s row once more', ownRow);
    await page.waitForTimeout(1500);
    const again = await ownRow();
    await tap(page, again.rect, again.screenHeight);
    await waitFor('watching again', async () => (await gameState(page)).watching);
    await page.goBack({ waitUntil: 'commit' });
    await waitFor('home after going back', async () => (await gameState(page)).scene === 'Home');
    assert.equal(page.url(), url);

    // A reload with the board open stands on the page's entry; the board is closed after it,
    // so the entry is taken back.
    await openBoards(page);
    await waitFor('the entry for the board', () => page.evaluate(() => history.state !== null));
    await page.reload();
    await waitForFrames(page, 5);
    await waitFor('the entry taken back after the reload',
      () => page.evaluate(() => history.state === null));
    assert.equal(page.url(), url);
    assert.deepEqual(watched.errors, []);
  } finally {
    await context.close();
    server.close();
  }
});
