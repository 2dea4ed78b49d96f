// The web page in a real browser (the system's Chromium, driven by playwright-core), against the
// headless program: the same keys at the same virtual times must give the same frames, pixel for
// pixel. Also the settings kept in localStorage over a reload and their repair, the touch hit
// test, the scenario panel (scenario_test.mjs), and the page's speed beside the native program's.
//
//   node web_test.mjs --url URL --sim TAVRIX_SIM --sim-fast OPTIMISED_TAVRIX_SIM --data DATA_DIR
//                     --site SITE_DIR --out OUT_DIR [--speed no] [--site-writable yes]
//   (--site-writable yes: the test may change the served site, to see an update replace it)
//   node web_test.mjs --url URL --shot FILE     (only the README's picture of the page)
//   node web_test.mjs --url URL --shot-scenario FILE  (only the trainer's guide's picture of the panel)
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';
import { scenarios } from './scenario_test.mjs';

const W = 400, H = 820;
const LCD = { x: 83, y: 149, w: 232, h: 174 };
// Hotspot centres, window pixels, by the names key scripts use.
const SPOTS = {
  power: [133, 592], exit: [266, 592], enter: [199, 494], left: [131, 494], right: [268, 494],
  down: [199, 537], up: [199, 450], f1: [109, 396], f2: [169, 396], f3: [229, 396], f4: [289, 396],
};
// The page's PC keys (KeyboardEvent.key as Playwright names them) and the keys they stand for.
const PC_KEYS = {
  p: 'power', Escape: 'exit', Backspace: 'exit', Enter: 'enter', NumpadEnter: 'enter',
  ArrowLeft: 'left', ArrowRight: 'right', ArrowDown: 'down', ArrowUp: 'up',
  F1: 'f1', F2: 'f2', F3: 'f3', F4: 'f4',
};
const SETTINGS_KEY = 'tavrix-sim.settings';

function options() {
  const o = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || argv[i + 1] === undefined) throw new Error(`bad argument ${argv[i]}`);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of o.shot || o['shot-scenario'] ? ['url'] : ['url', 'sim', 'sim-fast', 'data', 'site', 'out'])
    if (!o[need]) throw new Error(`--${need} is needed`);
  for (const p of ['sim', 'sim-fast', 'data', 'site', 'out', 'shot', 'shot-scenario']) if (o[p]) o[p] = path.resolve(o[p]);
  return o;
}

// Chromium from $CHROMIUM, or the first of its usual names on the PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (dir && fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no chromium on the PATH (set CHROMIUM to its path)');
}

const failures = [];
function expect(ok, what) {
  if (!ok) {
    failures.push(what);
    console.log(`web test: FAILED: ${what}`);
  }
  return ok;
}

// ---- the headless program ----

let work;  // a temporary folder for the native runs' data folders and pictures

// A fresh copy of the data folder, as <work>/<name>/data; the native program runs in <work>/<name>.
function freshData(o, name) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  fs.cpSync(o.data, path.join(dir, 'data'), { recursive: true });
  return dir;
}

// With --save, as the page saves: its settings are compared with the file the native run wrote.
function runNative(sim, dir, script) {
  const r = spawnSync(sim, ['--headless', '--save', '--data', 'data'], { cwd: dir, input: script, encoding: 'utf8' });
  if (r.error) throw r.error;
  if (r.status !== 0) throw new Error(`${sim} exited with ${r.status}: ${r.stderr}`);
  return r.stderr.split('\n').filter((l) => l).map((l) => l.replace(/^tavrix-sim: /, ''));
}

// ---- steps, run on both ----
// ['hold-mouse', key, dx, dy, ms]  the mouse pressed dx, dy from the key's centre, held ms
// ['click', key, dx, dy]           pressed and released at once
// ['key', pcKey]                   a PC key pressed and released at once
// ['hold-key', pcKey, ms]
// ['wait', ms]
// ['check', name, {window, shown}] the LCD compared (window: also the whole window; shown: also
//                                  the page's screenshot at its scale)
// ['shot', wholeWindow]            the page's F12 / Shift+F12 download, against the last check

function nativeScript(steps, outDir) {
  const lines = [];
  for (const [kind, a, b, c, d] of steps) {
    if (kind === 'hold-mouse' || kind === 'click') {
      const [x, y] = [SPOTS[a][0] + b, SPOTS[a][1] + c];
      lines.push(`mouse down ${x} ${y}`);
      if (kind === 'hold-mouse') lines.push(`wait ${d}`);
      lines.push(`mouse up ${x} ${y}`);
    } else if (kind === 'key') {
      lines.push(`tap ${PC_KEYS[a]}`);
    } else if (kind === 'hold-key') {
      lines.push(`hold ${PC_KEYS[a]} ${b}`);
    } else if (kind === 'wait') {
      lines.push(`wait ${a}`);
    } else if (kind === 'check') {
      lines.push(`lcd ${path.join(outDir, a)}.raw`, `lcd ${path.join(outDir, a)}.png`);
      if (b && b.window) lines.push(`window ${path.join(outDir, a)}-window.png`);
    }
  }
  return lines.join('\n') + '\n';
}

// The window's rectangle r as the canvas holds it (one pixel per window pixel; in the LCD view
// the canvas holds the LCD only).
async function canvasPixels(page, r) {
  const b64 = await page.evaluate(({ x, y, w, h }) => {
    const [ox, oy] = tavrix.view() === 'lcd' ? [83, 149] : [0, 0];
    const d = document.getElementById('window').getContext('2d').getImageData(x - ox, y - oy, w, h).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
    return btoa(s);
  }, r);
  return Buffer.from(b64, 'base64');
}

// Pixels that differ between RGBA `got` and `want`, both w x h (alpha not compared).
function differing(got, want, w, h) {
  let n = 0;
  for (let i = 0; i < w * h; ++i)
    if (got[4 * i] !== want[4 * i] || got[4 * i + 1] !== want[4 * i + 1] || got[4 * i + 2] !== want[4 * i + 2]) ++n;
  return n;
}

// The LCD's raw bytes (blue, green, red, 0) as RGBA.
function rawToRgba(raw) {
  const out = Buffer.alloc(raw.length);
  for (let i = 0; i < raw.length; i += 4) {
    out[i] = raw[i + 2];
    out[i + 1] = raw[i + 1];
    out[i + 2] = raw[i];
    out[i + 3] = 255;
  }
  return out;
}

// The picture n times larger, pixels repeated.
function enlarge(rgba, w, h, n) {
  const out = Buffer.alloc(w * n * h * n * 4);
  for (let y = 0; y < h * n; ++y)
    for (let x = 0; x < w * n; ++x) rgba.copy(out, (y * w * n + x) * 4, (((y / n) | 0) * w + ((x / n) | 0)) * 4, (((y / n) | 0) * w + ((x / n) | 0)) * 4 + 4);
  return out;
}

// The canvas on the page, CSS pixels, and n, CSS pixels per window pixel.
async function canvasBox(page) {
  const box = await page.locator('#window').boundingBox();
  const lcd = await page.evaluate(() => tavrix.view() === 'lcd');
  return { ...box, n: box.width / (lcd ? LCD.w : W) };
}

// The page point at the middle of window pixel (x, y).
function pagePoint(box, x, y) { return [box.x + (x + 0.5) * box.n, box.y + (y + 0.5) * box.n]; }

