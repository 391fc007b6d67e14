// Figures of the browser build in headless chromium at phone size: the first frame after
// navigation from loopback with a cold cache and a warm one (the service worker's), and the
// script time per frame while the bot plays level 50. Prints them; judges nothing.
// The first frame is the first that shows the scene's pictures (the home screen's backdrop,
// its rabbit), timed when the browser has composited it (its next animation frame starts), so a
// blank canvas never counts;
// "whole" is the first with every picture of the screen in it.
// Run after tools/build-web.sh:
//   node tools/web-figures.mjs [--runs N] [--folder DIR] [--first-frame-shot FILE.png]
// Each run is a new browser profile (cold), then two reloads (warm).
import { writeFileSync } from 'node:fs';
import { beforeProgram, launch, newPhone, webFolder } from '../tests/web/support/phone.mjs';
import { serve } from './serve-web.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
}
const runs = Number(option('--runs', '3'));
const folder = option('--folder', webFolder);
const shotFile = option('--first-frame-shot', '');

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = sorted.reduce((a, b) => a + b, 0) / sorted.length;
  return `mean ${mean.toFixed(2)} ms, median ${at(0.5).toFixed(2)}, p95 ${at(0.95).toFixed(2)}, ` +
    `max ${sorted[sorted.length - 1].toFixed(2)} over ${sorted.length} values`;
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.rabbitRoad
    && typeof window.rabbitRoad.firstFrameMs === 'number'
    && typeof window.rabbitRoad.firstWholeFrameMs === 'number', null,
  // Looked for now and then, not in every animation frame, so as not to weigh on them.
  { timeout: 30000, polling: 50 });
  return page.evaluate(() => {
    const { firstFrameMs, firstWholeFrameMs, marks } = window.rabbitRoad;
    return { first: firstFrameMs, whole: firstWholeFrameMs, marks };
  });
}

const describe = ({ first, whole, marks }) =>
  `${first.toFixed(0)} ms, whole ${whole.toFixed(0)} ms (on the way: ${JSON.stringify(marks)})`;

// The canvas as the first shown frame left it, read back before the browser clears it.
async function firstFrameShot(browser, url) {
  const phone = await newPhone(browser);
  const page = await phone.newPage();
  await beforeProgram(page, (module) => {
    const shown = module.onFirstFrame;
    module.onFirstFrame = () => {
      window.firstFrameShot = document.getElementById('canvas').toDataURL('image/png');
      if (shown) shown();
    };
  });
  await page.goto(url);
  await page.waitForFunction(() => window.firstFrameShot, null, { timeout: 30000 });
  const data = await page.evaluate(() => window.firstFrameShot);
  writeFileSync(shotFile, Buffer.from(data.split(',')[1], 'base64'));
  await phone.close();
}

const browser = await launch();
const { server, url } = await serve(folder);
try {
  const cold = [];
  const warm = [];
  for (let run = 1; run <= runs; ++run) {
    const phone = await newPhone(browser);
    const page = await phone.newPage();
    await page.goto(url);
    const start = await firstFrame(page);
    cold.push(start.first);
    console.log(`run ${run}, cold cache: first frame ${describe(start)}`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    for (let reload = 1; reload <= 2; ++reload) {
      await page.reload();
      const again = await firstFrame(page);
      warm.push(again.first);
      console.log(`run ${run}, warm (${reload}): first frame ${describe(again)}`);
    }
    await phone.close();
  }
  console.log(`first frame, cold: ${summary(cold)}`);
  console.log(`first frame, warm: ${summary(warm)}`);

  const phone = await newPhone(browser);
  const page = await phone.newPage();
  await page.goto(`${url}?autoplay&seed=1&level=50`);
  await page.waitForFunction(() => window.rabbitRoad && window.rabbitRoad.state
    && window.rabbitRoad.state().level === 50 && window.rabbitRoad.state().canControl, null,
  { timeout: 60000, polling: 100 });
  await page.evaluate(() => { window.rabbitRoad.scriptMs.length = 0; });
  await page.waitForTimeout(5000);
  const times = await page.evaluate(() => window.rabbitRoad.scriptMs.slice());
  console.log(`script per frame at level 50 (the bot playing): ${summary(times)}`);
  await phone.close();

  if (shotFile) {
    await firstFrameShot(browser, url);
    console.log(`the first shown frame: ${shotFile}`);
  }
} finally {
  await browser.close();
  server.close();
}
