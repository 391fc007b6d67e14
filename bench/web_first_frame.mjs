// The page's first frame beside its bare peer, in each browser engine the tests drive: a plain
// WebGL page that makes the same textures the game's first frame is drawn from (each picture
// fetched, decoded and rasterised at the same size, each line of text written at the same size
// and font) and draws each once at its own size, nothing else. The peer is the fastest such
// page a careful programmer would write: the pictures and the font are asked for by the HTML
// itself, WebGL is opened while they download, and everything is drawn in the task in which
// the last of them arrives. Both are timed alike, from navigation to the first animation frame
// after the one that put their pictures on the screen (the browser has composited it by then),
// with a cold cache (a fresh origin and browser context each run), at phone size, from
// loopback or, with --latency MS, with each answer held that long as over a phone's network.
// Runs alternate between the two. Prints the figures; judges nothing. With --trace FOLDER, the
// first run of each in Chromium is traced there too, and where the page's main thread spent
// its time until the first frame is printed. Run after tools/build-web.sh:
//   node bench/web_first_frame.mjs [--runs N] [--folder DIR] [--engines chromium,webkit,firefox]
//     [--latency MS] [--trace FOLDER]
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startEngine } from '../tests/web/support/engines.mjs';
import { webFolder } from '../tests/web/support/phone.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
}
const runs = Number(option('--runs', '7'));
const folder = option('--folder', webFolder);
const engines = option('--engines', 'chromium').split(',');
const traceFolder = option('--trace', '');
const delayMs = Number(option('--latency', '0'));

