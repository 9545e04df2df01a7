// After one visit the service worker serves the site without a network, the game plays, and Chromium finds
// nothing that keeps the app from being installed.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';

test('the second visit plays offline and the app is installable', async () => {
  await S.WithBrowser({}, async ({page, context, site}) => {
    await S.Open(page, site.url, {args: ['--level', '1', ...S.FAST]});
    // Installed and in control, with every file of the site cached.
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!registration.active) return false;
      const keys = await caches.keys();
      if (!keys.length) return false;
      const cache = await caches.open(keys[0]);
      return (await cache.keys()).length >= 9;
    }, null, {timeout: S.LONG, polling: 500});

    const cdp = await context.newCDPSession(page);
    const {installabilityErrors: errors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(errors, [], `installability errors: ${JSON.stringify(errors)}`);

    site.setOffline(true);
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.zephraFirstFrameMs !== undefined, null, {timeout: S.LONG});
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'no worker in control');
    await S.WaitGameTime(page, 3);
  });
});
