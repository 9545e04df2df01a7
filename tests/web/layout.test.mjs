// Portrait and landscape windows lay the menu out inside the screen without overlaps, and a resize while the
// game runs keeps it running at the new size.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';

const ELEMENTS = ['/Canvas/MainMenu/Logo', '/Canvas/MainMenu/Play', '/Canvas/MainMenu/Controls'];

function Overlap(a, b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

for (const viewport of [{width: 1280, height: 720}, {width: 720, height: 1280}, {width: 844, height: 390}]) {
  test(`the menu fits a ${viewport.width}x${viewport.height} screen without overlaps`, async () => {
    await S.WithBrowser({viewport}, async ({page, site}) => {
      await S.Open(page, site.url, {
        args: ['--level', '1', ...S.FAST],
        script: ELEMENTS.map((path) => ({at: 6.5, do: 'probe', path})),
      });
      await S.WaitFor(page, (e) => e.ev === 'probe' && e.path === ELEMENTS[ELEMENTS.length - 1], 'the menu probes');
      const ratio = await page.evaluate(() => window.devicePixelRatio);
      const width = viewport.width * ratio, height = viewport.height * ratio;
      const events = await S.Trace(page);
      const boxes = ELEMENTS.map((p) => S.Probes(events, p).pop().rect);
      for (const [i, r] of boxes.entries()) {
        assert.ok(r[0] >= -1 && r[1] >= -1 && r[0] + r[2] <= width + 1 && r[1] + r[3] <= height + 1,
                  `${ELEMENTS[i]} at ${r} leaves the ${width}x${height} screen`);
        for (let j = 0; j < i; ++j) {
          assert.ok(!Overlap(r, boxes[j]), `${ELEMENTS[i]} ${r} overlaps ${ELEMENTS[j]} ${boxes[j]}`);
        }
      }
    });
  });
}

test('a resize in flight keeps the game running at the new size, drawn at the pixel ratio', async () => {
  await S.WithBrowser({deviceScaleFactor: 2}, async ({page, site}) => {
    await S.Open(page, site.url, {
      args: ['--level', '1', ...S.FAST],
      script: [{at: 1.0, do: 'call', path: '#UIEventsPublisher', call: 'PublishPlay'}],
    });
    const flying = await S.WaitFor(page, (e) => e.ev === 'state' && e.levelStarted, 'a running level');
    await page.setViewportSize({width: 600, height: 900});
    await S.WaitGameTime(page, flying.t + 3);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(size, [1200, 1800]);
    const last = S.States(await S.Trace(page)).pop();
    assert.ok(last.levelStarted && last.timeScale > 0 && last.t > flying.t + 2.5);
  });
});
