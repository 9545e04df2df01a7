// A hidden page (another tab, a locked phone) pauses a running level and silences it; showing the page again
// leaves it paused until the player resumes.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';

async function SetHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The loudest sound the page's audio context is given: the game sets every source's gain from its volumes.
const Gain = (page) => page.evaluate(() => {
  if (!AL.currentCtx) return null;
  let loudest = 0;
  for (const src of Object.values(AL.currentCtx.sources)) {
    if (src && src.gain && src.state === 0x1012 /* AL_PLAYING */) loudest = Math.max(loudest, src.gain.gain.value);
  }
  return loudest * AL.currentCtx.gain.gain.value;
});

test('hiding the page pauses and silences the level; showing it resumes nothing', async () => {
  await S.WithBrowser({}, async ({page, site}) => {
    await S.Open(page, site.url, {
      args: ['--level', '1', ...S.FAST],
      script: [{at: 1.0, do: 'call', path: '#UIEventsPublisher', call: 'PublishPlay'}],
    });
    const started = await S.WaitFor(page, (e) => e.ev === 'state' && e.levelStarted && e.timeScale > 0,
                                    'a running level');
    assert.ok((await Gain(page)) > 0, 'silent before hiding');
    await SetHidden(page, true);
    const paused = await S.WaitFor(page, (e) => e.ev === 'state' && e.t > started.t && e.paused && e.timeScale === 0,
                                   'a paused level');
    await S.WaitGameTime(page, paused.t + 0.5);
    assert.equal(await Gain(page), 0);
    await SetHidden(page, false);
    await S.WaitGameTime(page, paused.t + 2);
    const later = S.States(await S.Trace(page)).pop();
    assert.ok(later.paused && later.timeScale === 0, `resumed by itself: ${JSON.stringify(later)}`);
  });
});