// Written into the game's page before its own scripts: what each texture upload was made from,
// until the first frame is on the screen.
function recordUploads() {
  const made = [];
  window.firstFrameUploads = made;
  let drawn = null;
  let written = [];
  const recording = () => !(window.rabbitRoad && 'firstFrameMs' in window.rabbitRoad);
  for (const Context of [window.CanvasRenderingContext2D, window.OffscreenCanvasRenderingContext2D]) {
    if (!Context) continue;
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

// The bare peer, given the uploads.
function peerPage(uploads) {
  const pictures = [...new Set(uploads.filter((u) => u.kind === 'picture').map((u) => u.src))];
  const preloads = pictures.map((src) => `<link rel="preload" href="${src}" as="image">`).join('\n');
  return `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, viewport-fit=cover">
<link rel="preload" href="fonts/game.woff2" as="font" type="font/woff2" crossorigin>
${preloads}
<style>html, body { margin: 0; height: 100%; background: #000; } canvas { position: fixed; width: 100vw; height: 100vh; display: block; }</style>
</head><body><canvas id="canvas"></canvas><script>
const uploads = ${JSON.stringify(uploads)};
const pictures = ${JSON.stringify(pictures)};
const font = new FontFace('RabbitRoadFont', 'url(fonts/game.woff2)');
document.fonts.add(font);
const loaded = Promise.all([font.load(), ...pictures.map((src) => {
  const image = new Image();
  image.src = src;
  return image.decode().then(() => image);
})]);
const canvas = document.getElementById('canvas');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const gl = canvas.getContext('webgl', { alpha: false, depth: false, stencil: false, antialias: false });
const program = gl.createProgram();
for (const [type, source] of [[gl.VERTEX_SHADER, 'attribute vec2 corner; uniform vec4 place; varying vec2 uv; void main() { uv = corner; gl_Position = vec4(place.xy + corner * place.zw, 0.0, 1.0); }'],
  [gl.FRAGMENT_SHADER, 'precision mediump float; varying vec2 uv; uniform sampler2D picture; void main() { gl_FragColor = texture2D(picture, uv); }']]) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  gl.attachShader(program, shader);
}
gl.linkProgram(program);
gl.useProgram(program);
const place = gl.getUniformLocation(program, 'place');
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enable(gl.BLEND);
gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
loaded.then(([, ...images]) => {
  const decoded = {};
  images.forEach((image, index) => { decoded[pictures[index]] = image; });
  window.peerMarks = { loaded: performance.now() };
  gl.clearColor(0.5, 0.8, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  const text = document.createElement('canvas');
  for (const upload of uploads) {
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    let source;
    if (upload.kind === 'picture') {
      const raster = new OffscreenCanvas(upload.width, upload.height);
      raster.getContext('2d').drawImage(decoded[upload.src], 0, 0, upload.width, upload.height);
      source = raster.transferToImageBitmap();
    } else {
      text.width = upload.width;
      text.height = upload.height;
      const context = text.getContext('2d');
      for (const run of upload.written) {
        context.font = run.font;
        context.fillStyle = run.color;
        context.fillText(run.text, run.x, run.y);
      }
      source = text;
    }
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    // At its own size from the top-left corner: the pixels the game's quad for it covers.
    const width = 2 * upload.width / canvas.width;
    const height = 2 * upload.height / canvas.height;
    gl.uniform4f(place, -1, 1 - height, width, height);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  }
  window.peerMarks.drawn = performance.now();
  // The next animation frame commits the drawing; the one after it finds it on the screen.
  requestAnimationFrame(() => requestAnimationFrame(() => {
    window.peerFirstFrameMs = performance.now();
  }));
});
</script></body></html>`;
}

// The peer's page beside the game's pictures and font, in a folder of its own.
function peerFolder(uploads) {
  const made = mkdtempSync(join(tmpdir(), 'rr-first-frame-peer-'));
  writeFileSync(join(made, 'index.html'), peerPage(uploads));
  for (const part of ['art', 'fonts']) symlinkSync(join(folder, part), join(made, part));
  return made;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = sorted.reduce((a, b) => a + b, 0) / sorted.length;
  return `median ${median(values).toFixed(0)} ms, mean ${mean.toFixed(0)}, ` +
    `min ${sorted[0].toFixed(0)}, max ${sorted[sorted.length - 1].toFixed(0)} over ${sorted.length}`;
}

// The medians of the steps on the way, as the pages mark them.
function stepMedians(marks) {
  const names = [...new Set(marks.flatMap((one) => Object.keys(one)))];
  return names.map((name) => `${name} ${median(marks.map((one) => one[name] ?? NaN)).toFixed(0)}`)
    .join(', ');
}

// The page's main thread from navigation to `untilMs`, task by task, put under the first of
// these kinds that the task holds; the rest of the time it waited.
const TASK_KINDS = [['animation frames', /FireAnimationFrame/], ['pictures (SVG)', /SVGImage::DataChanged/],
  ['program (wasm)', /wasm/], ['scripts', /EvaluateScript|FunctionCall|v8\.callFunction|RunMicrotasks/],
  ['page (HTML, style, layout, paint)', /ParseHTML|BeginMainFrame|UpdateLayoutTree|Layout/]];

function mainThreadTime(file, untilMs) {
  const events = JSON.parse(readFileSync(file, 'utf8')).traceEvents;
  const start = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame
    && e.args.data.documentLoaderURL?.startsWith('http'));
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain'
    && e.pid === start?.pid);
  if (!start || !main) return 'no main thread in the trace';
  const end = start.ts + untilMs * 1000;
  const tasks = events.filter((e) => e.ph === 'X' && e.pid === main.pid && e.tid === main.tid
    && e.ts >= start.ts && e.ts < end).sort((a, b) => a.ts - b.ts);
  const spent = new Map();
  let reach = 0;
  for (const task of tasks) {
    if (task.ts < reach) continue;
    reach = task.ts + task.dur;
    const inside = tasks.filter((e) => e.ts >= task.ts && e.ts + e.dur <= reach).map((e) => e.name).join(' ');
    const kind = TASK_KINDS.find(([, pattern]) => pattern.test(inside))?.[0] ?? 'other';
    spent.set(kind, (spent.get(kind) ?? 0) + Math.min(task.dur, end - task.ts) / 1000);
  }
  const busy = [...spent.values()].reduce((a, b) => a + b, 0);
  return [...spent].sort((a, b) => b[1] - a[1]).map(([kind, ms]) => `${kind} ${ms.toFixed(0)}`)
    .concat(`waiting ${(untilMs - busy).toFixed(0)}`).join(', ');
}