async function runPageSteps(page, steps, outDir, label) {
  const box = await canvasBox(page);
  let last = null;
  for (const [kind, a, b, c, d] of steps) {
    if (kind === 'hold-mouse' || kind === 'click') {
      await page.mouse.move(...pagePoint(box, SPOTS[a][0] + b, SPOTS[a][1] + c));
      await page.mouse.down();
      if (kind === 'hold-mouse') await page.evaluate((ms) => tavrix.advance(ms), d);
      await page.mouse.up();
    } else if (kind === 'key') {
      await page.keyboard.press(a);
    } else if (kind === 'hold-key') {
      await page.keyboard.down(a);
      await page.evaluate((ms) => tavrix.advance(ms), b);
      await page.keyboard.up(a);
    } else if (kind === 'wait') {
      await page.evaluate((ms) => tavrix.advance(ms), a);
    } else if (kind === 'check') {
      const want = rawToRgba(fs.readFileSync(path.join(outDir, `${a}.raw`)));
      const got = await canvasPixels(page, LCD);
      const bad = differing(got, want, LCD.w, LCD.h);
      if (!expect(bad === 0, `${label}: ${a}: ${bad} LCD pixels differ from the headless program's ` +
                             `(${path.join(outDir, a)}.png; the page's is ${a}.page.png)`))
        await page.locator('#window').screenshot({ path: path.join(outDir, `${a}.page.png`) });
      if (b && b.window) {
        const native = decodePng(fs.readFileSync(path.join(outDir, `${a}-window.png`)));
        const whole = await canvasPixels(page, { x: 0, y: 0, w: W, h: H });
        const n = differing(whole, native.rgba, W, H);
        expect(native.width === W && n === 0, `${label}: ${a}: ${n} window pixels differ from the headless program's`);
      }
      if (b && b.shown) {
        // What the screen shows: every window pixel as an n x n block.
        const n = box.n, clip = { x: box.x + LCD.x * n, y: box.y + LCD.y * n, width: LCD.w * n, height: LCD.h * n };
        const shot = decodePng(await page.screenshot({ clip }));
        const bad2 = differing(shot.rgba, enlarge(want, LCD.w, LCD.h, n), LCD.w * n, LCD.h * n);
        expect(Number.isInteger(n) && bad2 === 0, `${label}: ${a}: the LCD as shown at scale ${n}: ${bad2} pixels differ`);
      }
      last = a;
    } else if (kind === 'shot') {
      const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press(a ? 'Shift+F12' : 'F12')]);
      const file = path.join(outDir, `${last}.download.png`);
      await download.saveAs(file);
      const png = decodePng(fs.readFileSync(file));
      const name = download.suggestedFilename();
      if (a) {
        const native = decodePng(fs.readFileSync(path.join(outDir, `${last}-window.png`)));
        const want = enlarge(native.rgba, W, H, box.n);
        expect(/^tavrix-window-\d{8}-\d{6}-\d{3}\.png$/.test(name) && png.width === W * box.n &&
               differing(png.rgba, want, png.width, png.height) === 0,
               `${label}: Shift+F12 gave ${name}, ${png.width} x ${png.height}, not the window as shown`);
      } else {
        const want = rawToRgba(fs.readFileSync(path.join(outDir, `${last}.raw`)));
        expect(/^tavrix-lcd-\d{8}-\d{6}-\d{3}\.png$/.test(name) && png.width === LCD.w &&
               differing(png.rgba, want, LCD.w, LCD.h) === 0, `${label}: F12 gave ${name}, not the LCD`);
      }
    }
  }
}

// ---- the browser ----

let browser, url;
const launchArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                    '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'];

// A page of a fresh context; every console error, page error and failed request is a failure,
// and the file problems it warns of are kept. The help a first visit shows is marked seen before
// the page starts unless firstVisit is set.
const helpSeen = new WeakSet();
async function openPage(context, query, label, { firstVisit = false } = {}) {
  if (!firstVisit && !helpSeen.has(context)) {
    helpSeen.add(context);
    await context.addInitScript(() => localStorage.setItem('tavrix-sim.help-seen', '1'));
  }
  const page = await context.newPage();
  page.warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') expect(false, `${label}: console error: ${m.text()}`);
    // The page's file problems; the browser's own advice (also a warning) is not one.
    if (m.type() === 'warning' && m.text().startsWith('tavrix-sim: ')) page.warnings.push(m.text().slice(12));
  });
  page.on('pageerror', (e) => expect(false, `${label}: page error: ${e.message}`));
  page.on('requestfailed', (r) => expect(false, `${label}: request failed: ${r.url()} (${r.failure().errorText})`));
  page.on('response', (r) => expect(r.status() < 400, `${label}: ${r.url()}: HTTP ${r.status()}`));
  await page.goto(url + query);
  await page.evaluate(() => window.tavrix.ready);
  return page;
}

// A tall viewport: the page picks scale 2.
const tall = { viewport: { width: 1000, height: 1700 }, deviceScaleFactor: 1 };

const toModes = [['hold-mouse', 'power', 12, -9, 1000]];
// One walk through every mode, with mouse clicks on the skin and the PC keys.
const walk = [
  ...toModes,
  ['check', 'modes', { window: true, shown: true }],
  ['shot', false],
  ['shot', true],
  ['key', 'F2'], ['check', 'settings'],
  ['click', 'enter', -15, 10], ['check', 'general'],
  ['key', 'Escape'], ['key', 'F3'], ['check', 'overlay'],
  ['key', 'F4'], ['check', 'info'],
  ['click', 'f1', 0, 0],
  // CPD radar: the passive radar, then the active one after its question.
  ['key', 'Enter'], ['check', 'cpd-chooser'],
  ['key', 'NumpadEnter'], ['wait', 4000], ['check', 'cpd-passive'],
  ['key', 'Escape'], ['key', 'ArrowLeft'], ['key', 'Enter'], ['check', 'cpd-question'],
  ['click', 'enter', 19, 0], ['key', 'F3'], ['wait', 1000], ['check', 'cpd-active', { window: true }],
  ['key', 'Escape'], ['key', 'Backspace'],
  // NTC TDR: the trace and its return view.
  ['click', 'down', 0, 19], ['key', 'Enter'], ['check', 'tdr-chooser'],
  ['key', 'Enter'], ['wait', 500], ['check', 'tdr-trace'],
  ['key', 'F3'], ['wait', 1000], ['check', 'tdr-return-view'],
  ['key', 'Escape'], ['key', 'Escape'], ['key', 'Escape'],
  // Spectrum analyzer: return, then forward.
  ['key', 'ArrowDown'], ['key', 'Enter'], ['check', 'sa-chooser'],
  ['key', 'Enter'], ['wait', 1000], ['check', 'rtn', { window: true }],
  ['hold-key', 'ArrowUp', 1500], ['check', 'rtn-held-up'],
  ['key', 'Escape'], ['key', 'ArrowLeft'], ['key', 'Enter'], ['wait', 1500], ['check', 'fwd-levels'],
  ['key', 'Escape'], ['key', 'Escape'],
  // Leakage detector.
  ['key', 'ArrowDown'], ['key', 'Enter'], ['check', 'leakage-setup'],
  ['click', 'enter', 0, -19], ['wait', 1500], ['check', 'leakage'],
  // Shut down: power held on the keyboard, YES, Enter.
  ['hold-key', 'p', 1000], ['check', 'shutdown'],
  ['click', 'right', 0, 0], ['key', 'Enter'], ['check', 'off', { window: true }],
];

