// Shared by the browser tests: the built site served on 127.0.0.1, headless Chromium with software WebGL, and
// pages that run the game with a scenario script and hand its trace and log back.
import {chromium} from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {Serve} from './serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = process.env.ZEPHRA_WEB_SITE || path.join(ROOT, 'build/web');
export const TRACE = '/tmp/trace.jsonl';
export const SCRIPT = '/tmp/script.json';
export const PREFS = '/home/web_user/.local/share/zephra/prefs.json';
// Generous: software WebGL on two busy cores is slow, and a slow machine must not read as a fault.
export const LONG = 120000;

const CHROMIUM_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
                       '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling',
                       '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'];

export async function StartSite() {
  if (!fs.existsSync(path.join(SITE, 'zephra.wasm'))) throw new Error(`${SITE} has no build: run make web`);
  return Serve(SITE);
}

// A browser with a profile of its own (service workers and installability need a persistent one).
export async function Launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zephra-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.ZEPHRA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: options.viewport || {width: 1280, height: 720},
    hasTouch: options.hasTouch ?? false,
    deviceScaleFactor: options.deviceScaleFactor ?? 1,
    isMobile: false,
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {context, close};
}

// Sets what the page gives the game before it starts: command-line arguments and files (the script).
// Functional checks draw the 3D image small: software WebGL on busy cores is slow, and what they check (input,
// state, UI) does not depend on it. The figures in docs/performance.md are measured at full size.
export const FAST = ['--render-scale', '0.25'];
// A store that has seen a first run already, with tilt off (the touch joystick) or on.
export function ControlsPrefs(tilt) {
  return JSON.stringify({FlightControls_RollEnabled: 1, FlightControls_MouseEnabled: 0,
                         FlightControls_TiltEnabled: tilt ? 1 : 0, FlightControls_InversePitch: 0});
}

export async function Prepare(page, {args = [], script = null, files = {}} = {}) {
  const all = {...files};
  const full = [...args];
  if (script) {
    all[SCRIPT] = JSON.stringify(script);
    full.push('--script', SCRIPT);
  }
  full.push('--trace', TRACE, '--trace-every', '0.25');
  await page.addInitScript(({a, f}) => {
    window.zephraArgs = a;
    window.zephraFiles = f;
  }, {a: full, f: all});
}

export async function Open(page, url, run = {}) {
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await Prepare(page, run);
  await page.goto(url);
  await page.waitForFunction(() => window.zephraFirstFrameMs !== undefined, null, {timeout: LONG});
}

// The trace so far, parsed (the game writes it as it goes).
export async function Trace(page) {
  const text = await page.evaluate((file) => {
    try { return FS.readFile(file, {encoding: 'utf8'}); } catch (e) { return ''; }
  }, TRACE);
  return text.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
}

// Waits until the trace has an event that matches, and returns it.
export async function WaitFor(page, match, what, timeout = LONG) {
  const until = Date.now() + timeout;
  for (;;) {
    const found = (await Trace(page)).find(match);
    if (found) return found;
    if (Date.now() > until) throw new Error(`no ${what} in the trace within ${timeout / 1000} s`);
    await page.waitForTimeout(250);
  }
}

// The game's time as the trace last said it.
export async function GameTime(page) {
  const events = await Trace(page);
  return events.length ? events[events.length - 1].t : 0;
}

export async function WaitGameTime(page, seconds, timeout = LONG) {
  const until = Date.now() + timeout;
  while ((await GameTime(page)) < seconds) {
    if (Date.now() > until) throw new Error(`the game did not reach ${seconds} s within ${timeout / 1000} s`);
    await page.waitForTimeout(250);
  }
}

// A UI element's rect from a probe event, in the page's CSS pixels (the trace has drawable pixels, origin
// bottom-left).
export async function CssCentre(page, probe) {
  const {ratio, height} = await page.evaluate(() => ({ratio: window.devicePixelRatio, height: window.innerHeight}));
  const [rx, ry, rw, rh] = probe.rect;
  return {x: (rx + rw / 2) / ratio, y: height - (ry + rh / 2) / ratio};
}

export function States(events) { return events.filter((e) => e.ev === 'state'); }

// The probes of one path, in order.
export function Probes(events, probePath) {
  return events.filter((e) => e.ev === 'probe' && e.path === probePath);
}

// Waits for the game's menu to take input (taps before about 6 s into a level do nothing, as on the desktop)
// and returns the centre of a probed UI element, in CSS pixels.
export async function ProbedCentre(page, probePath, afterSeconds) {
  const probe = await WaitFor(page, (e) => e.ev === 'probe' && e.path === probePath && e.t >= afterSeconds,
                              `a probe of ${probePath}`);
  return CssCentre(page, probe);
}

// Probes of `paths` every `every` seconds from `from` to `to`: the tests read positions and states from them.
export function ProbeSteps(paths, from, to, every) {
  const steps = [];
  for (let t = from; t <= to + 1e-9; t += every) {
    for (const p of paths) steps.push({at: Math.round(t * 100) / 100, do: 'probe', path: p});
  }
  return steps;
}

// Runs body({page, context, site}) in a fresh browser against the served site, and closes both afterwards.
export async function WithBrowser(options, body) {
  const site = await StartSite();
  const {context, close} = await Launch(options);
  try {
    const page = await context.newPage();
    await body({page, context, site});
  } finally {
    await close();
    site.server.close();
  }
}
