// A finger plays the level: a tap on PLAY starts it, a drag on the joystick rolls and banks the aeroplane.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';

test('a tap on PLAY starts the level and the joystick banks the aeroplane', async () => {
  await S.WithBrowser({hasTouch: true}, async ({page, context, site}) => {
    const joystick = '/Canvas/TouchControls/JoystickArea/Joystick';
    await S.Open(page, site.url, {
      args: ['--level', '1', '--prefs', '/tmp/prefs.json', ...S.FAST],
      files: {'/tmp/prefs.json': S.ControlsPrefs(false)},
      script: [{at: 6.5, do: 'probe', path: '/Canvas/MainMenu/Play'},
               ...S.ProbeSteps([joystick, '/Airplane'], 8, 120, 0.5)],
    });
    const play = await S.ProbedCentre(page, '/Canvas/MainMenu/Play', 6.5);
    await page.touchscreen.tap(play.x, play.y);
    const started = await S.WaitFor(page, (e) => e.ev === 'state' && e.levelStarted, 'a started level');

    // After take-off: the joystick is up and the aeroplane flies.
    const stick = await S.WaitFor(page, (e) => e.ev === 'probe' && e.path === joystick && e.active &&
                                      e.t > started.t + 3, 'the joystick shown after take-off');
    const centre = await S.CssCentre(page, stick);
    const before = (await S.Trace(page)).filter((e) => e.ev === 'probe' && e.path === '/Airplane').pop();
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
                                           {type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
    await touch('touchStart', centre.x, centre.y);
    for (let i = 1; i <= 10; ++i) await touch('touchMove', centre.x + 9 * i, centre.y);
    const rolled = await S.WaitFor(page, (e) => e.ev === 'state' && e.axes.Roll > 0.3 && e.t > before.t,
                                   'a roll from the joystick', 60000);
    await S.WaitGameTime(page, rolled.t + 1.5);
    const after = (await S.Trace(page)).filter((e) => e.ev === 'probe' && e.path === '/Airplane').pop();
    const held = S.States(await S.Trace(page)).pop();
    assert.ok(held.move.roll > 0.1, `the aeroplane was given roll ${held.move.roll}`);
    // Banked: the aeroplane's orientation turned while the stick was held.
    const turned = before.rotation.reduce((a, v, i) => a + Math.abs(v - after.rotation[i]), 0);
    assert.ok(turned > 5, `the aeroplane turned ${turned} degrees`);
    await touch('touchEnd', 0, 0);
    const released = await S.WaitFor(page, (e) => e.ev === 'state' && e.t > after.t && Math.abs(e.axes.Roll) < 0.05,
                                     'the roll let go with the finger');
    assert.ok(released);
  });
});