async function frames(o) {
  const out = path.join(o.out, 'walk');
  fs.mkdirSync(out, { recursive: true });
  runNative(o.sim, freshData(o, 'walk'), nativeScript(walk, out));
  const context = await browser.newContext({ ...tall, acceptDownloads: true });
  const page = await openPage(context, '?virtual-clock', 'walk');
  expect((await canvasBox(page)).n === 2, 'walk: the page did not pick scale 2 in a 1000 x 1700 viewport');
  await runPageSteps(page, walk, out, 'walk');
  expect(page.warnings.length === 0, `walk: unexpected warnings: ${page.warnings.join(' | ')}`);
  await context.close();
}

const storedImage = (page) => page.evaluate((k) => localStorage.getItem(k), SETTINGS_KEY);

// The settings image in localStorage: written at the save points as the native file is, read
// back after a reload; a damaged one repaired (and told) as a damaged file is.
async function settings(o) {
  const change = [...toModes, ['key', 'F3'], ['key', 'ArrowDown'], ['key', 'ArrowDown'], ['key', 'ArrowLeft'],
                  ['key', 'F4'], ['check', 'changed']];
  const after = [...toModes, ['key', 'F3'], ['check', 'reloaded'], ['key', 'F4'], ['check', 'saved-again']];
  const out = path.join(o.out, 'settings');
  fs.mkdirSync(out, { recursive: true });
  const factory = fs.readFileSync(path.join(o.data, 'serv', 'settings'));

  // Changed, saved, the page reloaded: the same as the native program's second run on its file.
  const dir = freshData(o, 'settings');
  runNative(o.sim, dir, nativeScript(change, out));
  const savedFile = fs.readFileSync(path.join(dir, 'data', 'serv', 'settings'));
  expect(!savedFile.equals(factory), 'settings: the steps changed no setting (the test shows nothing)');
  const context = await browser.newContext(tall);
  const page = await openPage(context, '?virtual-clock', 'settings');
  expect(await storedImage(page) === null, 'settings: a fresh browser already had a stored image');
  await runPageSteps(page, change, out, 'settings');
  const stored = await storedImage(page);
  expect(stored !== null && Buffer.from(stored, 'base64').equals(savedFile),
         'settings: localStorage does not hold the file the native program saved');
  runNative(o.sim, dir, nativeScript(after, out));
  await page.waitForLoadState('networkidle');  // nothing of the last load cut short
  await page.reload();
  await page.evaluate(() => window.tavrix.ready);
  await runPageSteps(page, after, out, 'settings after the reload');
  expect(page.warnings.length === 0, `settings: unexpected warnings: ${page.warnings.join(' | ')}`);
  await context.close();

  // Short and out of range: repaired at power-on, the repair told, the repaired image saved.
  const damaged = Buffer.from(factory.subarray(0, 150));
  damaged.fill(0xff, 3, 12);
  const outD = path.join(o.out, 'damaged');
  fs.mkdirSync(outD, { recursive: true });
  const dirD = freshData(o, 'damaged');
  fs.writeFileSync(path.join(dirD, 'data', 'serv', 'settings'), damaged);
  const told = runNative(o.sim, dirD, nativeScript(after, outD));
  expect(told.length >= 2, `damaged: the native program told only: ${told.join(' | ')}`);
  const contextD = await browser.newContext(tall);
  const pageD = await openPage(contextD, '?virtual-clock', 'damaged');
  await pageD.evaluate(([k, v]) => localStorage.setItem(k, v), [SETTINGS_KEY, damaged.toString('base64')]);
  pageD.warnings = [];
  await pageD.reload();
  await pageD.evaluate(() => window.tavrix.ready);
  await runPageSteps(pageD, after, outD, 'damaged');
  expect(JSON.stringify(pageD.warnings) === JSON.stringify(told),
         `damaged: the page warned ${JSON.stringify(pageD.warnings)}, the native program ${JSON.stringify(told)}`);
  const repaired = await storedImage(pageD);
  expect(repaired !== null && Buffer.from(repaired, 'base64').equals(fs.readFileSync(path.join(dirD, 'data', 'serv', 'settings'))),
         'damaged: localStorage does not hold the repaired file the native program saved');
  await contextD.close();

  // An empty stored image starts from the factory settings, as an empty file does, not from
  // all-minimum values (a dark screen) that the next save would keep.
  const outE = path.join(o.out, 'empty');
  fs.mkdirSync(outE, { recursive: true });
  const dirE = freshData(o, 'empty');
  fs.writeFileSync(path.join(dirE, 'data', 'serv', 'settings'), Buffer.alloc(0));
  const toldE = runNative(o.sim, dirE, nativeScript(after, outE));
  expect(JSON.stringify(toldE) === JSON.stringify(['data/serv/settings: empty; starting from the factory settings']),
         `empty: the native program told ${JSON.stringify(toldE)}`);
  const contextE = await browser.newContext(tall);
  const pageE = await openPage(contextE, '?virtual-clock', 'empty');
  await pageE.evaluate((k) => localStorage.setItem(k, ''), SETTINGS_KEY);
  pageE.warnings = [];
  await pageE.reload();
  await pageE.evaluate(() => window.tavrix.ready);
  await runPageSteps(pageE, after, outE, 'empty');
  expect(JSON.stringify(pageE.warnings) === JSON.stringify(toldE),
         `empty: the page warned ${JSON.stringify(pageE.warnings)}, the native program ${JSON.stringify(toldE)}`);
  const keptE = await storedImage(pageE);
  expect(keptE !== null && Buffer.from(keptE, 'base64').equals(factory),
         'empty: localStorage does not hold the factory settings after the save');
  await contextE.close();
}

// A finger on the skin: the same 20-pixel hit test as the mouse, and a held finger holds the key.
async function touch(o) {
  const context = await browser.newContext({ ...tall, hasTouch: true });
  const page = await openPage(context, '?virtual-clock', 'touch');
  const cdp = await context.newCDPSession(page);
  const box = await canvasBox(page);
  const finger = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const state = () => page.evaluate(() => [tavrix.heldKey(), tavrix.keyDown()]);
  const keys = Object.keys(SPOTS);
  // [key, dx, dy, hit]: inside the circle of radius 20 (its edge excluded), and just outside.
  const cases = [
    ['power', 0, 0, true], ['exit', 19, 0, true], ['enter', 0, -19, true], ['left', -19, 0, true],
    ['f4', 14, 14, true], ['enter', 20, 0, false], ['up', 0, 20, false], ['f1', 15, 15, false],
    ['enter', 45, 0, false],  // on the wide Enter key's picture, outside its circle
  ];
  for (const [key, dx, dy, hit] of cases) {
    const [x, y] = pagePoint(box, SPOTS[key][0] + dx, SPOTS[key][1] + dy);
    await finger('touchStart', x, y);
    const [held, down] = await state();
    await finger('touchEnd', x, y);
    const [, up] = await state();
    const want = hit ? keys.indexOf(key) : -1;
    expect(held === want && down && !up,
           `touch: a finger at (${dx}, ${dy}) from ${key}: key ${held}, down ${down}, then ${up} (want key ${want})`);
  }
  // Held for a second on power: the instrument starts, as with the mouse.
  const out = path.join(o.out, 'walk');
  const [x, y] = pagePoint(box, ...SPOTS.power);
  await finger('touchStart', x, y);
  await page.evaluate(() => tavrix.advance(1000));
  await finger('touchEnd', x, y);
  const got = await canvasPixels(page, LCD);
  const bad = differing(got, rawToRgba(fs.readFileSync(path.join(out, 'modes.raw'))), LCD.w, LCD.h);
  expect(bad === 0, `touch: a finger held on power for 1000 ms: ${bad} LCD pixels differ from the Modes list`);
  await context.close();
}

