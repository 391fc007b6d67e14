// The game's own leaderboard service (rabbit-road-board) for the browser tests: its SQLite store,
// keys and certificate in a temporary folder, taking scores only with their run's record.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root } from './phone.mjs';

export const GAME_ID = 'rabbitroad';

export function boardProgram() {
  const candidates = [process.env.RR_BOARD, join(root, 'build/asan/server/rabbit-road-board'),
    join(root, 'build/release/server/rabbit-road-board')];
  const found = candidates.find((path) => path && existsSync(path));
  if (!found) throw new Error('no rabbit-road-board: build the desktop (cmake --build --preset asan)');
  return found;
}

// The service in its own folder: keys and certificate from its own tools, a SQLite store.
export async function startBoard() {
  const folder = mkdtempSync(join(tmpdir(), 'rr-web-board-'));
  const program = boardProgram();
  execFileSync(program, ['keygen', folder]);
  execFileSync(program, ['cert', folder]);
  writeFileSync(join(folder, 'board.json'), JSON.stringify({
    gameId: GAME_ID, host: '127.0.0.1', port: 0, publicKeyFile: 'board-public.pem',
    certFile: 'board-cert.pem', keyFile: 'board-key.pem', store: 'sqlite',
    sqlite: { path: 'board.sqlite3', synchronous: 'normal' },
    // The page's scores come with their run's record, which the service replays.
    requireRecord: true,
  }));
  const portFile = join(folder, 'port');
  const child = spawn(program, ['serve', join(folder, 'board.json'), '--port-file', portFile]);
  const output = [];
  child.stdout.on('data', (data) => output.push(String(data)));
  child.stderr.on('data', (data) => output.push(`stderr: ${data}`));
  const deadline = Date.now() + 20000;
  while (!existsSync(portFile)) {
    if (Date.now() > deadline || child.exitCode !== null) {
      throw new Error(`the board did not start: ${output.join('')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const port = Number(readFileSync(portFile, 'utf8'));
  return {
    folder, child, output,
    url: `https://127.0.0.1:${port}`,
    ca: readFileSync(join(folder, 'ca.pem')),
    keyFile: join(folder, 'game-private-key.xml'),
    stop() {
      child.kill('SIGTERM');
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

