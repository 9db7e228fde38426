// The browser build's game under node against the desktop program: every scenario file, and
// the autoplay of every mode for seeds 1 to 3, print the same bytes and end with the same
// exit code. (The two builds share the game's code and its own trigonometry; a difference
// means the WebAssembly build computes something else, and its first line says where.)
//
//   node node_build_test.mjs --web-dir build-web --native build/app/baize --scenarios tests/scenarios
import { readdirSync } from 'node:fs';
import { cpus } from 'node:os';
import { join } from 'node:path';
import { inParallel, options, run, webBuild } from './run.mjs';

const o = options();
const web = webBuild(o['web-dir'], 'baize-node.js');
const assets = join(web, 'native', 'assets');
const node = process.execPath;

const runs = [];
for (const file of readdirSync(o.scenarios).filter((f) => f.endsWith('.json')).sort()) {
  const path = join(o.scenarios, file);
  runs.push({ name: `scenario ${file}`, args: ['--headless', '--scenario', path] });
}
const modes = ['EIGHT_BALL', 'UK_EIGHT_BALL', 'NINE_BALL', 'SNOOKER', 'TIME_TRIAL', 'MATRIX', 'PRACTICE'];
for (const mode of modes) {
  for (const seed of [1, 2, 3]) {
    runs.push({ name: `autoplay ${mode} seed ${seed}`,
                args: ['--headless', '--autoplay', '--mode', mode, '--seed', String(seed)] });
  }
}

// The first line where two outputs part, with both versions.
function firstDifference(a, b) {
  const la = a.split('\n'), lb = b.split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); ++i) {
    if (la[i] !== lb[i]) return { line: i + 1, native: la[i] ?? '(no line)', web: lb[i] ?? '(no line)' };
  }
  return null;
}

const started = Date.now();
const jobs = Math.max(2, Math.min(8, cpus().length));
const results = await inParallel(runs.map((r) => async () => {
  const [native, web_] = await Promise.all([
    run(o.native, r.args),
    run(node, ['--no-experimental-fetch', join(web, 'baize-node.js'), ...r.args, '--assets', assets]),
  ]);
  return { ...r, native, web: web_ };
}), jobs);

let failures = 0;
for (const r of results) {
  const problems = [];
  if (r.native.code !== r.web.code) problems.push(`exit code ${r.native.code} natively, ${r.web.code} in the node build`);
  if (r.native.stdout.trim() === '') problems.push(`no output from the desktop program: ${r.native.stderr.trim()}`);
  const d = firstDifference(r.native.stdout, r.web.stdout);
  if (d) problems.push(`output parts at line ${d.line}:\n    desktop:    ${d.native}\n    node build: ${d.web}`);
  if (problems.length) {
    ++failures;
    console.log(`FAIL ${r.name}: ${problems.join('; ')}`);
    if (r.web.stderr.trim()) console.log(`    node build said: ${r.web.stderr.trim().split('\n').slice(-3).join(' | ')}`);
  } else {
    console.log(`ok   ${r.name} (${r.native.stdout.split('\n').length - 1} lines)`);
  }
}
console.log(`${results.length - failures} of ${results.length} runs alike in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failures ? 1 : 0);
