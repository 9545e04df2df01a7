// A desktop browser plays with the keyboard too: Return takes off and D rolls right, as on the desktop.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';

test('Return takes off and D rolls the aeroplane in a desktop browser', async () => {
  await S.WithBrowser({}, async ({page, site}) => {
    await S.Open(page, site.url, {args: ['--level', '1', ...S.FAST], script: [{at: 6.5, do: 'probe-input'}]});
    await S.WaitFor(page, (e) => e.ev === 'input', 'the menu taking input');
    await page.locator('canvas').focus();
    await page.keyboard.press('Enter');
    const started = await S.WaitFor(page, (e) => e.ev === 'state' && e.levelStarted, 'a level started by Return');
    await page.keyboard.down('KeyD');
    const rolled = await S.WaitFor(page, (e) => e.ev === 'state' && e.t > started.t && e.axes.Roll > 0.5,
                                   'a roll from the D key');
    await page.keyboard.up('KeyD');
    await S.WaitFor(page, (e) => e.ev === 'state' && e.t > rolled.t && Math.abs(e.axes.Roll) < 0.05,
                    'the roll let go with the key');
    assert.ok(rolled.axes.Roll > 0.5);
  });
});
