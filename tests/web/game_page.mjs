// The browser game for the tests: a static server on 127.0.0.1, Chromium, and a page of the
// game driven by the touches the game laid out headless names (web_layout).
import { execFileSync } from 'node:child_process';
import { createReadStream, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { findChromium, launch } from './cdp.mjs';
import { decodePng } from './png.mjs';
import { skip, webBuild } from './run.mjs';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.css': 'text/css',
};

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(root) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    let size = -1;
    try { if (file.startsWith(root + sep) && statSync(file).isFile()) size = statSync(file).size; } catch { /* none */ }
    if (size < 0) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not here\n');
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream', 'Content-Length': size,
                         'Cache-Control': 'no-cache' });
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

// What every browser test needs before it starts: the build, node's layout helper, Chromium.
export function prerequisites(o) {
  const web = webBuild(o['web-dir'], 'index.html');
  if (!findChromium()) skip('no Chromium on PATH: install it with scripts/setup --web');
  return web;
}

// The touches to the table and the settings for a page of `width` x `height`.
export function layout(o, width, height) {
  return JSON.parse(execFileSync(o.layout, [String(width), String(height)], { encoding: 'utf8' }));
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Counts the page's animation frames (the game's loop runs on them) from its first script.
const kFrameCounter = `window.baizeTestFrames = 0;
  (function count() { window.baizeTestFrames++; requestAnimationFrame(count); })();`;

// A page of the game, open and at its main menu, with the steps the tests take on it.
export async function openGame(browser, url, { mobile = false, width = 0, height = 0 } = {}) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kFrameCounter });
  if (mobile) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  const game = new GamePage(page);
  await game.load(url);
  return game;
}

export class GamePage {
  constructor(page) { this.page = page; }

  // Loads the page and waits for the game scene and its main menu to be in place.
  async load(url, reload = false) {
    const from = this.page.console.length;
    if (reload) await this.page.reload();
    else await this.page.goto(url);
    await this.page.waitForConsole(/scene scenes\/game\.json active/, { timeout: 120000, from });
    await this.page.waitFor('document.getElementById("loading").style.display === "none"', { what: 'the loading bar to go' });
    // Counts the store's writes as the game asks for them (the page's own count is of the
    // copies that reached IndexedDB).
    await this.page.evaluate(`(() => {
      window.baizeTestSaves = 0;
      const copy = Module.baizeSyncStore;
      Module.baizeSyncStore = () => { window.baizeTestSaves++; copy(); };
    })()`);
    await this.settle(2000, 12);
  }

  frames() { return this.page.evaluate('window.baizeTestFrames'); }
  saves() { return this.page.evaluate('window.baizeTestSaves'); }
  copies() { return this.page.evaluate('Module.storeSyncs || 0'); }

  // Waits at least `ms` and `frames` of the game's frames: a screen change takes about a
  // second of real time (its animation runs on the real clock) and a few frames.
  async settle(ms = 1400, frames = 8) {
    const start = await this.frames();
    await sleep(ms);
    await this.page.waitFor(`window.baizeTestFrames >= ${start + frames}`, { what: `${frames} frames` });
  }

  async tap([x, y]) { await this.page.tap(x, y, 60); await this.settle(); }

  // What the game says it shows: { screen, atRest }.
  ui() { return this.page.evaluate('JSON.parse(UTF8ToString(Module._baize_ui_state()))'); }
  // Where the game has the interface object at `path` (under the canvas): { shown, x, y, width, height }.
  rect(path) { return this.page.evaluate(`JSON.parse(UTF8ToString(Module.ccall('baize_ui_rect', 'number', ['string'], [${JSON.stringify(path)}])))`); }

  // Waits until `screen` is shown and no screen change is under way.
  async restOn(screen, what) {
    await this.page.waitFor(`(() => { const s = JSON.parse(UTF8ToString(Module._baize_ui_state()));
      return s.screen === ${JSON.stringify(screen)} && s.atRest; })()`, { timeout: 30000, what: `${screen} at rest (${what})` });
  }

  // Taps a button where the headless layout put it, once the game shows it there: the game's
  // own rectangle is checked against the layout before the tap.
  async press(step) {
    await this.restOn(step.from, step.tap);
    const near = ([x, y], r) => r.shown && Math.abs(r.x + r.width / 2 - x) < 2 && Math.abs(r.y + r.height / 2 - y) < 2;
    const until = Date.now() + 20000;
    let r;
    while (!near(step.at, r = await this.rect(step.tap))) {
      if (Date.now() > until) throw new Error(`${step.tap} is not at ${step.at} in the page but ${JSON.stringify(r)}`);
      await sleep(100);
    }
    await this.page.tap(...step.at, 60);
    await this.restOn(step.to, `after ${step.tap}`);
    await this.settle(300, 2);
  }

  // Types into a text input: a tap on it, the old text deleted, the new one keyed in, a tap
  // elsewhere to end the edit.
  async type(step) {
    await this.restOn(step.into.split('/')[0], `typing into ${step.into}`);
    await this.page.tap(...step.at, 60);
    await this.settle(600, 3);
    for (let i = 0; i < 40; ++i) await this.page.key('Backspace', 'Backspace');
    for (const c of step.type) await this.page.key(c, `Key${c.toUpperCase()}`, c);
    await this.settle(400, 3);
    await this.tap(step.away);
  }

  // Replays the layout's steps (the taps and the typing of the way to the table).
  async replay(steps) {
    for (const step of steps) {
      if (step.type) {
        await this.type(step);
      } else if (step.tap === 'the banner') {
        // The toss's banner slides in a second after the help has gone.
        await this.settle(2500, 10);
        await this.tap(step.at);
      } else if (step.tap === 'the help') {
        await this.restOn(step.from, step.tap);
        await this.page.tap(...step.at, 60);
        await this.restOn(step.to, 'after the help');
      } else {
        await this.press(step);
      }
    }
  }

  async picture(dir, name) {
    const png = await this.page.screenshot(join(dir, `${name}.png`));
    return decodePng(png);
  }

  // The game's store as the page holds it (the folder IndexedDB keeps), read by the game's
  // own store code: { key: value }.
  async store(layoutProgram) {
    const base64 = await this.page.evaluate(`(() => {
      const bytes = FS.readFile('/data/prefs.sqlite');
      let s = ''; for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
      return btoa(s);
    })()`);
    const file = join(tmpdir(), `baize-web-store-${process.pid}-${Date.now()}.sqlite`);
    writeFileSync(file, Buffer.from(base64, 'base64'));
    try {
      return JSON.parse(execFileSync(layoutProgram, ['--prefs', file], { encoding: 'utf8' }));
    } finally {
      rmSync(file, { force: true });
    }
  }

  errors() { return this.page.errors; }
}

export async function startBrowser(width, height) {
  return launch({ width, height });
}
