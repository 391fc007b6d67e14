// A small server for build/web/: the right types for wasm and the manifest, no caching headers
// of its own but validators (the service worker does the caching), loopback unless a host is
// named. Beside the files it can give the page its leaderboard settings (leaderboard.json, made at each request
// from the game's key file, so the key stays in its one file and out of the build) and pass the page's leaderboard calls under /board/ on to the game's HTTPS
// leaderboard service, whose certificate it checks against the local certificate authority: the
// page stays on its own origin, so the browser needs neither CORS nor to trust that authority.
// With a certificate and key it serves HTTPS itself, as a phone on the network needs for the
// page's WebCrypto and service worker.
// As a program:
//   node tools/serve-web.mjs [--host ADDRESS] [--port N] [--game-key FILE [--game-id ID]]
//     [--board URL --board-ca FILE] [--tls-cert FILE --tls-key FILE] [DIR]
import { createServer as createHttpServer } from 'node:http';
import { createServer as createHttpsServer, request as httpsRequest } from 'node:https';
import { readFile, stat } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
};

export const BOARD_PATH = '/board/';
export const SETTINGS_PATH = '/leaderboard.json';

// The leaderboard's settings as the page reads them: the service on the page's own origin.
export function pageSettings(gameId, privateKeyXml) {
  return JSON.stringify({
    gameId,
    uriEndpoint: BOARD_PATH.slice(0, -1),
    countryEndpoint: `${BOARD_PATH}country`,
    privateKeyXml,
  }, null, 2);
}

// The page's leaderboard call, sent on to the service; its answer comes back as it is. A POST's
// body (a submission's run record) goes along with its type.
function forwardToBoard(board, request, response, rest) {
  if (request.method !== 'GET' && request.method !== 'POST') {
    response.writeHead(405).end();
    return;
  }
  // Glued on, never resolved: "//elsewhere" stays a path of the service.
  const service = new URL(board.url);
  const target = new URL(`${service.origin}/${rest}`);
  if (target.origin !== service.origin) {
    response.writeHead(400).end();
    return;
  }
  const headers = { 'X-Forwarded-For': request.socket.remoteAddress || '' };
  if (request.method === 'POST') {
    headers['Content-Type'] = request.headers['content-type'] || 'application/octet-stream';
    if (request.headers['content-length']) headers['Content-Length'] = request.headers['content-length'];
  }
  const forwarded = httpsRequest(target, {
    method: request.method,
    ca: board.ca,
    headers,
  }, (answer) => {
    response.writeHead(answer.statusCode || 502, {
      'Content-Type': answer.headers['content-type'] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    answer.pipe(response);
  });
  forwarded.on('error', (error) => {
    if (response.headersSent) {
      response.destroy();
      return;
    }
    response.writeHead(502, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' })
      .end(`the leaderboard service cannot be reached: ${error.message}`);
  });
  // A page that gives up (its time limit) ends the service's request too.
  response.on('close', () => forwarded.destroy());
  if (request.method === 'POST') request.pipe(forwarded);
  else forwarded.end();
}

async function serveSettings(leaderboard, response) {
  try {
    const key = (await readFile(leaderboard.keyFile, 'utf8')).trim();
    response.writeHead(200, { 'Content-Type': TYPES['.json'], 'Cache-Control': 'no-store' });
    response.end(pageSettings(leaderboard.gameId || 'rabbitroad', key));
  } catch (error) {
    console.error(`serve-web: no leaderboard settings for the page: ${error.message}`);
    response.writeHead(404, { 'Cache-Control': 'no-store' }).end();
  }
}

// Resolves with { server, url } once listening. Paths never leave `folder`. `leaderboard`:
// { gameId, keyFile } of the page's settings; `board`: { url, ca } of the service behind
// /board/; `tls`: { cert, key } to serve HTTPS; `pageHead`: markup put first in the page's head
// (the tests' watch on the console); `delayMs`: how long each answer takes to set out, as over a
// phone's network (the figures).
export function serve(folder, { host = '127.0.0.1', port = 0, leaderboard, board, tls, pageHead, delayMs = 0 } = {}) {
  const base = resolve(folder);
  const handle = async (request, response) => {
    if (delayMs > 0) await new Promise((done) => setTimeout(done, delayMs));
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (board && path.startsWith(BOARD_PATH)) {
      const raw = request.url.slice(request.url.indexOf(BOARD_PATH) + BOARD_PATH.length);
      forwardToBoard(board, request, response, raw);
      return;
    }
    if (path === SETTINGS_PATH) {
      // No content: this server has no leaderboard for the page, which is no fault of the page.
      if (!leaderboard) response.writeHead(204, { 'Cache-Control': 'no-store' }).end();
      else await serveSettings(leaderboard, response);
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      let [body, facts] = await Promise.all([readFile(file), stat(file)]);
      if (pageHead && file === join(base, 'index.html')) {
        body = Buffer.from(String(body).replace('<head>', `<head>${pageHead}`));
      }
      // A validator: fetched again unchanged (the service worker caching what the page has
      // just loaded), a file is answered "not modified", without its body.
      const tag = `"${facts.size}-${Math.round(facts.mtimeMs)}"`;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, { ETag: tag, 'Cache-Control': 'no-cache' }).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: tag,
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  };
  const server = tls ? createHttpsServer(tls, handle) : createHttpServer(handle);
  const scheme = tls ? 'https' : 'http';
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const address = server.address();
      done({ server, url: `${scheme}://${host.includes(':') ? `[${host}]` : host}:${address.port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const [, value] = args.splice(at, 2);
    return value;
  };
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  const gameKey = option('--game-key', undefined);
  const gameId = option('--game-id', 'rabbitroad');
  const boardUrl = option('--board', undefined);
  const boardCa = option('--board-ca', undefined);
  const tlsCert = option('--tls-cert', undefined);
  const tlsKey = option('--tls-key', undefined);
  const folder = args[0] || fileURLToPath(new URL('../build/web', import.meta.url));
  const board = boardUrl ? { url: boardUrl, ca: boardCa ? readFileSync(boardCa) : undefined } : undefined;
  const tls = tlsCert ? { cert: readFileSync(tlsCert), key: readFileSync(tlsKey) } : undefined;
  const leaderboard = gameKey ? { gameId, keyFile: gameKey } : undefined;
  const { url } = await serve(folder, { host, port, leaderboard, board, tls });
  console.log(`serve-web: serving ${folder} at ${url}`);
  if (board) console.log(`serve-web: ${url}board/ goes to the leaderboard service at ${board.url}`);
}