// Where the canvas sits: a viewport too small for it scrolls over all of it (none of it above or
// left of the scroll origin), and at a fractional device pixel ratio every window pixel is still
// a block of whole device pixels, as the screenshot of the LCD shows.
async function placement(o) {
  const small = await browser.newContext({ viewport: { width: 1366, height: 650 }, deviceScaleFactor: 1 });
  const page = await openPage(small, '?virtual-clock', 'small viewport');
  const edges = () => page.evaluate(() => {
    const r = document.getElementById('window').getBoundingClientRect();
    return [r.left, r.top, r.right - innerWidth, r.bottom - innerHeight];
  });
  const scrollAll = (x, y) => page.evaluate(([x, y]) => {
    window.scrollTo(x, y);
    document.body.scrollTo(x, y);
  }, [x, y]);
  await scrollAll(0, 0);
  const [left, top] = await edges();
  expect(left >= 0 && top >= 0, `small viewport: scrolled to the start, the canvas's top left is at (${left}, ${top})`);
  await scrollAll(1e6, 1e6);
  const [, , , below] = await edges();
  expect(below <= 0, `small viewport: scrolled to the end, the canvas's bottom is ${below} px below the viewport`);
  await small.close();

  // Scale 2 at 1.25 device pixels per CSS pixel, in 805 x 1705 device pixels: centred to the
  // CSS pixel, the canvas would sit at (2.5, 32.5).
  const dpr = 1.25;
  const context = await browser.newContext({ viewport: { width: 644, height: 1364 }, deviceScaleFactor: dpr });
  const pageF = await openPage(context, '?virtual-clock', 'fractional ratio');
  await runPageSteps(pageF, toModes, work, 'fractional ratio');
  const box = await canvasBox(pageF);
  const n = Math.round(box.n * dpr);  // device pixels per window pixel
  const [x0, y0] = [box.x * dpr, box.y * dpr];
  const shot = decodePng(await pageF.screenshot());
  const at = [Math.round(x0 + LCD.x * n), Math.round(y0 + LCD.y * n)];
  const lcd = Buffer.alloc(LCD.w * n * LCD.h * n * 4);
  for (let y = 0; y < LCD.h * n; ++y)
    shot.rgba.copy(lcd, y * LCD.w * n * 4, ((at[1] + y) * shot.width + at[0]) * 4, ((at[1] + y) * shot.width + at[0] + LCD.w * n) * 4);
  const want = enlarge(rawToRgba(fs.readFileSync(path.join(o.out, 'walk', 'modes.raw'))), LCD.w, LCD.h, n);
  const bad = differing(lcd, want, LCD.w * n, LCD.h * n);
  expect(n === 2 && Math.abs(x0 - Math.round(x0)) < 0.01 && Math.abs(y0 - Math.round(y0)) < 0.01 && bad === 0,
         `fractional ratio: the canvas at device pixel (${x0}, ${y0}), scale ${n}: ${bad} LCD pixels of the screenshot ` +
         `are not the Modes list in whole ${n} x ${n} blocks`);
  await context.close();
}

// A key held by the mouse or a finger is released when the page loses the input, as PC keys are:
// power pressed in the Modes list and held past the blur does not become a shut-down request.
// The frame after it is the native program's with the press released at the blur's time.
async function inputLost(o) {
  const out = path.join(o.out, 'input-lost');
  fs.mkdirSync(out, { recursive: true });
  const [x, y] = SPOTS.power;
  const native = nativeScript(toModes, out) + `mouse down ${x} ${y}\nwait 300\nmouse up ${x} ${y}\nwait 3000\n` +
                 `lcd ${path.join(out, 'released')}.raw\n`;
  runNative(o.sim, freshData(o, 'input-lost'), native);
  const want = rawToRgba(fs.readFileSync(path.join(out, 'released.raw')));
  // [what takes the input away, the event]
  const cases = [
    ['blur', () => window.dispatchEvent(new Event('blur'))],
    ['a hidden page', () => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }],
  ];
  for (const [label, lose] of cases) {
    for (const by of ['mouse', 'finger']) {
      const context = await browser.newContext({ ...tall, hasTouch: by === 'finger' });
      const page = await openPage(context, '?virtual-clock', `${label}, ${by}`);
      await runPageSteps(page, toModes, out, `${label}, ${by}`);
      const box = await canvasBox(page);
      const [px, py] = pagePoint(box, x, y);
      const cdp = by === 'finger' ? await context.newCDPSession(page) : null;
      if (cdp) await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py, id: 1 }] });
      else await page.mouse.move(px, py), await page.mouse.down();
      await page.evaluate(() => tavrix.advance(300));
      await page.evaluate(lose);
      const down = await page.evaluate(() => tavrix.keyDown());
      await page.evaluate(() => tavrix.advance(3000));
      const bad = differing(await canvasPixels(page, LCD), want, LCD.w, LCD.h);
      expect(!down && bad === 0, `${label} while the ${by} held power: key down ${down}, ${bad} LCD pixels differ ` +
                                 `from the native frame with power released then`);
      if (cdp) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      else await page.mouse.up();
      await context.close();
    }
  }
}

// A ustar archive of [name, bytes] regular files, as the page reads them.
function tarOf(entries) {
  const blocks = [];
  for (const [name, bytes] of entries) {
    const h = Buffer.alloc(512);
    h.write(name, 0, 'latin1');
    h.write('0000644\0', 100, 'latin1');
    h.write('0000000\0', 108, 'latin1');
    h.write('0000000\0', 116, 'latin1');
    h.write(bytes.length.toString(8).padStart(11, '0') + '\0', 124, 'latin1');
    h.write('00000000000\0', 136, 'latin1');
    h[156] = 0x30;
    h.write('ustar\0' + '00', 257, 'latin1');
    h.fill(0x20, 148, 156);
    let sum = 0;
    for (const b of h) sum += b;
    h.write(sum.toString(8).padStart(6, '0') + '\0 ', 148, 'latin1');
    blocks.push(h, bytes, Buffer.alloc((512 - bytes.length % 512) % 512));
  }
  blocks.push(Buffer.alloc(1024));
  return Buffer.concat(blocks);
}

// The files below `dir` as [relative name, bytes].
function filesBelow(dir, prefix = '') {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const name = prefix + e.name;
    if (e.isDirectory()) out.push(...filesBelow(path.join(dir, e.name), name + '/'));
    else out.push([name, fs.readFileSync(path.join(dir, e.name))]);
  }
  return out;
}

