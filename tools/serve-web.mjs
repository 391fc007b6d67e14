// A small static server for build/web/: the right types for wasm and the manifest, no caching
// headers of its own but validators (the service worker does the caching), loopback unless a
// host is named.
// As a program: node tools/serve-web.mjs [--host ADDRESS] [--port N] [DIR]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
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

// Resolves with { server, url } once listening. Paths never leave `folder`.
export function serve(folder, { host = '127.0.0.1', port = 0 } = {}) {
  const base = resolve(folder);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const [body, facts] = await Promise.all([readFile(file), stat(file)]);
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
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const address = server.address();
      done({ server, url: `http://${host.includes(':') ? `[${host}]` : host}:${address.port}/` });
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
  const folder = args[0] || fileURLToPath(new URL('../build/web', import.meta.url));
  const { url } = await serve(folder, { host, port });
  console.log(`serve-web: serving ${folder} at ${url}`);
}
