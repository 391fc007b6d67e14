// The page's first frame beside its bare peer: a plain WebGL page that makes the same textures
// the game's first frame is drawn from (each picture fetched, decoded and rasterised at the
// same size, each line of text written at the same size and font) and draws them, nothing
// else. Both are timed as the game's figures are: when the browser has composited the frame
// (its next animation frame starts), from navigation, with a cold cache, in headless chromium
// at phone size. Prints the figures; judges nothing. Run after tools/build-web.sh:
//   node bench/web_first_frame.mjs [--runs N] [--folder DIR]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { launch, newPhone, webFolder } from '../tests/web/support/phone.mjs';
import { serve } from '../tools/serve-web.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
}
const runs = Number(option('--runs', '5'));
const folder = option('--folder', webFolder);

// Written into the game's page before its own scripts: what each texture upload was made from,
// until the first frame is on the screen.
function recordUploads() {
  const made = [];
  window.firstFrameUploads = made;
  let drawn = null;
  let written = [];
  const recording = () => !(window.rabbitRoad && 'firstFrameMs' in window.rabbitRoad);
  for (const Context of [CanvasRenderingContext2D, OffscreenCanvasRenderingContext2D]) {
    const drawImage = Context.prototype.drawImage;
    Context.prototype.drawImage = function (image, ...rest) {
      if (rest.length === 4 && image.src) {
        drawn = { src: new URL(image.src).pathname, width: rest[2], height: rest[3] };
      }
      return drawImage.call(this, image, ...rest);
    };
  }
  const fillText = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, x, y) {
    written.push({ text, x, y, font: this.font, color: this.fillStyle });
    return fillText.call(this, text, x, y);
  };
  const texImage2D = WebGLRenderingContext.prototype.texImage2D;
  WebGLRenderingContext.prototype.texImage2D = function (...args) {
    const source = args[args.length - 1];
    if (recording() && args.length === 6 && source) {
      if (written.length) {
        made.push({ kind: 'text', width: source.width, height: source.height, written });
      } else if (drawn) {
        made.push({ kind: 'picture', ...drawn });
      }
    }
    drawn = null;
    written = [];
    return texImage2D.apply(this, args);
  };
}

// The bare peer, given the uploads: fetches and decodes every picture at once, loads the font,
// then in one task rasterises and uploads each texture, draws each as a quad, and times the
// frame's arrival on the screen.
function peerPage(uploads) {
  return `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, viewport-fit=cover">
<style>html, body { margin: 0; height: 100%; background: #000; } canvas { width: 100%; height: 100%; display: block; }</style>
</head><body><canvas id="canvas"></canvas><script>
const uploads = ${JSON.stringify(uploads)};
const canvas = document.getElementById('canvas');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const gl = canvas.getContext('webgl', { antialias: false, alpha: false });
const program = gl.createProgram();
for (const [type, source] of [[gl.VERTEX_SHADER, 'attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }'],
  [gl.FRAGMENT_SHADER, 'precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv); }']]) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  gl.attachShader(program, shader);
}
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enable(gl.BLEND);
gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
const decoded = {};
const pictures = [...new Set(uploads.filter((u) => u.kind === 'picture').map((u) => u.src))];
const font = new FontFace('RabbitRoadFont', 'url(fonts/game.woff2)');
document.fonts.add(font);
Promise.all([font.load(), ...pictures.map((src) => {
  const image = new Image();
  image.src = src;
  return image.decode().then(() => { decoded[src] = image; });
})]).then(() => {
  gl.clearColor(0.5, 0.8, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  for (const upload of uploads) {
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    let source;
    if (upload.kind === 'picture') {
      const raster = new OffscreenCanvas(upload.width, upload.height);
      raster.getContext('2d').drawImage(decoded[upload.src], 0, 0, upload.width, upload.height);
      source = raster.transferToImageBitmap();
    } else {
      source = document.createElement('canvas');
      source.width = upload.width;
      source.height = upload.height;
      const context = source.getContext('2d');
      for (const run of upload.written) {
        context.font = run.font;
        context.fillStyle = run.color;
        context.fillText(run.text, run.x, run.y);
      }
    }
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  }
  requestAnimationFrame(() => { window.peerFirstFrameMs = performance.now(); });
});
</script></body></html>`;
}

// The game's folder, and the peer's page at /peer.html.
async function servePeer(page) {
  const types = { '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.html': 'text/html; charset=utf-8' };
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (path === '/peer.html') {
      response.writeHead(200, { 'Content-Type': types['.html'] }).end(page);
      return;
    }
    try {
      const body = await readFile(join(folder, path));
      response.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' })
        .end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  return { server, url: `http://127.0.0.1:${server.address().port}/peer.html` };
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = sorted.reduce((a, b) => a + b, 0) / sorted.length;
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms, mean ${mean.toFixed(0)}, ` +
    `min ${sorted[0].toFixed(0)}, max ${sorted[sorted.length - 1].toFixed(0)} over ${sorted.length}`;
}

const browser = await launch();
const game = await serve(folder);
let peer;
try {
  const game_ = [];
  const peer_ = [];
  let uploads = [];
  for (let run = 1; run <= runs; ++run) {
    const phone = await newPhone(browser);
    const page = await phone.newPage();
    await page.addInitScript(recordUploads);
    page.on('pageerror', (error) => console.log('page error:', String(error)));
    await page.goto(game.url);
    await page.waitForFunction(() => window.rabbitRoad && 'firstFrameMs' in window.rabbitRoad,
      null, { timeout: 120000, polling: 50 });
    game_.push(await page.evaluate(() => window.rabbitRoad.firstFrameMs));
    uploads = await page.evaluate(() => window.firstFrameUploads);
    await phone.close();
    if (!peer) peer = await servePeer(peerPage(uploads));

    const peerPhone = await newPhone(browser);
    const peerPage_ = await peerPhone.newPage();
    peerPage_.on('pageerror', (error) => console.log('peer page error:', String(error)));
    await peerPage_.goto(peer.url);
    await peerPage_.waitForFunction(() => 'peerFirstFrameMs' in window, null,
      { timeout: 120000, polling: 50 });
    peer_.push(await peerPage_.evaluate(() => window.peerFirstFrameMs));
    await peerPhone.close();
    console.log(`run ${run}: game ${game_.at(-1).toFixed(0)} ms, bare peer ${peer_.at(-1).toFixed(0)} ms`);
  }
  const pictures = uploads.filter((u) => u.kind === 'picture');
  const pixels = uploads.reduce((sum, u) => sum + u.width * u.height, 0);
  console.log(`the first frame's uploads: ${pictures.length} pictures, ` +
    `${uploads.length - pictures.length} lines of text, ${(pixels / 1e6).toFixed(1)} megapixels`);
  console.log(`first frame, cold, game:      ${summary(game_)}`);
  console.log(`first frame, cold, bare peer: ${summary(peer_)}`);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`game / bare peer (medians): ${(median(game_) / median(peer_)).toFixed(2)}`);
} finally {
  await browser.close();
  game.server.close();
  peer?.server.close();
}