// A damaged archive, or one that is no data folder, stops the start with one clear message on
// the page and the console, and does not hang the page.
async function badArchive(o) {
  const good = fs.readFileSync(path.join(o.site, 'data.tar'));
  const withSize = (field) => {
    const b = Buffer.from(good);
    b.fill(0, 124, 136);
    b.write(field, 124, 'latin1');
    return b;
  };
  const data = filesBelow(o.data);
  const badSize = /^The instrument could not start: data\.tar: the header at byte 0 .* has a bad size/;
  const exactly = (line) => new RegExp('^The instrument could not start: ' + line.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&') + '$');
  // [what, the archive, what the page must say]
  const cases = [
    ['a negative size', withSize('-0000001000'), badSize],
    ['a size that is not a number', withSize('zz'), badSize],
    ['a size past the end', withSize('77777777777'), badSize],
    ['no bytes at all', Buffer.alloc(0), exactly('data.tar: empty (it needs serv/ and bmp/)')],
    ['no files', tarOf([]), exactly('data.tar: empty (it needs serv/ and bmp/)')],
    ['no serv/', tarOf(data.filter(([n]) => !n.startsWith('serv/'))),
     exactly('data.tar: no serv/ folder (it needs serv/ and bmp/)')],
    ['a file and a folder of one name', tarOf([['serv', Buffer.from('x')], ...data]),
     exactly('data.tar: serv is both a file and a folder')],
    ['a file and a folder of one name, the folder first', tarOf([['bmp/harrow.cur/x', Buffer.from('x')], ...data]),
     exactly('data.tar: bmp/harrow.cur is both a file and a folder')],
  ];
  for (const [what, archive, said] of cases) {
    const context = await browser.newContext(tall);
    await context.route('**/data.tar', (r) => r.fulfill({ body: archive, contentType: 'application/x-tar' }));
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    await page.goto(url);
    const problem = page.locator('#problem');
    const shown = await problem.waitFor({ state: 'visible', timeout: 20000 }).then(() => problem.textContent(), () => null);
    expect(shown !== null && said.test(shown) && errors.length === 1 && errors[0] === shown,
           `an archive with ${what}: the page said ${JSON.stringify(shown)}, the console ${JSON.stringify(errors)}`);
    await context.close();
  }
}

// On real time: a power key held until the Modes list shows (the long-press timer fired on its
// deadline), then the return analyzer's 100 ms refresh redrawing the LCD by itself.
async function realTime(o) {
  const context = await browser.newContext(tall);
  const page = await openPage(context, '', 'real time');
  const modes = rawToRgba(fs.readFileSync(path.join(o.out, 'walk', 'modes.raw')));
  const lcdEquals = async (want) => differing(await canvasPixels(page, LCD), want, LCD.w, LCD.h) === 0;
  const until = async (what, ok) => {
    for (const end = Date.now() + 20000; Date.now() < end;) if (await ok()) return true;
    return expect(false, `real time: ${what} within 20 s`);
  };
  await page.keyboard.down('p');
  await until('the Modes list after holding power', () => lcdEquals(modes));
  await page.keyboard.up('p');
  for (const k of ['ArrowDown', 'ArrowDown', 'Enter', 'Enter']) await page.keyboard.press(k);
  let frame = await canvasPixels(page, LCD);
  for (let i = 0; i < 3; ++i) {
    const before = frame;
    await until('a new return analyzer frame', async () => !(frame = await canvasPixels(page, LCD)).equals(before));
  }
  await context.close();
}

// ---- the scale, the LCD view, the help ----

// The scale at device pixel ratios 1, 1.5, 2 and 3 on a table of viewports, in both views: on
// the screen every LCD pixel is a block of whole device pixels (the screenshot, device pixels,
// is the LCD enlarged), the canvas is at least as large in CSS pixels as at ratio 1, and at a
// whole ratio it is the largest whole number of CSS pixels per window pixel that fits.
async function scales(o) {
  const modes = rawToRgba(fs.readFileSync(path.join(o.out, 'walk', 'modes.raw')));
  // [view, width, height]
  const viewports = [
    ['window', 1440, 800], ['window', 1000, 1700], ['window', 1920, 1080], ['window', 390, 844],
    ['window', 1024, 768], ['lcd', 1024, 768], ['lcd', 390, 844], ['lcd', 1920, 1080], ['lcd', 200, 300],
  ];
  for (const [view, vw, vh] of viewports) {
    let atOne = null;  // the canvas's CSS size at ratio 1
    for (const dpr of [1, 1.5, 2, 3]) {
      const label = `scale: ${view} view, ${vw} x ${vh} at ratio ${dpr}`;
      const context = await browser.newContext({ viewport: { width: vw, height: vh }, deviceScaleFactor: dpr });
      const page = await openPage(context, view === 'lcd' ? '?virtual-clock&view=lcd' : '?virtual-clock', label);
      await page.keyboard.down('p');
      await page.evaluate(() => tavrix.advance(1000));
      await page.keyboard.up('p');
      const box = await canvasBox(page);
      const scale = await page.evaluate(() => tavrix.scale());
      const [pw, ph] = view === 'lcd' ? [LCD.w, LCD.h] : [W, H];
      const row = view === 'lcd' ? (await page.locator('#keys').boundingBox()).height : 0;
      const whole = (v) => Math.abs(v - Math.round(v)) < 0.02;
      expect(Number.isInteger(scale) && Math.abs(box.width * dpr - pw * scale) < 0.02 &&
             Math.abs(box.height * dpr - ph * scale) < 0.02 && whole(box.x * dpr) && whole(box.y * dpr),
             `${label}: the canvas is ${box.width} x ${box.height} CSS pixels at (${box.x}, ${box.y}), ` +
             `not ${scale} device pixels per window pixel on whole device pixels`);
      if (dpr === 1) atOne = box;
      else expect(box.width >= atOne.width - 0.01, `${label}: the canvas is ${box.width} CSS pixels wide, at ratio 1 ${atOne.width}`);
      if (Number.isInteger(dpr)) {
        const n = scale / dpr, fits = (k) => pw * k <= vw && ph * k <= vh - row;
        expect(Number.isInteger(n) && (fits(n) || n === 1) && !fits(n + 1),
               `${label}: ${n} CSS pixels per window pixel is not the largest whole number that fits`);
      }
      // What the screen shows of the LCD, where it is inside the viewport.
      const lcdAt = view === 'lcd' ? [box.x, box.y] : [box.x + LCD.x * box.n, box.y + LCD.y * box.n];
      const clip = { x: lcdAt[0], y: lcdAt[1], width: LCD.w * box.n, height: LCD.h * box.n };
      if (clip.x + clip.width <= vw && clip.y + clip.height <= vh) {
        const shot = decodePng(await page.screenshot({ clip }));
        const bad = shot.width === LCD.w * scale ? differing(shot.rgba, enlarge(modes, LCD.w, LCD.h, scale), shot.width, shot.height) : -1;
        expect(bad === 0, `${label}: the LCD on the screen (${shot.width} x ${shot.height} device pixels) is not the ` +
                          `Modes list in whole ${scale} x ${scale} blocks (${bad} pixels differ)`);
      }
      await context.close();
    }
  }
  // The laptop: at ratio 2 in 1440 x 800 the window is at least as large as at ratio 1.
  // A resize and a new ratio lay the page out again.
  const context = await browser.newContext({ viewport: { width: 1000, height: 1700 }, deviceScaleFactor: 1 });
  const page = await openPage(context, '?virtual-clock', 'resize');
  const before = await page.evaluate(() => tavrix.scale());
  await page.setViewportSize({ width: 600, height: 900 });
  await page.waitForFunction(() => tavrix.scale() === 1, null, { timeout: 20000 }).catch(() => {});
  const after = await page.evaluate(() => tavrix.scale());
  expect(before === 2 && after === 1, `resize: the scale was ${before} in 1000 x 1700, ${after} in 600 x 900 (want 2, then 1)`);
  await context.close();
}

// The LCD view's buttons, named by the keys their data-key attributes hold.
const BUTTON_KEYS = ['power', 'exit', 'enter', 'left', 'right', 'down', 'up', 'f1', 'f2', 'f3', 'f4'];

// ---- steps of the LCD view, run on both ----
// ['button', by, key, ms]          the button held ms by 'mouse' or 'finger' (0: pressed and released)
// ['slide', by, key, ms, ms2]      held ms, then the pointer leaves the button, ms2 more
// ['pc', pcKey]                    a PC key pressed and released
// ['toggle']                       the view button clicked (native: nothing)
// ['wait', ms], ['check', name]
function nativeLcdScript(steps, outDir) {
  const lines = [];
  for (const [kind, a, b, c, d] of steps) {
    if (kind === 'button') lines.push(c ? `hold ${b} ${c}` : `tap ${b}`);
    else if (kind === 'slide') lines.push(`hold ${b} ${c}`, `wait ${d}`);
    else if (kind === 'pc') lines.push(`tap ${PC_KEYS[a]}`);
    else if (kind === 'wait') lines.push(`wait ${a}`);
    else if (kind === 'check') lines.push(`lcd ${path.join(outDir, a)}.raw`);
  }
  return lines.join('\n') + '\n';
}

async function runLcdSteps(page, cdp, steps, outDir, label) {
  const centre = async (k) => {
    const b = await page.locator(`#keys button[data-key="${BUTTON_KEYS.indexOf(k)}"]`).boundingBox();
    return [b.x + b.width / 2, b.y + b.height / 2];
  };
  const finger = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const advance = (ms) => page.evaluate((ms) => tavrix.advance(ms), ms);
  for (const [kind, a, b, c, d] of steps) {
    if (kind === 'button' || kind === 'slide') {
      const [x, y] = await centre(b);
      if (a === 'mouse') await page.mouse.move(x, y), await page.mouse.down();
      else await finger('touchStart', x, y);
      const down = await page.evaluate(() => tavrix.keyDown());
      expect(down, `${label}: the ${a} on the ${b} button did not press it`);
      if (c) await advance(c);
      if (kind === 'slide') {
        // Off the button, above the row of keys, still pressed.
        if (a === 'mouse') await page.mouse.move(x, y - 200);
        else await finger('touchMove', x, y - 200);
        expect(!(await page.evaluate(() => tavrix.keyDown())), `${label}: the ${a} left the ${b} button, which stayed held`);
        await advance(d);
      }
      if (a === 'mouse') await page.mouse.up();
      else await finger('touchEnd', x, y);
    } else if (kind === 'pc') {
      await page.keyboard.press(a);
    } else if (kind === 'toggle') {
      await page.locator('#view-button').click();
    } else if (kind === 'wait') {
      await advance(a);
    } else if (kind === 'check') {
      const want = rawToRgba(fs.readFileSync(path.join(outDir, `${a}.raw`)));
      const bad = differing(await canvasPixels(page, LCD), want, LCD.w, LCD.h);
      if (!expect(bad === 0, `${label}: ${a}: ${bad} LCD pixels differ from the headless program's`))
        await page.screenshot({ path: path.join(outDir, `${a}.page.png`) });
    }
  }
}

// The LCD view: its buttons by mouse and finger (press, long press, repeat, release on leaving
// the button), the PC keys, and the switch between the views keeping the instrument's state;
// every frame the headless program's.
async function lcdView(o) {
  const steps = [
    ['button', 'mouse', 'power', 1000], ['check', 'modes'],
    ['button', 'finger', 'down', 0], ['button', 'mouse', 'down', 0], ['button', 'finger', 'enter', 0],
    ['check', 'sa-chooser'], ['button', 'mouse', 'enter', 0], ['wait', 1000], ['check', 'rtn'],
    ['button', 'finger', 'up', 1500], ['check', 'held-up-finger'],
    ['button', 'mouse', 'down', 1500], ['check', 'held-down-mouse'],
    ['slide', 'mouse', 'up', 900, 1000], ['check', 'slid-mouse'],
    ['slide', 'finger', 'down', 900, 1000], ['check', 'slid-finger'],
    ['toggle'], ['check', 'toggled'], ['pc', 'ArrowUp'], ['wait', 300], ['check', 'window-view'],
    ['toggle'], ['pc', 'Escape'], ['button', 'finger', 'exit', 0], ['button', 'mouse', 'f2', 0], ['check', 'settings'],
  ];
  const out = path.join(o.out, 'lcd-view');
  fs.mkdirSync(out, { recursive: true });
  runNative(o.sim, freshData(o, 'lcd-view'), nativeLcdScript(steps, out));
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true });
  const page = await openPage(context, '?virtual-clock&view=lcd', 'lcd view');
  const cdp = await context.newCDPSession(page);
  const [w, h] = await page.evaluate(() => [document.getElementById('window').width, document.getElementById('window').height]);
  expect(w === LCD.w && h === LCD.h && await page.locator('#keys').isVisible() &&
         await page.locator('#keys button[data-key]').count() === 11, `lcd view: the canvas is ${w} x ${h}, or the row of 11 keys is missing`);
  const search = () => page.evaluate(() => location.search);
  await runLcdSteps(page, cdp, steps.slice(0, steps.findIndex(([k]) => k === 'toggle')), out, 'lcd view');
  await page.locator('#view-button').click();
  const inWindow = [await search(), await page.locator('#keys').isVisible(), await page.evaluate(() => tavrix.view())];
  await page.locator('#view-button').click();
  const back = [await search(), await page.evaluate(() => tavrix.view())];
  expect(JSON.stringify(inWindow) === JSON.stringify(['?virtual-clock', false, 'window']) &&
         JSON.stringify(back) === JSON.stringify(['?virtual-clock&view=lcd', 'lcd']),
         `lcd view: switching gave ${JSON.stringify(inWindow)}, then ${JSON.stringify(back)}`);
  await runLcdSteps(page, cdp, steps.slice(steps.findIndex(([k]) => k === 'toggle')), out, 'lcd view');
  expect(page.warnings.length === 0, `lcd view: unexpected warnings: ${page.warnings.join(' | ')}`);
  await context.close();
}

