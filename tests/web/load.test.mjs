// The page loads, draws its first frame soon after navigation, and shows the level: sky over water and land.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';
import {DecodePng, BandMean, BandSpread} from './png.mjs';

// The level behind the menu: sky at the top, scenery below, neither black nor one flat colour. The menu
// shows the level still in grey (colour comes with play), so the checks are on brightness and structure:
// the sky is smooth, the ground or water below it is not.
async function AssertLevelPicture(page) {
  const image = DecodePng(await page.screenshot());
  const sky = BandMean(image, 0.02, 0.12);
  const below = BandMean(image, 0.75, 0.98);
  assert.ok(sky.reduce((a, b) => a + b) > 150, `the sky is dark: ${sky.map(Math.round)}`);
  assert.ok(below.reduce((a, b) => a + b) > 90, `the ground or water is black: ${below.map(Math.round)}`);
  const skySpread = BandSpread(image, 0.02, 0.12), sceneSpread = BandSpread(image, 0.25, 0.98);
  assert.ok(sceneSpread > 12 && sceneSpread > 2 * skySpread,
            `no scenery under the sky: brightness spread ${sceneSpread.toFixed(1)} below, ${skySpread.toFixed(1)} in the sky`);
}

const MENU = [{at: 6.5, do: 'probe', path: '/Canvas/MainMenu/Play'}];

test('the first frame comes and shows sky over ground or water', async () => {
  await S.WithBrowser({}, async ({page, site}) => {
    await S.Open(page, site.url, {args: ['--level', '1'], script: MENU});
    const firstFrame = await page.evaluate(() => window.zephraFirstFrameMs);
    // Measured and reported: swiftshader on two busy CI cores cannot promise 2 s (see docs/performance.md).
    console.log(`first frame ${Math.round(firstFrame)} ms after navigation`);
    assert.ok(firstFrame > 0 && firstFrame < 30000, `first frame after ${firstFrame} ms`);
    // Once the opening fade (from grey) is over and the menu is up.
    await S.WaitFor(page, (e) => e.ev === 'probe', 'the menu');
    await AssertLevelPicture(page);
    const log = await page.evaluate(() => window.zephraLog.join('\n'));
    assert.match(log, /Renderer: RGBA(16F|8) off-screen targets/);
  });
});

test('without float colour buffers (many phones) the game draws 8-bit targets and says so', async () => {
  await S.WithBrowser({}, async ({page, site}) => {
    await page.addInitScript(() => {
      const hidden = ['EXT_color_buffer_float', 'EXT_color_buffer_half_float'];
      const proto = WebGL2RenderingContext.prototype;
      const list = proto.getSupportedExtensions, get = proto.getExtension;
      proto.getSupportedExtensions = function () { return list.call(this).filter((e) => !hidden.includes(e)); };
      proto.getExtension = function (name) { return hidden.includes(name) ? null : get.call(this, name); };
    });
    await S.Open(page, site.url, {args: ['--level', '1'], script: MENU});
    await S.WaitFor(page, (e) => e.ev === 'probe', 'the menu');
    const log = await page.evaluate(() => window.zephraLog.join('\n'));
    assert.match(log, /Renderer: RGBA8 off-screen targets/);
    await AssertLevelPicture(page);
  });
});
