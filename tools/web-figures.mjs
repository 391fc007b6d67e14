// Figures of the browser build in headless chromium at phone size: the first frame after
// navigation from loopback with a cold cache and a warm one (the service worker's), and the
// script time per frame while the bot plays level 50. Prints them; judges nothing.
// Run after tools/build-web.sh: node tools/web-figures.mjs
import {
  launch, newPhone, startServer, waitForFrames,
} from '../tests/web/support/phone.mjs';

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = sorted.reduce((a, b) => a + b, 0) / sorted.length;
  return `mean ${mean.toFixed(2)} ms, median ${at(0.5).toFixed(2)}, p95 ${at(0.95).toFixed(2)}, ` +
    `max ${sorted[sorted.length - 1].toFixed(2)} over ${sorted.length} frames`;
}

const browser = await launch();
const { server, url } = await startServer();
try {
  const phone = await newPhone(browser);
  const page = await phone.newPage();
  // The first frame, and the first with all its pictures decoded.
  const firstFrame = async () => {
    await page.waitForFunction(() => window.rabbitRoad.firstWholeFrameMs !== undefined);
    const { firstFrameMs, firstWholeFrameMs } = await page.evaluate(() => window.rabbitRoad);
    return `${firstFrameMs.toFixed(0)} ms after navigation, whole ${firstWholeFrameMs.toFixed(0)} ms`;
  };
  await page.goto(url);
  await waitForFrames(page, 1);
  console.log(`first frame, cold cache: ${await firstFrame()}`);
  console.log(`  on the way: ${await page.evaluate(() => JSON.stringify(window.rabbitRoad.marks))}`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  for (let run = 1; run <= 3; ++run) {
    await page.reload();
    await waitForFrames(page, 1);
    console.log(`first frame, warm (run ${run}): ${await firstFrame()}`);
  }

  await page.goto(`${url}?autoplay&seed=1&level=50`);
  await page.waitForFunction(() => window.rabbitRoad && window.rabbitRoad.state
    && window.rabbitRoad.state().level === 50 && window.rabbitRoad.state().canControl, null, { timeout: 60000, polling: 100 });
  await page.evaluate(() => { window.rabbitRoad.scriptMs.length = 0; });
  await page.waitForTimeout(5000);
  const times = await page.evaluate(() => window.rabbitRoad.scriptMs.slice());
  console.log(`script per frame at level 50 (the bot playing): ${summary(times)}`);
  await phone.close();
} finally {
  await browser.close();
  server.close();
}