// The help: shown on a first visit only, opened by its button and the ? key, closed by its
// button and by Escape (which then is no Exit key); opened from a file the page says in one
// line how to serve it.
async function help(o) {
  const context = await browser.newContext(tall);
  const page = await openPage(context, '?virtual-clock', 'help', { firstVisit: true });
  const panel = page.locator('#help');
  const shown = () => panel.isVisible();
  const first = await shown();
  await page.locator('#help-close').click();
  const closed = !(await shown());
  await page.waitForLoadState('networkidle');  // nothing of the last load cut short
  await page.reload();
  await page.evaluate(() => window.tavrix.ready);
  const again = await shown();
  expect(first && closed && !again, `help: shown on the first visit ${first}, closed by its button ${closed}, ` +
                                    `shown again at the next visit ${again}`);
  await runPageSteps(page, [...toModes, ['key', 'F2'], ['check', 'settings']], path.join(o.out, 'walk'), 'help');
  await page.keyboard.press('?');
  const byKey = await shown();
  await page.keyboard.press('Escape');
  const byEscape = !(await shown());
  await page.locator('#help-button').click();
  const byButton = await shown();
  await page.keyboard.press('?');
  const closedByKey = !(await shown());
  expect(byKey && byEscape && byButton && closedByKey,
         `help: ? opened it ${byKey}, Escape closed it ${byEscape}, its button opened it ${byButton}, ? closed it ${closedByKey}`);
  // Escape closing the help was no Exit: the Settings list is still shown.
  await runPageSteps(page, [['check', 'settings']], path.join(o.out, 'walk'), 'help after Escape');
  const text = await panel.textContent();
  for (const words of ['hold its power key for a second', 'F12', 'Esc', 'F1'])
    expect(text.includes(words), `help: the help does not say "${words}"`);
  await context.close();

  const fromFile = await browser.newContext(tall);
  const filePage = await fromFile.newPage();
  await filePage.goto(pathToFileURL(path.join(o.site, 'index.html')).href);
  const problem = filePage.locator('#problem');
  const said = await problem.waitFor({ state: 'visible', timeout: 20000 }).then(() => problem.textContent(), () => null);
  expect(said === 'This page must be served, not opened as a file: run tools/web.sh (or any web server on this ' +
                  'folder) and open the address it prints.', `from a file: the page said ${JSON.stringify(said)}`);
  await fromFile.close();
}

