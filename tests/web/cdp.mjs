// A small driver for headless Chromium over the DevTools protocol, through the pipe Chromium
// opens on file descriptors 3 and 4 (--remote-debugging-pipe): no WebSocket, no npm package.
//
//   const browser = await launch({ width: 1280, height: 720 });
//   const page = await browser.newPage();
//   await page.goto(url); await page.tap(x, y); await page.screenshot(file); await browser.close();
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Chromium from the BAIZE_CHROMIUM setting, or the first on PATH under its usual names.
export function findChromium() {
  if (process.env.BAIZE_CHROMIUM) return process.env.BAIZE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  return '';
}

export async function launch({ width = 1280, height = 720, args = [] } = {}) {
  const chromium = findChromium();
  if (!chromium) throw new Error('no Chromium found (set BAIZE_CHROMIUM or put chromium on PATH)');
  const profile = mkdtempSync(join(tmpdir(), 'baize-chromium-'));
  const flags = ['--headless=new', '--remote-debugging-pipe', ...(process.env.BAIZE_CHROMIUM_GPU ? [] : ['--disable-gpu']), '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
    '--autoplay-policy=user-gesture-required', `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`, ...args];
  // Chromium will not start as root without it; users are not root, so only then.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const child = spawn(chromium, [...flags, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const toBrowser = child.stdio[3], fromBrowser = child.stdio[4];
  let nextId = 1, buffered = '';
  const waiting = new Map(), listeners = [];
  fromBrowser.on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id && waiting.has(message.id)) {
        const { resolve, reject, method } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of listeners) l(message);
      }
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  function send(method, params = {}, sessionId) {
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    toBrowser.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject, method }));
  }

  const browser = {
    send,
    on(listener) { listeners.push(listener); },
    async newPage() {
      const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
      return makePage(browser, sessionId, targetId, width, height);
    },
    async close() {
      try { await Promise.race([send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch { /* gone */ }
      child.kill('SIGKILL');
      await exited;
      rmSync(profile, { recursive: true, force: true });
    },
    stderr: () => stderr,
  };
  await send('Browser.getVersion');
  return browser;
}

async function makePage(browser, sessionId, targetId, width, height) {
  const s = (method, params) => browser.send(method, params, sessionId);
  const console = [];
  const errors = [];
  browser.on((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.consoleAPICalled') {
      console.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    } else if (m.method === 'Runtime.exceptionThrown') {
      errors.push(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
    }
  });
  await s('Runtime.enable');
  await s('Page.enable');
  await s('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });

  const page = {
    console, errors, targetId,
    send: s,
    async goto(url) {
      await s('Page.navigate', { url });
    },
    async reload() { await s('Page.reload', { ignoreCache: false }); },
    async evaluate(expression) {
      const r = await s('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(`evaluate ${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
      return r.result.value;
    },
    // Polls `expression` until it is truthy, or fails after `timeout` ms with `what`.
    async waitFor(expression, { timeout = 60000, what = expression } = {}) {
      const until = Date.now() + timeout;
      for (;;) {
        try { if (await page.evaluate(expression)) return; } catch { /* the page is between documents */ }
        if (Date.now() > until) throw new Error(`waited ${timeout} ms in vain for ${what}`);
        await new Promise((r) => setTimeout(r, 100));
      }
    },
    async waitForConsole(pattern, { timeout = 60000, from = 0 } = {}) {
      const until = Date.now() + timeout;
      for (;;) {
        const i = console.findIndex((line, k) => k >= from && pattern.test(line));
        if (i >= 0) return i;
        if (Date.now() > until) throw new Error(`waited ${timeout} ms in vain for a console line like ${pattern}`);
        await new Promise((r) => setTimeout(r, 100));
      }
    },
    async touch(type, points) {
      await s('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    },
    // A finger down and up at (x, y), from the page's top left, in CSS pixels.
    async tap(x, y, holdMs = 80) {
      await page.touch('touchStart', [[x, y]]);
      await new Promise((r) => setTimeout(r, holdMs));
      await page.touch('touchEnd', []);
    },
    // A finger drawn from one point to another in `steps` moves.
    async drag([x0, y0], [x1, y1], { steps = 12, stepMs = 40 } = {}) {
      await page.touch('touchStart', [[x0, y0]]);
      for (let i = 1; i <= steps; ++i) {
        await new Promise((r) => setTimeout(r, stepMs));
        await page.touch('touchMove', [[x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps]]);
      }
      await new Promise((r) => setTimeout(r, stepMs));
      await page.touch('touchEnd', []);
    },
    async click(x, y) {
      for (const type of ['mousePressed', 'mouseReleased'])
        await s('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    },
    async key(key, code, text) {
      await s('Input.dispatchKeyEvent', { type: 'keyDown', key, code, text });
      await s('Input.dispatchKeyEvent', { type: 'keyUp', key, code });
    },
    async type(text) { await s('Input.insertText', { text }); },
    // The page as PNG; written to `file` when one is given. Returns the PNG's bytes.
    async screenshot(file) {
      const { data } = await s('Page.captureScreenshot', { format: 'png' });
      const png = Buffer.from(data, 'base64');
      if (file) writeFileSync(file, png);
      return png;
    },
    async close() { await browser.send('Target.closeTarget', { targetId }); },
  };
  return page;
}
