// The game on a phone-shaped page: 844 x 390 CSS pixels held sideways, a mobile viewport
// with touch emulation, gone through the menus by touch to an 8-ball table against the
// computer, where the cue stands behind the ball after the break's ball in hand. The
// picture is web-phone.png in $BAIZE_SCREENSHOT_DIR (BAIZE_SCREENSHOT_DIR=docs makes the
// README's) or a temporary folder.
import assert from 'node:assert/strict';
import { layout, openGame, prerequisites, serve, startBrowser } from './game_page.mjs';
import { isGreen } from './png.mjs';
import { options, pictureDir } from './run.mjs';

const o = options();
const web = prerequisites(o);
const W = 844, H = 390;
const dir = pictureDir();
const places = layout(o, W, H);
const server = await serve(web);
const browser = await startBrowser(W, H);
const started = Date.now();
let game;
try {
  game = await openGame(browser, server.url + '?arg=--verbose&arg=--render-scale=1', { mobile: true, width: W, height: H });
  assert.deepEqual(await game.page.evaluate('[innerWidth, innerHeight, matchMedia("(pointer: coarse)").matches]'),
                   [W, H, true], 'the page is not a phone-sized touch screen');
  // To the table, but in the view that follows the cue ball (the last step is the camera's
  // button, for the top view).
  const steps = places.steps.slice(0, -1);
  assert.equal(places.steps.at(-1).tap, 'InGame/CameraBtn');
  await game.replay(steps);
  await game.settle(3000, 15);
  const picture = await game.picture(dir, 'web-phone');
  assert.equal(picture.width, W);
  assert.equal(picture.height, H);
  // The table fills the middle of the screen: most of its centre is cloth.
  let green = 0, all = 0;
  for (let y = H / 3; y < H * 2 / 3; y += 4) {
    for (let x = W / 3; x < W * 2 / 3; x += 4) {
      ++all;
      if (isGreen(picture.pixel(x, y))) ++green;
    }
  }
  assert.ok(green > all / 2, `only ${green} of ${all} points in the middle of the phone's screen are cloth`);
  assert.deepEqual(game.errors(), [], 'the page threw');
  console.log(`ok: ${dir}/web-phone.png in ${((Date.now() - started) / 1000).toFixed(1)} s`);
} catch (e) {
  if (game?.errors().length) console.log(`the page threw: ${game.errors().join('\n')}`);
  console.log(`pictures in ${dir}`);
  throw e;
} finally {
  await browser.close();
  await server.close();
}