// ---- offline ----

// After one visit the page starts with no network: the service worker has cached every file
// the page loads, the reload shows the instrument with the settings stored in the browser (the
// frames of the settings test's reload), and the browser finds the site installable.
async function offline(o) {
  const out = path.join(o.out, 'settings');  // the native frames of settings()
  const change = [...toModes, ['key', 'F3'], ['key', 'ArrowDown'], ['key', 'ArrowDown'], ['key', 'ArrowLeft'],
                  ['key', 'F4'], ['check', 'changed']];
  const after = [...toModes, ['key', 'F3'], ['check', 'reloaded']];
  const context = await browser.newContext(tall);
  const page = await openPage(context, '?virtual-clock', 'offline');
  const cached = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const names = await caches.keys();
    return [reg.active.scriptURL, names];
  });
  const worker = fs.readFileSync(path.join(o.site, 'sw.js'), 'utf8');
  const version = (worker.match(/const VERSION = '([0-9a-f]{16})'/) || [])[1];
  expect(version && JSON.stringify(cached[1]) === JSON.stringify([`tavrix-sim-${version}`]),
         `offline: the caches are ${JSON.stringify(cached[1])}, not the one of version ${version}`);
  await runPageSteps(page, change, out, 'offline, online');
  // The pointer's cursor may still be on its way; a reload would cut it short (a failed request).
  await page.waitForLoadState('networkidle');
  await context.setOffline(true);
  const fromWorker = [];
  page.on('response', (r) => fromWorker.push(r.fromServiceWorker()));
  await page.reload();
  await page.evaluate(() => window.tavrix.ready);
  await runPageSteps(page, after, out, 'offline, the reload');
  expect(fromWorker.length >= 4 && fromWorker.every((f) => f),
         `offline: of ${fromWorker.length} responses after the reload, not all came from the service worker`);
  // ?view=lcd is the same page, from the cache too (after the pointer's cursor has come, which
  // the navigation would cut short).
  await page.waitForLoadState('networkidle');
  await page.goto(url + '?virtual-clock&view=lcd');
  await page.evaluate(() => window.tavrix.ready);
  expect(await page.evaluate(() => tavrix.view()) === 'lcd', 'offline: ?view=lcd did not start in the LCD view');
  // A bundled scenario from the cache too: the scenario program, the list and the data.
  await page.waitForLoadState('networkidle');
  await page.goto(url + '?virtual-clock&scenario=tdr-open');
  await page.evaluate(() => window.tavrix.ready);
  const offlineTasks = await page.locator('#scenario-tasks li').count();
  expect(await page.locator('#scenario').isVisible() && offlineTasks > 0,
         `offline: ?scenario=tdr-open shows no panel with tasks (${offlineTasks} tasks)`);
  await page.waitForLoadState('networkidle');
  await page.goto(url + '?virtual-clock&view=lcd');
  await page.evaluate(() => window.tavrix.ready);
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  const errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
    .map((e) => e.errorId).filter((e) => e !== 'in-incognito');
  expect(manifest.errors.length === 0 && errors.length === 0,
         `offline: the manifest has errors ${JSON.stringify(manifest.errors)}, installability ${JSON.stringify(errors)}`);
  expect(page.warnings.length === 0, `offline: unexpected warnings: ${page.warnings.join(' | ')}`);
  await context.close();
  if (o['site-writable'] === 'yes') await update(o);
}

// The worker's version: the hash of its files' names and contents, as the build writes it.
function siteVersion(site, files) {
  const sha = (b) => crypto.createHash('sha256').update(b).digest('hex');
  const listing = files.map((f) => `${f} ${sha(fs.readFileSync(path.join(site, f === './' ? 'index.html' : f)))}\n`).join('');
  return sha(listing).slice(0, 16);
}

