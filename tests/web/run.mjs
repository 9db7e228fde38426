// What the web tests share: the skip lines, running programs side by side, and the place
// where pictures go.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// ctest's SKIP_RETURN_CODE for these tests.
export const kSkip = 77;

export function skip(line) {
  console.log(`SKIP: ${line}`);
  process.exit(kSkip);
}

// Options as --name value pairs.
export function options(argv = process.argv.slice(2)) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad option ${argv[i]}`);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  return o;
}

// The browser build's folder, or a skip when it is not built.
export function webBuild(dir, file) {
  if (!existsSync(join(dir, file))) skip(`${join(dir, file)} missing: run scripts/web first`);
  return dir;
}

// Runs a program to its end: its exit code, standard output and error.
export function run(command, args, { timeout = 120000 } = {}) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [], err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      resolve({ code: code ?? `signal ${signal}`, stdout: Buffer.concat(out).toString('utf8'),
                stderr: Buffer.concat(err).toString('utf8') });
    });
  });
}

// `jobs` at a time, results in the order of `tasks`.
export async function inParallel(tasks, jobs) {
  const results = new Array(tasks.length);
  let next = 0;
  async function worker() {
    while (next < tasks.length) {
      const i = next++;
      results[i] = await tasks[i]();
    }
  }
  await Promise.all(Array.from({ length: Math.min(jobs, tasks.length) }, worker));
  return results;
}

// Where the tests' pictures go: $BAIZE_SCREENSHOT_DIR, or a fresh temporary folder.
export function pictureDir() {
  return process.env.BAIZE_SCREENSHOT_DIR || mkdtempSync(join(tmpdir(), 'baize-web-test-'));
}
