// The game in headless Chromium, served from 127.0.0.1 by the test itself, played by touch:
// through the menus to an 8-ball table against the computer (a name typed in on the way),
// the break aimed by a drag and struck with the power slider, seen from above before and
// after; then the cloth changed in the settings and the page reloaded, where the game shows
// the new cloth; then the sound switched off and the tab closed at once, where a new tab
// finds it off. No page may throw. The pictures go to $BAIZE_SCREENSHOT_DIR or a temporary
// folder: web-menu, web-table, web-aimed, web-struck, web-settings-*, web-sound-*.
import assert from 'node:assert/strict';
import { layout, openGame, prerequisites, serve, sleep, startBrowser } from './game_page.mjs';
import { isGreen, isRed, show } from './png.mjs';
import { options, pictureDir } from './run.mjs';

const o = options();
const web = prerequisites(o);
const W = 1280, H = 720;
const dir = pictureDir();
const places = layout(o, W, H);
const server = await serve(web);
const browser = await startBrowser(W, H);
const timings = [];
let started = Date.now();
const lap = (what) => { timings.push(`${what} ${((Date.now() - started) / 1000).toFixed(1)} s`); started = Date.now(); };
const pages = [];

try {
  // ---- to the table and one shot
  const game = await openGame(browser, server.url + '?arg=--verbose&arg=--render-scale=0.5');
  pages.push(game);
  const menu = await game.picture(dir, 'web-menu');
  lap('loaded');
  const savesBefore = await game.saves(), framesBefore = await game.frames();
  await game.replay(places.steps);
  lap(`menus (${((await game.frames() - framesBefore) / ((Date.now() - started) / 1000)).toFixed(1)} frames a second)`);
  assert.ok(await game.saves() > savesBefore, 'the start of the match stored the names: the menus were not gone through');
  const stored = await game.store(o.layout);
  assert.equal(stored.playerNames0, 'Ann', 'the name typed in on the set-up screen');
  assert.equal(stored.userSelControlDone, 1, 'the control scheme chosen on the way');

  await game.settle(2500, 20);  // the camera glides into the top view
  const table = await game.picture(dir, 'web-table');
  const cue = places.balls.cue, apex = places.balls['1'];
  // Seen from above: the cloth between the cue ball and the rack, the white cue ball, the rack.
  const between = table.mean((cue[0] + apex[0]) / 2, (cue[1] + apex[1]) / 2, 12);
  assert.ok(isGreen(between), `the cloth between the cue ball and the rack is ${show(between)}`);
  const white = table.mean(cue[0], cue[1], places.ballRadius * 0.4);
  assert.ok(white.r > 170 && white.g > 170 && white.b > 170, `the cue ball is ${show(white)}`);
  assert.ok(menu.difference(table, W / 2, H / 2, 200) > 10, 'the table looks like the main menu');
  const rackBefore = table.mean(places.balls['8'][0], places.balls['8'][1], places.ballRadius * 0.4);
  assert.ok(!isGreen(rackBefore), `ball 8 is missing from the rack: ${show(rackBefore)}`);

  // A drag along the top of the screen turns the aim (the cue and the guide move), then the
  // slider drawn to most of its travel and the strike button.
  await game.page.drag(places.aim, [places.aim[0] + 60, places.aim[1]], { steps: 3, stepMs: 150 });
  await game.settle(1500, 8);
  const aimed = await game.picture(dir, 'web-aimed');
  const turned = table.changed(aimed, cue[0] - 250, cue[1] - 60, apex[0] - 20, cue[1] + 60, 20);
  assert.ok(turned > 100, `the drag did not turn the aim (${turned} pixels of the cue and the guide changed)`);
  const { handle, top, bottom } = places.slider;
  const power = 0.85;
  await game.page.drag(handle, [handle[0], bottom[1] - (bottom[1] - top[1]) * power], { steps: 8, stepMs: 80 });
  await game.settle(600, 4);
  const strikeAt = Date.now();
  await game.page.tap(...places.strike, 60);
  // The balls spread: the rack's corner is cloth where a ball stood; the frame changes where
  // the balls were, but the table stays in view.
  await sleep(4000);
  const struck = await game.picture(dir, 'web-struck');
  lap('shot');
  const rackMoved = table.difference(struck, apex[0] + 28, apex[1], 40);
  assert.ok(rackMoved > 8, `the rack did not move after the strike (difference ${rackMoved.toFixed(1)})`);
  const clothNow = struck.mean(cue[0] - 40, cue[1] + 80, 10);
  assert.ok(isGreen(clothNow), `the table is gone after the strike: ${show(clothNow)}`);
  assert.ok(Date.now() - strikeAt < 10000);

  // ---- a setting kept over a reload: the cloth
  await game.page.close();

  const settingsPage = await openGame(browser, server.url + '?arg=--verbose');
  pages.push(settingsPage);
  await settingsPage.tap(places.settings.open);
  const green = await settingsPage.picture(dir, 'web-settings-green');
  const clothText = places.settings.cloth;
  const savesAtCloth = await settingsPage.saves();
  await settingsPage.tap(clothText);
  const red = await settingsPage.picture(dir, 'web-settings-red');
  assert.ok(green.difference(red, clothText[0], clothText[1], 20) > 3, 'the cloth button did not change its label');
  // Leaving the settings with the back key stores them.
  await settingsPage.page.key('Escape', 'Escape');
  await settingsPage.settle();
  assert.ok(await settingsPage.saves() > savesAtCloth, 'leaving the settings stored nothing');
  await settingsPage.page.waitFor(`(Module.storeSyncs || 0) >= 1`, { what: 'the store copied to IndexedDB' });
  lap('cloth changed');
  await settingsPage.load(null, true);
  lap('reloaded');
  assert.equal((await settingsPage.store(o.layout)).selectedTable, 1, 'the reloaded page read the red cloth from the store');
  // The main menu's table shows the cloth, green on the first page and red now.
  const menuReloaded = await settingsPage.picture(dir, 'web-menu-reloaded');
  const clothSpot = [W / 2, H * 2 / 3];
  const firstCloth = menu.mean(...clothSpot, 6), nowCloth = menuReloaded.mean(...clothSpot, 6);
  assert.ok(isGreen(firstCloth), `the first page's table is not green: ${show(firstCloth)}`);
  assert.ok(isRed(nowCloth), `the reloaded page's table is not red: ${show(nowCloth)}`);
  await settingsPage.tap(places.settings.open);
  const reloaded = await settingsPage.picture(dir, 'web-settings-reloaded');
  const label = reloaded.difference(red, clothText[0], clothText[1], 20), before = reloaded.difference(green, clothText[0], clothText[1], 20);
  assert.ok(label < before, `after the reload the cloth's label is not the red one (${label.toFixed(1)} from red, ${before.toFixed(1)} from green)`);
  await settingsPage.page.key('Escape', 'Escape');
  await settingsPage.settle();

  // ---- a setting changed and the tab closed within half a second: the sound
  await settingsPage.tap(places.settings.open);
  await settingsPage.tap(places.settings.soundTab);
  const soundOn = await settingsPage.picture(dir, 'web-sound-on');
  const copiesBefore = await settingsPage.copies();
  const saves = await settingsPage.saves();
  await settingsPage.page.tap(...places.settings.sound, 40);
  const released = Date.now();
  const copiesThen = await settingsPage.page.waitFor(
    `window.baizeTestSaves > ${saves} && { copies: Module.storeSyncs || 0 }`,
    { timeout: 5000, every: 5, what: 'the sound switch stored' });
  const closedAfter = Date.now() - released;
  await settingsPage.page.close();
  assert.ok(closedAfter < 500, `the tab closed ${closedAfter} ms after the tap, not within half a second`);
  const copied = copiesThen.copies > copiesBefore ? 'after' : 'before';
  lap(`sound switched off, the tab closed ${closedAfter} ms after the tap, ${copied} the copy to IndexedDB had ended`);

  const next = await openGame(browser, server.url + '?arg=--verbose');
  pages.push(next);
  assert.equal((await next.store(o.layout)).soundEnabled, 0, 'the new tab found the sound on: the closed tab lost its change');
  await next.tap(places.settings.open);
  await next.tap(places.settings.soundTab);
  const soundLater = await next.picture(dir, 'web-sound-new-tab');
  const [sx, sy] = places.settings.sound, r = places.settings.soundSize / 2 - 4;
  assert.ok(soundLater.difference(soundOn, sx, sy, r) > 5, 'the new tab shows the sound button as it was before the switch');
  lap('new tab');

  for (const p of pages) assert.deepEqual(p.errors(), [], 'the page threw');
  console.log(`ok: pictures in ${dir}; ${timings.join(', ')}`);
} catch (e) {
  for (const p of pages) if (p.errors().length) console.log(`the page threw: ${p.errors().join('\n')}`);
  console.log(`pictures in ${dir}; ${timings.join(', ')}`);
  throw e;
} finally {
  await browser.close();
  await server.close();
}
