// Settings persist across visits through IndexedDB, and a corrupt stored file gives the defaults and a
// warning instead of stopping the game.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';

const TOGGLE = '/Canvas/ControlsMenu/DesktopPanel/InversePitch';

async function StoredPrefs(page) {
  return page.evaluate((file) => {
    try { return JSON.parse(FS.readFile(file, {encoding: 'utf8'})); } catch (e) { return null; }
  }, S.PREFS);
}

// Waits until the page has copied the store into IndexedDB (the game asks for it after each save).
async function WaitStored(page) {
  await page.waitForFunction(() => new Promise((resolve) => FS.syncfs(false, (e) => resolve(!e))), null,
                             {timeout: S.LONG});
}

test('inverted pitch survives a reload, and a corrupt store gives defaults and a warning', async () => {
  await S.WithBrowser({}, async ({page, site}) => {
    await S.Open(page, site.url, {
      args: ['--level', '1', ...S.FAST],
      script: [{at: 6.5, do: 'click', path: '/Canvas/MainMenu/Controls'},
               {at: 8.0, do: 'click', path: TOGGLE}, {at: 8.5, do: 'probe', path: TOGGLE}],
    });
    await S.WaitFor(page, (e) => e.ev === 'prefs' && e.key === 'FlightControls_InversePitch' && e.value === 1,
                    'inverted pitch stored');
    await WaitStored(page);

    // A second visit: the stored value is read before the game starts, and the menu shows it.
    await page.reload();
    await page.waitForFunction(() => window.zephraFirstFrameMs !== undefined, null, {timeout: S.LONG});
    assert.equal((await StoredPrefs(page)).FlightControls_InversePitch, 1);
    await S.WaitFor(page, (e) => e.ev === 'state', 'a state after the reload');
    const events = await S.Trace(page);
    assert.ok(!events.some((e) => e.ev === 'prefs' && e.key === 'FlightControls_InversePitch' && e.value === 0),
              'the reload reset inverted pitch');

    // A corrupt store, as a broken write or a full disk might leave it.
    await page.evaluate((file) => FS.writeFile(file, '{"FlightControls_InversePitch": 1, '), S.PREFS);
    await WaitStored(page);
    await page.reload();
    await page.waitForFunction(() => window.zephraFirstFrameMs !== undefined, null, {timeout: S.LONG});
    // Read before the trace starts, so the warning is in the page's log.
    await S.WaitFor(page, (e) => e.ev === 'state', 'a running game after the corrupt store');
    const log = await page.evaluate(() => window.zephraLog.join('\n'));
    assert.match(log, /\[warning\] Prefs:.*/i);
    await S.WaitFor(page, (e) => e.ev === 'state', 'a running game after the corrupt store');
    const stored = await StoredPrefs(page);
    assert.notEqual(stored && stored.FlightControls_InversePitch, 1, 'the corrupt value was used');
  });
});
