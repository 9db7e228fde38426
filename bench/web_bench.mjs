// web_bench: the browser game (build-web/, from scripts/web) in headless Chromium at 1280 x 720
// on its software WebGL (SwiftShader), played by touch as a player would: the main menu, a
// match against the computer set up through the menus, the table while aiming and while the
// balls run after strokes. Prints `key=value` lines as the native benchmarks do:
//
//   page_ms              navigation to the game scene's first frame (download, compile, load)
//   menu_fps             the main menu, 4 s
//   table_fps            the table while player 1 aims, 4 s
//   moving_fps           frames while the balls run, 3 s after each of up to 3 strokes
//   render_scale         the scale asked for (?arg=--render-scale=S), or auto
//
// Frames are counted with the page's animation frames, which the game's loop runs on.
//   node bench/web_bench.mjs [--render-scale=S] [--size=1280x720] [--dir build-web] [--gpu-process=software]
// --gpu-process=software draws and composites in Chromium's GPU process on SwiftShader (the
// default); --gpu-process=off is Chromium's --disable-gpu, where every frame is read back for a
// software compositor.
import { existsSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../tests/web/cdp.mjs';
import { serve } from '../tests/web/game_page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const options = { scale: 'auto', dir: resolve(here, '..', 'build-web'), gpu: 'software', width: 1280, height: 720 };
for (const a of process.argv.slice(2)) {
  const [k, v] = a.split('=');
  if (k === '--render-scale') options.scale = v;
  else if (k === '--dir') options.dir = resolve(v);
  else if (k === '--gpu-process') options.gpu = v;
  else if (k === '--size') [options.width, options.height] = v.split('x').map(Number);
  else { console.error(`web_bench: unknown option ${a}`); process.exit(2); }
}
if (!existsSync(join(options.dir, 'index.html'))) {
  console.error(`web_bench: ${options.dir}/index.html missing: run scripts/web first`);
  process.exit(1);
}

const server = await serve(options.dir);
const base = server.url;

const browser = await launch({ width: options.width, height: options.height, gpuProcess: options.gpu });
const page = await browser.newPage();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const state = async () => JSON.parse(await page.evaluate(`Module.ccall('baize_ui_state', 'string', [], [])`));
const rect = async (path) => JSON.parse(await page.evaluate(`Module.ccall('baize_ui_rect', 'string', ['string'], [${JSON.stringify(path)}])`));
async function settle() {
  for (let i = 0; i < 600; i++) {
    const s = await state();
    if (s.atRest) return s.screen;
    await sleep(100);
  }
  throw new Error('the screens never came to rest');
}
async function press(path) {
  await settle();
  const r = await rect(path);
  if (!r.shown) throw new Error(`${path} is not shown (screen ${(await state()).screen})`);
  await page.tap(r.x + r.width / 2, r.y + r.height / 2);
  await sleep(300);
  return settle();
}
const fps = (ms) => page.evaluate(`new Promise((done) => { let n = 0; const t0 = performance.now();
  const f = () => { ++n; if (performance.now() - t0 < ${ms}) requestAnimationFrame(f); else done(n * 1000 / (performance.now() - t0)); };
  requestAnimationFrame(f); })`);

try {
  const query = options.scale === 'auto' ? '' : `&arg=--render-scale=${options.scale}`;
  const began = Date.now();
  await page.goto(`${base}index.html?arg=--verbose${query}`);
  await page.waitForConsole(/scenes\/game\.json active/, { timeout: 180000 });
  const pageMs = Date.now() - began;
  await settle();
  await sleep(2000);
  const menu = await fps(4000);

  await press('MainMenu/EightBallBtn');
  await press('ModeTypeSelect/ButtonsParent/VsComputerBtn');
  await press('EnterName/NamePlayer1');
  for (const c of 'Ann') await page.key(c, `Key${c.toUpperCase()}`, c);
  await page.tap(2, 2);
  await sleep(300);
  let screen = await press('EnterName/BG/Group/StartBtn');
  if (screen === 'SelectControl') {
    await press('SelectControl/BG/Group/ControlBtn0');  // power by the slider
    screen = await press('SelectControl/BG/Group/ContinueBtn');
  }
  if (screen === 'Help') { await page.tap(10, 10); await sleep(500); }
  for (let i = 0; i < 600 && (await state()).screen !== 'InGame'; i++) await sleep(100);
  if (process.env.BAIZE_BENCH_DEBUG) console.error('at', JSON.stringify(await state()));

  const meter = 'InGame/PowerMeters/Parent/SetPower/';
  const moving = [];
  let table = 0;
  for (let stroke = 0; stroke < 3; ++stroke) {
    // Player 1's turn: the slider is shown (after the cue ball is put down, when it is in hand).
    let handle = { shown: false };
    for (let i = 0; i < 900 && !handle.shown; i++) {
      const ok = await rect('InGame/OkBtn/Btn');
      if (ok.shown && (await state()).atRest) await page.tap(ok.x + ok.width / 2, ok.y + ok.height / 2);
      handle = await rect(`${meter}Slider/HandleArea/Handle`);
      if (!handle.shown) await sleep(200);
    }
    if (process.env.BAIZE_BENCH_DEBUG) console.error('stroke', stroke, JSON.stringify(handle), JSON.stringify(await state()));
    if (!handle.shown) break;
    await sleep(1500);
    if (!table) table = await fps(4000);
    handle = await rect(`${meter}Slider/HandleArea/Handle`);
    const area = await rect(`${meter}Slider/HandleArea`);
    const x = handle.x + handle.width / 2, y = handle.y + handle.height / 2;
    await page.drag([x, y], [x, y - area.height * 0.9], { steps: 8, stepMs: 30 });
    await press(`${meter}StrikeBtn`);
    moving.push(await fps(3000));
  }
  const f1 = (v) => v.toFixed(1);
  console.log(`size=${options.width}x${options.height}`);
  console.log(`render_scale=${options.scale}`);
  console.log(`gpu_process=${options.gpu}`);
  console.log(`page_ms=${pageMs}`);
  console.log(`menu_fps=${f1(menu)}`);
  console.log(`table_fps=${f1(table)}`);
  console.log(`moving_fps=${moving.length ? f1(moving.reduce((a, b) => a + b, 0) / moving.length) : 'none'}`);
  console.log(`moving_strokes=${moving.length}`);
  const faults = page.errors.concat(page.console.filter((l) => /baize error/.test(l)));
  if (faults.length) console.log(`faults=${JSON.stringify(faults.slice(0, 3))}`);
} finally {
  await browser.close();
  await server.close();
}
