// The browser build's figures (docs/performance.md): first frame, frame rate and the render scale the governor
// settles at on level 1 at 1280x720 in headless Chromium (software WebGL), and the engine's own work per frame
// against the desktop build flying the same level in the same session.
//   node bench/web_level.mjs [seconds]        (after make web and a release or dev build; needs xvfb-run)
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as S from '../tests/web/support.mjs';

const seconds = Number(process.argv[2] || 60);
// The perf overlay times the frame's phases, so the work outside rendering can be told apart.
const args = ['--level', '1', '--autopilot', '--seconds', String(seconds), '--perf-overlay'];

function Summary(lines) {
  const work = lines.map((l) => /Frame work: ([0-9.]+) ms per frame on average over (\d+) frames(?: \(([0-9.]+) ms outside rendering\))?/.exec(l))
                   .filter(Boolean).pop();
  const scale = lines.map((l) => /Render scale (\d+)%/.exec(l)).filter(Boolean).pop();
  return {workMs: work ? Number(work[1]) : NaN, frames: work ? Number(work[2]) : NaN,
          outsideMs: work && work[3] ? Number(work[3]) : NaN,
          scale: scale ? Number(scale[1]) / 100 : 1};
}

const site = await S.StartSite();
const {context, close} = await S.Launch({viewport: {width: 1280, height: 720}});
const page = await context.newPage();
await S.Prepare(page, {args});
await page.goto(site.url);
await page.waitForFunction(() => window.zephraFirstFrameMs !== undefined, null, {timeout: S.LONG});
const firstFrame = await page.evaluate(() => window.zephraFirstFrameMs);
await page.waitForFunction(() => window.zephraLog.some((l) => l.includes('Run ended')), null,
                           {timeout: (seconds + 120) * 1000, polling: 1000});
const states = S.States(await S.Trace(page));
// The run's second half: the governor has settled by then.
const half = states.filter((e) => e.t >= seconds / 2);
const fps = half.length > 1 ? (half[half.length - 1].frame - half[0].frame) / (half[half.length - 1].t - half[0].t)
                            : NaN;
const web = Summary(await page.evaluate(() => window.zephraLog));
if (process.env.ZEPHRA_BENCH_SHOT) await page.screenshot({path: process.env.ZEPHRA_BENCH_SHOT});
await close();
site.server.close();

// The desktop build, the same level and length, in a virtual display (llvmpipe).
const exe = ['build/release/zephra', 'build/dev/zephra'].find((p) => fs.existsSync(p));
let native = {workMs: NaN, scale: NaN};
if (exe) {
  const prefs = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zephra-bench-')), 'prefs.json');
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', exe, ...args, '--prefs', prefs],
                        {encoding: 'utf8'});
  native = Summary(`${run.stdout}${run.stderr}`.split('\n'));
}
console.log(`first frame   ${Math.round(firstFrame)} ms after navigation`);
console.log(`frame rate    ${fps.toFixed(1)} fps over the run's second half (1280x720, software WebGL)`);
console.log(`render scale  ${web.scale} settled in the browser, ${native.scale} natively`);
console.log(`engine work   ${web.workMs.toFixed(2)} ms per frame in the browser (${web.frames} frames), ` +
            `${native.workMs.toFixed(2)} ms natively (${exe || 'no native build'}, ${native.frames} frames)`);
console.log(`outside render ${web.outsideMs.toFixed(2)} ms in the browser, ${native.outsideMs.toFixed(2)} ms natively`);
console.log(`ratio         ${(web.workMs / native.workMs).toFixed(2)} whole frame, ` +
            `${(web.outsideMs / native.outsideMs).toFixed(2)} outside rendering`);