function workerFiles(site) {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  return [worker, (worker.match(/const VERSION = '([0-9a-f]+)'/) || [])[1],
          JSON.parse((worker.match(/const FILES = (\[.*\]);/) || [, '[]'])[1].replace(/'/g, '"'))];
}

// A site that changes replaces the cached one: the page changed and the worker rewritten with
// the new version (as the build does), the next visits bring the new page and leave only the
// new cache. On a copy of the site the test may change (the unpacked archive).
async function update(o) {
  const [worker, version, files] = workerFiles(o.site);
  expect(files.includes('tavrix.wasm') && files.includes('data.tar') && version === siteVersion(o.site, files),
         `update: the worker's version ${version} is not the hash of its files ${JSON.stringify(files)}`);
  const context = await browser.newContext(tall);
  const page = await openPage(context, '?virtual-clock', 'update');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForLoadState('networkidle');
  const index = path.join(o.site, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>TavrixMini</title>', '<title>TavrixMini updated</title>'));
  // Dated later than the copy served, so that the server's answer to "changed since?" is yes.
  const later = new Date(Date.now() + 60000);
  fs.utimesSync(index, later, later);
  const newVersion = siteVersion(o.site, files);
  fs.writeFileSync(path.join(o.site, 'sw.js'), worker.replace(`'${version}'`, `'${newVersion}'`));
  await page.waitForLoadState('networkidle');  // nothing of the last load cut short
  await page.reload();
  await page.evaluate(() => window.tavrix.ready);
  // The browser looks for a new worker soon after the navigation; it installs and takes over.
  const want = JSON.stringify([`tavrix-sim-${newVersion}`]);
  let caches = null;
  for (const end = Date.now() + 20000; Date.now() < end && caches !== want;)
    caches = JSON.stringify(await page.evaluate(() => caches.keys()));
  await page.waitForLoadState('networkidle');  // nothing of the last load cut short
  await page.reload();
  await page.evaluate(() => window.tavrix.ready);
  const title = await page.title();
  expect(caches === want && title === 'TavrixMini updated',
         `update: after the site changed the caches are ${caches} and the page's title is "${title}"`);
  await context.close();
}

// ---- speed ----

// The CPU time (user + system) of one native run of `script`, us: a figure that other work on
// the machine barely moves, unlike the time on the clock. The native program takes its plain
// paths, the code the page runs, not the processor's vector unit, which the page has not.
function nativeCpuUs(sim, dir, script) {
  const file = path.join(dir, 'speed.script');
  fs.writeFileSync(file, script);
  const r = spawnSync('python3', [fileURLToPath(new URL('child_cpu.py', import.meta.url)), file, sim, '--headless', '--data', 'data'],
                      { cwd: dir, encoding: 'utf8', env: { ...process.env, TAVRIX_VECTOR_UNIT: 'off' } });
  if (r.error) throw r.error;
  if (r.status !== 0) throw new Error(`${sim}: ${r.stderr}`);
  return Number(r.stdout);
}

async function speed(o) {
  const bytes = ['tavrix.wasm', 'tavrix.js', 'page.js', 'scenario.js'].map((f) => fs.statSync(path.join(o.site, f)).size);
  const total = bytes.reduce((a, b) => a + b, 0);
  console.log(`web speed: wasm ${bytes[0]} + JavaScript ${bytes[1] + bytes[2] + bytes[3]} = ${total} bytes (limit 300000)`);
  // The scenario program, loaded only when a scenario is asked for: told, not held to the budget.
  const scenarioBytes = ['tavrix-scenario.wasm', 'tavrix-scenario.js'].map((f) => fs.statSync(path.join(o.site, f)).size);
  console.log(`web speed: the scenario program: wasm ${scenarioBytes[0]} + JavaScript ${scenarioBytes[1]} bytes`);
  expect(total < 300000, `the wasm and JavaScript are ${total} bytes, over 300000`);

  // The first frame after navigation, on real time, from a fresh browser context each time: the
  // best of five loads.
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext(tall);
    const page = await openPage(context, '', 'first frame');
    firsts.push(await page.evaluate(() => tavrix.firstFrameMs));
    await context.close();
  }
  const first = Math.min(...firsts);
  console.log(`web speed: first frame ${first.toFixed(0)} ms after navigation (of ${firsts.map((t) => t.toFixed(0)).join(', ')}; limit 300)`);
  expect(first <= 300, `the first frame came ${first.toFixed(0)} ms after navigation, over 300`);

  // The return analyzer's 100 ms event, by CPU time on both sides (the page's main thread's, as
  // the browser counts it), which other work on the machine barely moves: a run of 6,600 events
  // less one of 600, so that what surrounds them cancels out (natively starting the program and
  // reaching the analyzer, in the page the call into it) while the short run adds little of its
  // own unsteadiness. The page first runs 30,000 to warm up (WebAssembly is first run by a quick
  // compiler, the hot functions later by the optimising one, which in the background can take
  // over 10,000 events to be done). The best of a fixed number of
  // rounds on each side, taking turns, so that a busy spell of the machine meets both. The
  // page's time on the clock is told beside it.
  const events = 6000, few = 600, rounds = 10;
  const toRtn = [...toModes, ['key', 'ArrowDown'], ['key', 'ArrowDown'], ['key', 'Enter'], ['key', 'Enter']];
  const dir = freshData(o, 'speed');
  const script = nativeScript(toRtn, dir);
  const context = await browser.newContext(tall);
  const page = await openPage(context, '?virtual-clock', 'speed');
  await runPageSteps(page, toRtn, dir, 'speed');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const threadUs = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value * 1e6;
  const pageCpuUs = async (n) => {
    const before = await threadUs();
    const wall = await page.evaluate((ms) => tavrix.timeAdvance(ms), n * 100);
    return [await threadUs() - before, wall * 1000];
  };
  await pageCpuUs(5 * events);
  let shorter = Infinity, longer = Infinity, pageShorter = Infinity, pageLonger = Infinity;
  let wallUs = Infinity, drawnUs = Infinity;
  for (let round = 0; round < rounds; ++round) {
    shorter = Math.min(shorter, nativeCpuUs(o['sim-fast'], dir, script + `wait ${few * 100}\n`));
    longer = Math.min(longer, nativeCpuUs(o['sim-fast'], dir, script + `wait ${(few + events) * 100}\n`));
    const [cpu1] = await pageCpuUs(few), [cpu2, wall2] = await pageCpuUs(few + events);
    pageShorter = Math.min(pageShorter, cpu1);
    pageLonger = Math.min(pageLonger, cpu2);
    wallUs = Math.min(wallUs, wall2 / (few + events));
    drawnUs = Math.min(drawnUs, await page.evaluate(() => tavrix.timeAdvanceDrawn(20000, 100)) / 200 * 1000);
  }
  await context.close();
  const nativeUs = (longer - shorter) / events, pageUs = (pageLonger - pageShorter) / events;
  const ratio = pageUs / nativeUs;
  console.log(`web speed: return analyzer 100 ms event: browser ${pageUs.toFixed(1)} us, native (plain paths) ${nativeUs.toFixed(1)} us ` +
              `of CPU time (${ratio.toFixed(2)}x, limit 2x; best of ${rounds} rounds of ${few + events} less ${few} ` +
              `events); in the browser by the clock ${wallUs.toFixed(1)} us, with its frame drawn on the canvas ` +
              `${drawnUs.toFixed(1)} us`);
  expect(nativeUs > 0 && pageUs > 0 && ratio <= 2, `the return analyzer's event takes ${ratio.toFixed(2)}x the native time in the browser, over 2x`);
}

// ---- the README's picture ----

async function picture(o) {
  const context = await browser.newContext({ viewport: { width: 560, height: 880 }, deviceScaleFactor: 1 });
  const page = await openPage(context, '?virtual-clock', 'picture');
  await runPageSteps(page, [...toModes, ['key', 'ArrowDown'], ['key', 'ArrowDown'], ['key', 'Enter'], ['key', 'Enter'],
                            ['wait', 1000]], work, 'picture');
  await page.screenshot({ path: o.shot });
  await context.close();
}

// The trainer's guide's picture: the bundled tdr-open opened by its link, two of its three tasks
// done with the keys (the TDR on the amplifier port, the marker stepped to the open end).
async function scenarioPicture(o) {
  const context = await browser.newContext({ viewport: { width: 900, height: 880 }, deviceScaleFactor: 1 });
  const page = await openPage(context, '?virtual-clock&scenario=tdr-open', 'scenario picture');
  await page.waitForFunction(() => document.getElementById('scenario-progress').textContent.includes('of 3'));
  await runPageSteps(page, [...toModes, ['key', 'ArrowDown'], ['key', 'Enter'], ['key', 'Enter'], ['wait', 1000],
                            ['key', 'ArrowRight'], ['wait', 1000]], work, 'scenario picture');
  await page.waitForFunction(() => document.getElementById('scenario-progress').textContent === 'Task 2 of 3 done');
  await page.screenshot({ path: o['shot-scenario'] });
  await context.close();
}

async function waitForServer() {
  for (let i = 0; i < 100; ++i) {
    try {
      if ((await fetch(url)).ok) return;
    } catch (e) {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no server at ${url}`);
}

async function main() {
  const o = options();
  url = o.url.endsWith('/') ? o.url : o.url + '/';
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrix-web-'));
  try {
    await waitForServer();
    browser = await chromium.launch({ executablePath: findChromium(), args: launchArgs });
    if (o.shot) {
      await picture(o);
    } else if (o['shot-scenario']) {
      await scenarioPicture(o);
    } else {
      fs.rmSync(o.out, { recursive: true, force: true });
      await frames(o);
      await settings(o);
      await touch(o);
      await placement(o);
      await inputLost(o);
      await badArchive(o);
      await scales(o);
      await lcdView(o);
      await scenarios({ browser, url, o, expect, openPage, runPageSteps, canvasPixels, differing, rawToRgba, tall, toModes, LCD });
      await help(o);
      await offline(o);
      await realTime(o);
      if (o.speed !== 'no') await speed(o);
    }
  } finally {
    if (browser) await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`web test: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  if (!o.shot) console.log('web test: the page showed every frame the headless program did');
}

main().catch((e) => {
  console.log(`web test: ${e.stack || e}`);
  process.exit(1);
});
