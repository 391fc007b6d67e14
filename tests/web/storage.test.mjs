// The page's storage when it is full: the game says so once, keeps trying now and then without
// a word, says once that it can write again, and what the player did meanwhile is kept then.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { enterGame, onPhone, openGame, shareBrowserAndServer, waitForLine } from './support/phone.mjs';

const site = shareBrowserAndServer();

const refused = (line) => line.startsWith('rabbit-road: storage cannot be written');
const writable = 'rabbit-road: storage can be written again';

test('a full storage is said once, and the game keeps its progress once there is room again',
  () => onPhone(site.browser, async ({ page, watched }) => {
    await openGame(page, site.url);
    // Everything the origin may keep, taken by other pages' data: halving pieces until none fits.
    const pieces = await page.evaluate(() => {
      let count = 0;
      for (let size = 1 << 22; size > 0;) {
        try {
          localStorage.setItem('filler-' + count, 'x'.repeat(size));
          ++count;
        } catch (e) {
          size >>= 1;
        }
      }
      return count;
    });
    assert.ok(pieces > 0);

    // Play takes the player through the first chapter, which the game stores at once.
    await enterGame(page);
    await page.waitForFunction(() => window.rabbitRoad.state().scene === 'Game');
    // Many frames and several tries later, still the one line.
    await page.waitForTimeout(6000);
    assert.equal(watched.lines.filter(refused).length, 1, watched.lines.join(' | '));
    const before = await page.evaluate(() => localStorage.getItem('rabbit-road/preferences.json'));
    assert.ok(before === null || JSON.parse(before).ChapterViewed !== 1, 'nothing got through');

    await page.evaluate((count) => {
      for (let i = 0; i < count; ++i) localStorage.removeItem('filler-' + i);
    }, pieces);
    await waitForLine(page, watched, writable, 40000);
    const stored = await page.evaluate(() => localStorage.getItem('rabbit-road/preferences.json'));
    assert.equal(JSON.parse(stored).ChapterViewed, 1);
    assert.equal(watched.lines.filter(refused).length, 1);
    assert.equal(watched.lines.filter((line) => line === writable).length, 1);
  }));