// One cold load of a page: its first frame and the marks on the way there; traced into `trace`
// if given (Chromium only).
async function load(engine, scripts, serverOptions, done, trace) {
  const phone = await engine.newPhone(scripts, serverOptions);
  try {
    if (trace) {
      await engine.browser.startTracing(undefined, { path: trace, categories: ['devtools.timeline',
        'disabled-by-default-devtools.timeline', 'v8', 'blink', 'loading', 'toplevel', 'blink.user_timing'] });
    }
    await phone.goto(phone.url);
    const shown = await phone.waitFor('the first frame', done, { timeout: 120000 });
    if (trace) await engine.browser.stopTracing();
    return shown;
  } finally {
    await phone.close();
  }
}

const table = [];
for (const name of engines) {
  const engine = await startEngine(name);
  let peer;
  try {
    const game = { first: [], marks: [] };
    const bare = { first: [], marks: [] };
    let uploads = [];
    const traced = (page, run) => (traceFolder && name === 'chromium' && run === 1
      ? join(traceFolder, `${page}.json`) : undefined);
    if (traceFolder) mkdirSync(traceFolder, { recursive: true });
    for (let run = 1; run <= runs; ++run) {
      const shown = await load(engine, [recordUploads], { folder, delayMs }, () => window.rabbitRoad
        && typeof window.rabbitRoad.firstFrameMs === 'number'
        && { first: window.rabbitRoad.firstFrameMs, marks: window.rabbitRoad.marks,
          uploads: window.firstFrameUploads }, traced('game', run));
      game.first.push(shown.first);
      game.marks.push(shown.marks);
      uploads = shown.uploads;
      if (!peer) peer = peerFolder(uploads);
      const peerShown = await load(engine, [], { folder: peer, delayMs }, () => typeof window.peerFirstFrameMs === 'number'
        && { first: window.peerFirstFrameMs, marks: window.peerMarks }, traced('peer', run));
      if (traced('game', run)) {
        console.log(`${name} run 1, traced: the game's main thread (ms): ` +
          `${mainThreadTime(traced('game', run), shown.first)}`);
        console.log(`${name} run 1, traced: the peer's main thread (ms): ` +
          `${mainThreadTime(traced('peer', run), peerShown.first)}`);
      }
      bare.first.push(peerShown.first);
      bare.marks.push(peerShown.marks);
      console.log(`${name} run ${run}: game ${shown.first.toFixed(0)} ms, bare peer ${peerShown.first.toFixed(0)} ms`);
    }
    const pictures = uploads.filter((u) => u.kind === 'picture');
    const pixels = uploads.reduce((sum, u) => sum + u.width * u.height, 0);
    console.log(`${name}: the first frame's uploads: ${pictures.length} pictures, ` +
      `${uploads.length - pictures.length} lines of text, ${(pixels / 1e6).toFixed(1)} megapixels`);
    console.log(`${name}: first frame, cold, game:      ${summary(game.first)}`);
    console.log(`${name}:   on the way (medians, ms): ${stepMedians(game.marks)}`);
    console.log(`${name}: first frame, cold, bare peer: ${summary(bare.first)}`);
    console.log(`${name}:   on the way (medians, ms): ${stepMedians(bare.marks)}`);
    table.push([name, median(game.first), median(bare.first)]);
  } finally {
    await engine.close();
    if (peer) rmSync(peer, { recursive: true, force: true });
  }
}
console.log('\n| engine | game | bare peer | ratio (medians) |\n|---|---|---|---|');
for (const [name, game, bare] of table) {
  console.log(`| ${name} | ${game.toFixed(0)} ms | ${bare.toFixed(0)} ms | ${(game / bare).toFixed(2)}× |`);
}
