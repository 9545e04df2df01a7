// The page loads, draws its first frame soon after navigation, and shows the level: sky over water and land.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';
import {DecodePng, BandMean} from './png.mjs';

test('the first frame comes and shows sky over ground or water', async () => {
  const site = await S.StartSite();
  const {context, close} = await S.Launch();
  try {
    const page = await context.newPage();
    await S.Open(page, site.url, {args: ['--level', '1'], script: [{at: 6.5, do: 'probe', path: '/Canvas/MainMenu/Play'}]});
    const firstFrame = await page.evaluate(() => window.zephraFirstFrameMs);
    // Measured and reported: swiftshader on two busy CI cores cannot promise 2 s (see docs/performance.md).
    console.log(`first frame ${Math.round(firstFrame)} ms after navigation`);
    assert.ok(firstFrame > 0 && firstFrame < 30000, `first frame after ${firstFrame} ms`);
    // Once the opening fade (from grey) is over and the menu is up.
    await S.WaitFor(page, (e) => e.ev === 'probe', 'the menu');
    const image = DecodePng(await page.screenshot());
    const sky = BandMean(image, 0.02, 0.12);
    const below = BandMean(image, 0.75, 0.98);
    // Sky: bright and blue; below the horizon: neither black nor the sky's colour.
    assert.ok(sky[2] > 120 && sky[2] > sky[0], `sky reads ${sky.map(Math.round)}`);
    assert.ok(below.reduce((a, b) => a + b) > 90, `the ground or water is black: ${below.map(Math.round)}`);
    const difference = sky.reduce((a, v, i) => a + Math.abs(v - below[i]), 0);
    assert.ok(difference > 40, `the picture is one colour: sky ${sky.map(Math.round)}, below ${below.map(Math.round)}`);
    const log = await page.evaluate(() => window.zephraLog.join('\n'));
    assert.match(log, /Renderer: RGBA(16F|8) off-screen targets/);
  } finally {
    await close();
    site.server.close();
  }
});
