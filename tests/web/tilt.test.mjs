// Tilt steering: the accelerometer, overridden before the page loads, steers the roll once the level starts,
// and the calibration popup shows and goes.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as S from './support.mjs';

const G = 9.80665;

test('tilting the phone steers the roll, after the calibration popup', async () => {
  await S.WithBrowser({hasTouch: true}, async ({page, context, site}) => {
    const cdp = await context.newCDPSession(page);
    // Chromium's sensors, overridden before the page opens (afterwards it fires one empty reading only).
    const sensors = ['accelerometer', 'linear-acceleration', 'gyroscope'];
    for (const type of sensors) await cdp.send('Emulation.setSensorOverrideEnabled', {enabled: true, type});
    const hold = async (x, y, z) => {
      await cdp.send('Emulation.setSensorOverrideReadings', {type: 'accelerometer', reading: {xyz: {x, y, z}}});
      await cdp.send('Emulation.setSensorOverrideReadings',
                     {type: 'linear-acceleration', reading: {xyz: {x: 0, y: 0, z: 0}}});
      await cdp.send('Emulation.setSensorOverrideReadings', {type: 'gyroscope', reading: {xyz: {x: 0, y: 0, z: 0}}});
    };
    // Lying flat, face up: the standard's reading is the force holding it up, +g on z.
    await hold(0, 0, G);
    const popup = '/Canvas/CalibrationPopup';
    await S.Open(page, site.url, {
      args: ['--level', '1', '--prefs', '/tmp/prefs.json', ...S.FAST],
      files: {'/tmp/prefs.json': S.ControlsPrefs(true)},
      script: [{at: 6.5, do: 'probe', path: '/Canvas/MainMenu/Play'}, {at: 6.5, do: 'probe-input'},
               ...S.ProbeSteps([popup], 7, 90, 0.25)],
    });
    const input = await S.WaitFor(page, (e) => e.ev === 'input', 'an input probe');
    assert.ok(Math.abs(input.accel[2] + 1) < 0.05, `flat reads ${JSON.stringify(input.accel)}`);

    const play = await S.ProbedCentre(page, '/Canvas/MainMenu/Play', 6.5);
    await page.touchscreen.tap(play.x, play.y);
    const shown = await S.WaitFor(page, (e) => e.ev === 'probe' && e.path === popup && e.active, 'the calibration popup');
    await S.WaitFor(page, (e) => e.ev === 'probe' && e.path === popup && !e.active && e.t > shown.t,
                    'the calibration popup gone');
    const flying = S.States(await S.Trace(page)).pop();
    assert.ok(Math.abs(flying.axes.Roll) < 0.1, `roll before tilting ${flying.axes.Roll}`);

    // Rolled right edge down by 30 degrees: gravity moves to the device's +x, the holding force to -x.
    await hold(-G * Math.sin(Math.PI / 6), 0, G * Math.cos(Math.PI / 6));
    const right = await S.WaitFor(page, (e) => e.ev === 'state' && e.t > flying.t && e.axes.Roll > 0.2,
                                  'a roll to the right from tilting', 60000);
    await hold(G * Math.sin(Math.PI / 6), 0, G * Math.cos(Math.PI / 6));
    const left = await S.WaitFor(page, (e) => e.ev === 'state' && e.t > right.t && e.axes.Roll < -0.2,
                                 'a roll to the left from tilting', 60000);
    assert.ok(left.t > right.t);
  });
});
