// Playing the game as a player who sees the screen and watched the road rise, on any phone that
// can tell the game's state (`state()`), tap a control's screen rectangle (`tapControl(rect)`),
// swipe between two points in CSS pixels (`swipe(from, to)`) and wait (`pause(ms)`).
import assert from 'node:assert/strict';

// Waits until the game's state passes `check`, and gives it.
async function waitForState(phone, what, check, timeout = 20000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const state = await phone.state();
    if (check(state)) return state;
    if (Date.now() > deadline) throw new Error(`${what}: ${JSON.stringify(state)}`);
    await phone.pause(50);
  }
}

// Waits until the rabbit may hop and stands still.
export function waitUntilRabbitCanHop(phone, timeout) {
  return waitForState(phone, 'the rabbit cannot hop', (state) => state.canControl && state.resting,
    timeout);
}

// From wherever the page is (home, a story chapter), presses on into the "Game" scene as a
// player would: play at home, continue at the end of a chapter. `beforeTap(state)` runs before
// each tap.
export async function enterGame(phone, { beforeTap = async () => {}, timeout = 30000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const state = await phone.state();
    if (state.scene === 'Game') return;
    if (Date.now() > deadline) throw new Error(`still not playing: ${JSON.stringify(state)}`);
    const control = state.scene === 'Home' ? state.play : state.continue;
    if (control) {
      await beforeTap(state);
      await phone.tapControl(control);
    }
    // The loader's wipe and the button's own animation take a moment.
    await phone.pause(control ? 1000 : 100);
  }
}

// A swipe of 120 CSS pixels from the screen's middle for a road step (x right, y up).
export function swipeFor(move) {
  const from = { x: 195, y: 500 };
  return [from, { x: from.x + 120 * move[0], y: from.y - 120 * move[1] }];
}

// Hops along the road from its start to its end, each hop a swipe once the rabbit may move. A
// browser may hand the swipe to the page a frame or more after the call returns: each hop is
// waited for until the rabbit stands on the next cell.
export async function walkRoad(phone) {
  const { road, cell } = await waitUntilRabbitCanHop(phone);
  assert.ok(road.length >= 2, `a road to walk: ${JSON.stringify(road)}`);
  assert.deepEqual(cell, road[0], 'the rabbit starts on the road');
  for (let i = 0; i + 1 < road.length; ++i) {
    if (i > 0) await waitUntilRabbitCanHop(phone);
    const move = [road[i + 1][0] - road[i][0], road[i + 1][1] - road[i][1]];
    await phone.swipe(...swipeFor(move));
    // On the road's end the win takes over: the rabbit is there, whatever it does next.
    const last = i + 2 === road.length;
    await waitForState(phone, `the rabbit did not hop to ${road[i + 1]}`,
      (state) => (last || state.resting) && state.cell[0] === road[i + 1][0]
        && state.cell[1] === road[i + 1][1]);
  }
}
