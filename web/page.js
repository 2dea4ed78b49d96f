// The page around the instrument: loads the WebAssembly host and the data files, draws the window
// picture (or, in the LCD view, the LCD alone) on the canvas, turns mouse, touch, the LCD view's
// buttons and the PC keyboard into the instrument's keys, runs its timers on absolute deadlines,
// keeps the settings file in localStorage, shows the help and the scenario panel (scenario.js), and
// has the site kept for offline use.
'use strict';
(() => {
  const SETTINGS_KEY = 'tavrix-sim.settings';  // the 200-byte settings image, base64
  const SETTINGS_FILE = '/data/serv/settings';
  const LCD = {x: 83, y: 149, w: 232, h: 174};
  // The window's PC keyboard map: the DOM key value and the instrument key it stands for.
  const PC_KEYS = {
    p: 0, P: 0,                            // power
    Escape: 1, Backspace: 1,               // Exit
    Enter: 2,                              // Enter (also the keypad's)
    ArrowLeft: 3, ArrowRight: 4, ArrowDown: 5, ArrowUp: 6,
    F1: 7, F2: 8, F3: 9, F4: 10,
  };
  const HAND = 'url("data/bmp/harrow.cur"), pointer';
  const HELP_SEEN_KEY = 'tavrix-sim.help-seen';  // set once the help has been shown

  // ?virtual-clock: time moves only when tavrix.advance() says so (for tests, which compare
  // frames with the headless program's on the same virtual times).
  const virtualClock = new URLSearchParams(location.search).has('virtual-clock');
  // ?view=lcd: the LCD alone, with the keys as buttons under it.
  let view = new URLSearchParams(location.search).get('view') === 'lcd' ? 'lcd' : 'window';
  // ?scenario=NAME: the bundled data/scenarios/NAME.toml, loaded at the start.
  const scenarioAtStart = new URLSearchParams(location.search).get('scenario');
  const canvas = document.getElementById('window');
  const ctx = canvas.getContext('2d', {alpha: false});
  // The canvas holds what it shows (the window, or the LCD) one pixel per window pixel; the
  // browser shows each canvas pixel as a block of scale x scale device pixels
  // (image-rendering: pixelated).
  const keyRow = document.getElementById('keys');
  let M = null;             // the WebAssembly module
  let W = 0, H = 0;         // the window picture's size
  let image = null;         // an ImageData over the module's RGBA picture
  let lcdImage = null;      // and one over its copy of the LCD
  let lcdNewer = false;     // lcdImage holds a newer LCD than image (the host's rule)
  let t0 = 0;               // performance.now() at the instrument's time 0
  let virtualNow = 0;
  let wake = 0;             // the pending setTimeout
  let scale = 1;            // device pixels per window pixel, a whole number
  let mouseDown = false;
  let finger = null;        // the identifier of the touch that holds a key
  let pressedAt = [0, 0];   // the client point of the mouse or finger press that holds a key
  const pcKeysDown = new Map();  // KeyboardEvent.code -> instrument key
  const buttonsDown = new Map(); // PointerEvent.pointerId -> the LCD view's button it holds
  // The instrument's program has no scenario functions; the scenario program (tavrix-scenario.js)
  // has. Until it is loaded, every call that moves the instrument is kept here, so that the
  // scenario program, given them again, is the instrument exactly as it was (the instrument
  // follows only its calls), and a scenario opened later finds it as it is.
  let journal = [];
  let dataFiles = null;     // the data archive's files, for the scenario program
  let startSettings = null; // the settings image the instrument started with
  let switching = null;     // the scenario program on its way
  let replaying = false;    // the calls given again: their file problems were told already
  let panel = null;         // the scenario panel

  // Opened from a file, the browser fetches nothing: the page says how to serve it instead.
  const fromFile = location.protocol === 'file:';
  // The data folder in one archive (data/ beside the page holds the same files), fetched while the
  // scripts start.
  const dataArchive = fromFile ? null : fetch('data.tar').then((r) => {
    if (!r.ok) throw new Error(`data.tar: ${r.status} ${r.statusText}`);
    return r.arrayBuffer();
  });

  const hook = window.tavrix = {
    firstFrameMs: null,     // performance.now() when the first frame was on the screen
    warnings: [],           // the file problems told so far
  };

  function now() { return virtualClock ? virtualNow : performance.now() - t0; }

  // The calls that move the instrument, kept in the journal: 0 the clock to a, 1 the pointer
  // (a down, at b, c), 2 a key (a down, key b).
  function call(kind, a, b, c) {
    if (journal) journal.push(kind, a, b, c);
    give(M, kind, a, b, c);
  }
  function give(m, kind, a, b, c) {
    if (kind === 0) m._web_advance_to(a);
    else if (kind === 1) m._web_pointer(a, b, c);
    else m._web_key(a, b);
  }
  function advanceTo(t) { call(0, t, 0, 0); }

  function fail(text) {
    const p = document.getElementById('problem');
    p.textContent = text;
    p.hidden = false;
    console.error(text);
  }

  function fileProblem(line) {
    if (replaying) return;
    hook.warnings.push(line);
    console.warn('tavrix-sim: ' + line);
  }

  // The part of the window that the canvas shows: all of it, or the LCD in the LCD view.
  function shown() { return view === 'lcd' ? LCD : {x: 0, y: 0, w: W, h: H}; }

  // The window's rectangle (x, y, w, h) from the module's pictures onto the canvas; the part
  // outside what the canvas shows is left out.
  function blit(x, y, w, h) {
    const s = shown();
    const x0 = Math.max(x, s.x), y0 = Math.max(y, s.y);
    const x1 = Math.min(x + w, s.x + s.w), y1 = Math.min(y + h, s.y + s.h);
    if (x1 <= x0 || y1 <= y0) return;
    ctx.putImageData(image, -s.x, -s.y, x0, y0, x1 - x0, y1 - y0);
    if (lcdNewer) ctx.putImageData(lcdImage, LCD.x - s.x, LCD.y - s.y);
  }

  // The changed part of the window picture, straight from WebAssembly memory: the LCD alone
  // when only it changed (the usual case), else the window's rectangle that did.
  function draw() {
    const at = M._web_frame() >> 2;
    const [x, y, w, h] = M.HEAP32.subarray(at, at + 4);
    if (w === 0) return;
    if (!image || image.data.buffer !== M.HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, M._web_rgba(), W * H * 4), W, H);
      lcdImage = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, M._web_lcd_rgba(), LCD.w * LCD.h * 4),
                               LCD.w, LCD.h);
    }
    if (x === LCD.x && y === LCD.y && w === LCD.w && h === LCD.h) {
      lcdNewer = true;
      ctx.putImageData(lcdImage, LCD.x - shown().x, LCD.y - shown().y);
    } else {
      lcdNewer = false;  // the window's picture caught up with the LCD
      blit(x, y, w, h);
    }
  }

  // The whole window as it is now, one pixel per window pixel, on a new canvas.
  function windowCanvas() {
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    const c2 = c.getContext('2d', {alpha: false});
    c2.putImageData(image, 0, 0);
    if (lcdNewer) c2.putImageData(lcdImage, LCD.x, LCD.y);
    return c;
  }

  // After a save point the settings file goes into localStorage.
  function keepSettings() {
    if (!M._web_settings_changed()) return;
    let bytes;
    try {
      bytes = M.FS.readFile(SETTINGS_FILE);
    } catch (e) {
      return;  // no file: nothing to keep
    }
    try {
      localStorage.setItem(SETTINGS_KEY, btoa(String.fromCharCode(...bytes)));
    } catch (e) {
      fileProblem(`cannot keep ${SETTINGS_FILE} in the browser's storage (${e.name}); it lasts until the page closes`);
    }
  }

  // The next timer expiry that changes something, on its absolute deadline; expiries that
  // change nothing are delivered with the next wake-up.
  function schedule() {
    clearTimeout(wake);
    wake = 0;
    if (virtualClock) return;
    const due = M._web_next_deadline();
    if (due >= 0) wake = setTimeout(onWake, Math.max(0, Math.ceil(due - now())));
  }

  function onWake() {
    advanceTo(now());
    after(M._web_key_down() !== 0);
  }

  // What follows every event: the frame, a save point's file, the next wake-up.
  function after(mayHaveSaved) {
    draw();
    if (mayHaveSaved) keepSettings();
    if (panel) panel.update();
    schedule();
  }

  // The window pixel under a point of the page (rounding down, also left of or above it).
  function windowPixel(clientX, clientY) {
    const r = canvas.getBoundingClientRect(), s = shown();
    return [s.x + Math.floor((clientX - r.left) * s.w / r.width), s.y + Math.floor((clientY - r.top) * s.h / r.height)];
  }

  function pointer(down, clientX, clientY) {
    if (down) pressedAt = [clientX, clientY];
    advanceTo(now());
    const [x, y] = windowPixel(clientX, clientY);
    call(1, down ? 1 : 0, x, y);
    after(true);
  }

  function key(down, k) {
    advanceTo(now());
    call(2, down ? 1 : 0, k);
    after(true);
  }

  // Named by the local time to the millisecond, as the window names its pictures; a stamp is
  // never used twice nor older than the last, so the downloads sort in the order they were taken.
  let lastStampMs = 0;
  function download(blob, what) {
    const ms = Math.max(Date.now(), lastStampMs + 1);
    lastStampMs = ms;
    const d = new Date(ms), two = (n) => String(n).padStart(2, '0');
    const stamp = `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
                  `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}-` +
                  String(d.getMilliseconds()).padStart(3, '0');
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = `tavrix-${what}-${stamp}.png`;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // F12: the LCD as a 232 x 174 PNG; Shift+F12: the whole window as shown, at the page's scale.
  function screenshot(wholeWindow) {
    draw();
    const shot = document.createElement('canvas');
    shot.width = wholeWindow ? W * scale : LCD.w;
    shot.height = wholeWindow ? H * scale : LCD.h;
    const c = shot.getContext('2d', {alpha: false});
    c.imageSmoothingEnabled = false;  // pixels repeated, as on the screen
    const whole = windowCanvas();
    if (wholeWindow)
      c.drawImage(whole, 0, 0, W * scale, H * scale);
    else
      c.drawImage(whole, LCD.x, LCD.y, LCD.w, LCD.h, 0, 0, LCD.w, LCD.h);
    shot.toBlob((blob) => download(blob, wholeWindow ? 'window' : 'lcd'), 'image/png');
  }

  // The smallest length, CSS pixels, that is a whole number of device pixels and that the
  // browser's layout holds exactly (it counts in 1/64 CSS pixel): 1 at a ratio of 1, 4 at 1.25.
  function gridStep(dpr) {
    for (let n = 1; n <= 64 * 64; ++n)
      if (Math.abs(n / 64 * dpr - Math.round(n / 64 * dpr)) < 1e-3) return n / 64;
    return 1;
  }

  // The scale, chosen in CSS pixels: N, the largest whole number of CSS pixels per window pixel
  // at which what the canvas shows (the window, or the LCD above the row of keys) fits the
  // viewport, at least 1. Shown, each canvas pixel covers scale = N x devicePixelRatio device
  // pixels a side, rounded up to a whole number: every window pixel is a sharp block of whole
  // device pixels, never smaller than N CSS pixels (a little larger at a fractional ratio: at
  // 1.5, N = 1 gives 2 device pixels). Browser zoom changes the ratio and the viewport, and so
  // the scale. The canvas is centred by margins on the device pixel grid (gridStep), so that at
  // a fractional ratio the blocks still start on whole device pixels; along a side the viewport
  // is too small for, the margin is 0 and the page scrolls.
  function layout() {
    if (!W) return;  // not started
    const dpr = window.devicePixelRatio || 1;
    const s = shown();
    const rowHeight = view === 'lcd' ? keyRow.offsetHeight : 0;
    // The scenario panel beside the picture, when the picture fits beside it at N = 1; else
    // under it, where the page scrolls to it.
    const side = document.getElementById('scenario');
    const beside = !side.hidden && innerWidth - side.offsetWidth - 12 >= s.w;
    side.classList.toggle('under', !side.hidden && !beside);
    const under = !side.hidden && !beside;
    const roomW = innerWidth - (beside ? side.offsetWidth + 12 : 0), roomH = innerHeight - rowHeight;  // CSS pixels
    const n = Math.max(1, Math.floor(Math.min(roomW / s.w, roomH / s.h)));
    const newScale = Math.max(1, Math.ceil(n * dpr - 1e-6));
    const step = gridStep(dpr);
    const across = roomW * dpr, down = roomH * dpr;  // device pixels
    const margin = (room, size) => Math.max(0, Math.floor((room - size) / 2 / (step * dpr))) * step;
    scale = newScale;
    if (canvas.width !== s.w || canvas.height !== s.h) {
      canvas.width = s.w;   // also clears it
      canvas.height = s.h;
      if (image) blit(0, 0, W, H);
    }
    canvas.style.width = `${s.w * scale / dpr}px`;
    canvas.style.height = `${s.h * scale / dpr}px`;
    canvas.style.marginLeft = `${margin(across, s.w * scale)}px`;
    canvas.style.marginTop = `${margin(down, s.h * scale)}px`;
    document.body.style.overflow = under || s.w * scale > Math.round(across) || s.h * scale > Math.round(down) ? 'auto' : '';
    // A new device pixel ratio (browser zoom, another screen) lays out again.
    if (dprQuery) dprQuery.removeEventListener('change', layout);
    dprQuery = matchMedia(`(resolution: ${dpr}dppx)`);
    dprQuery.addEventListener('change', layout);
  }
  let dprQuery = null;

  // A key held by the mouse button, a finger or the PC keyboard when the page loses the input
  // (another window, a hidden tab, a gesture the browser took over) is released, as the desktop
  // window's keys are: otherwise it would stay held, and a held power key would ask to shut down.
  function releaseAll() {
    if (mouseDown || finger !== null) {
      mouseDown = false;
      finger = null;
      pointer(false, ...pressedAt);
    }
    for (const [code, k] of pcKeysDown) {
      pcKeysDown.delete(code);
      key(false, k);
    }
    for (const id of buttonsDown.keys()) buttonUp(id);
  }

  // ---- the LCD view ----

  // The window or the LCD view, without a reload (the instrument goes on as it was); the
  // address gets or loses ?view=lcd, so that a reload or a bookmark keeps the view.
  function showView(v) {
    view = v;
    keyRow.hidden = v !== 'lcd';
    document.body.classList.toggle('lcd', v === 'lcd');
    // The page's own buttons: over the window's top right corner, or at the end of the row of
    // keys, where they cover nothing of the LCD.
    const bar = document.getElementById('bar');
    if (v === 'lcd') keyRow.appendChild(bar);
    else document.body.insertBefore(bar, keyRow);
    const button = document.getElementById('view-button');
    button.textContent = v === 'lcd' ? 'Window view' : 'LCD view';
    button.title = v === 'lcd' ? 'Show the whole instrument' : 'Show only the LCD, with the keys as buttons under it';
  }

  function setView(v) {
    showView(v);
    const params = new URLSearchParams(location.search);
    if (v === 'lcd') params.set('view', 'lcd');
    else params.delete('view');
    const query = params.toString().replace(/=(&|$)/g, '$1');  // ?virtual-clock, not ?virtual-clock=
    history.replaceState(history.state, '', location.pathname + (query ? '?' + query : '') + location.hash);
    if (M) layout();
  }

  // A button of the LCD view held by a mouse button or a finger holds its key until the pointer
  // lifts, is cancelled or leaves the button; the instrument's long press and repeat follow as
  // for any held key.
  function buttonDown(e) {
    const b = e.currentTarget;
    e.preventDefault();
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    if ([...buttonsDown.values()].includes(b)) return;  // one pointer holds a button at a time
    // A touch captures its pointer to the button it started on; without the capture the button
    // hears the finger leave it.
    if (b.hasPointerCapture(e.pointerId)) b.releasePointerCapture(e.pointerId);
    buttonsDown.set(e.pointerId, b);
    b.classList.add('down');
    key(true, Number(b.dataset.key));
  }

  function buttonUp(id) {
    const b = buttonsDown.get(id);
    if (!b) return;
    buttonsDown.delete(id);
    b.classList.remove('down');
    key(false, Number(b.dataset.key));
  }

  function listenButtons() {
    for (const b of keyRow.querySelectorAll('button[data-key]')) {
      b.addEventListener('pointerdown', buttonDown);
      for (const type of ['pointerup', 'pointercancel', 'pointerleave'])
        b.addEventListener(type, (e) => buttonUp(e.pointerId));
    }
    // A long press is a held key, not the browser's menu.
    keyRow.addEventListener('contextmenu', (e) => e.preventDefault());
    const viewButton = document.getElementById('view-button');
    viewButton.addEventListener('click', () => {
      setView(view === 'lcd' ? 'window' : 'lcd');
      viewButton.blur();  // the PC keys stay the instrument's
    });
  }

  // ---- the help ----

  const help = document.getElementById('help');
  function showHelp(on) {
    help.hidden = !on;
    if (on) {
      try {
        localStorage.setItem(HELP_SEEN_KEY, '1');
      } catch (e) {
        // no storage: the help comes again at the next visit
      }
    }
  }

  function listenHelp() {
    const helpButton = document.getElementById('help-button');
    helpButton.addEventListener('click', () => {
      showHelp(help.hidden);
      helpButton.blur();
    });
    document.getElementById('help-close').addEventListener('click', () => showHelp(false));
  }

  // The help on a first visit: when no flag says it was shown in this browser.
  function firstVisitHelp() {
    let seen = null;
    try {
      seen = localStorage.getItem(HELP_SEEN_KEY);
    } catch (e) {
      // no storage: shown, as on a first visit
    }
    if (seen === null) showHelp(true);
  }

  function listen() {
    canvas.addEventListener('mousedown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      mouseDown = true;
      pointer(true, e.clientX, e.clientY);
    });
    // A release anywhere ends the press, also outside the canvas.
    window.addEventListener('mouseup', (e) => {
      if (e.button !== 0 || !mouseDown) return;
      mouseDown = false;
      pointer(false, e.clientX, e.clientY);
    });
    canvas.addEventListener('mousemove', (e) => {
      const [x, y] = windowPixel(e.clientX, e.clientY);
      canvas.style.cursor = M._web_hit_test(x, y) >= 0 ? HAND : '';
    });
    // One finger at a time holds a key, as the mouse button does; the hit test is the same.
    canvas.addEventListener('touchstart', (e) => {
      e.preventDefault();
      if (finger !== null) return;
      const t = e.changedTouches[0];
      finger = t.identifier;
      pointer(true, t.clientX, t.clientY);
    }, {passive: false});
    const lift = (e) => {
      for (const t of e.changedTouches) {
        if (t.identifier !== finger) continue;
        e.preventDefault();
        finger = null;
        pointer(false, t.clientX, t.clientY);
      }
    };
    canvas.addEventListener('touchend', lift, {passive: false});
    canvas.addEventListener('touchcancel', lift, {passive: false});
    // A PC key held down is one press until it is released: the instrument repeats by itself.
    // Keys with Ctrl, Alt or Meta stay the browser's.
    window.addEventListener('keydown', (e) => {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      // Escape closes the help before it is the Exit key; ? opens and closes it.
      if (e.key === 'Escape' && !help.hidden) {
        e.preventDefault();
        showHelp(false);
        return;
      }
      if (e.key === '?') {
        e.preventDefault();
        if (!e.repeat) showHelp(help.hidden);
        return;
      }
      const k = PC_KEYS[e.key];
      if (e.key === 'F12') {
        e.preventDefault();
        if (!e.repeat) screenshot(e.shiftKey);
        return;
      }
      if (k === undefined) return;
      e.preventDefault();
      if (e.repeat || pcKeysDown.has(e.code)) return;
      pcKeysDown.set(e.code, k);
      key(true, k);
    });
    window.addEventListener('keyup', (e) => {
      const k = pcKeysDown.get(e.code);
      if (k === undefined) return;
      e.preventDefault();
      pcKeysDown.delete(e.code);
      key(false, k);
    });
    window.addEventListener('blur', releaseAll);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) releaseAll();
    });
    canvas.addEventListener('pointercancel', releaseAll);
    window.addEventListener('resize', layout);
    listenButtons();
  }

  // The settings image kept in localStorage, or null. Read while the module and the data are on
  // their way: the first use of the storage can take the browser a while.
  function storedSettings() {
    let stored = null;
    try {
      stored = localStorage.getItem(SETTINGS_KEY);
    } catch (e) {
      fileProblem(`the browser's storage cannot be read (${e.name}); the served settings are used`);
    }
    if (stored === null) return null;
    try {
      return Uint8Array.from(atob(stored), (c) => c.charCodeAt(0));
    } catch (e) {
      fileProblem(`the stored settings are not base64; the served settings are used`);
      return null;
    }
  }

  // What an archive must hold to be a data folder, as the desktop program asks of one: no name
  // that is both a file and a folder, and the folders serv/ and bmp/. Throws with the problem.
  function checkData(files) {
    if (files.length === 0) throw new Error('data.tar: empty (it needs serv/ and bmp/)');
    const names = new Set(files.map(([name]) => name)), folders = new Set();
    for (const [name] of files) {
      const parts = name.split('/');
      for (let i = 1; i < parts.length; ++i) {
        const folder = parts.slice(0, i).join('/');
        if (names.has(folder)) throw new Error(`data.tar: ${folder} is both a file and a folder`);
        folders.add(folder);
      }
    }
    for (const folder of ['serv', 'bmp'])
      if (!folders.has(folder)) throw new Error(`data.tar: no ${folder}/ folder (it needs serv/ and bmp/)`);
  }

  // Every data file into the in-memory file system of program m (with own, the files keep the
  // archive's bytes rather than copies), and the stored settings over the served ones.
  function writeData(m, files, stored, own) {
    checkData(files);
    const made = new Set();
    for (const [name, bytes] of files) {
      const path = '/data/' + name;
      let dir = '';
      for (const part of path.split('/').slice(1, -1)) {
        dir += '/' + part;
        if (!made.has(dir)) {
          made.add(dir);
          if (!m.FS.analyzePath(dir).exists) m.FS.mkdir(dir);
        }
      }
      m.FS.writeFile(path, bytes, own ? {canOwn: true} : {});
    }
    if (stored !== null) m.FS.writeFile(SETTINGS_FILE, stored);
  }

  // The files of a ustar archive: [name, bytes] of each regular file. A header whose size is not
  // an octal number or runs past the end stops the start with what and where.
  function untar(buffer) {
    const bytes = new Uint8Array(buffer), files = [];
    const text = (at, n) => {
      let s = '';
      for (let i = at; i < at + n && bytes[i]; ++i) s += String.fromCharCode(bytes[i]);
      return s;
    };
    for (let at = 0; at + 512 <= bytes.length;) {
      // POSIX headers may carry a name prefix; the archive's extended headers are skipped.
      const name = text(at, 100), prefix = text(at + 257, 6) === 'ustar' ? text(at + 345, 155) : '';
      if (!name) break;  // the zero blocks at the end
      const sizeField = text(at + 124, 12).trim();
      const size = /^[0-7]+$/.test(sizeField) ? parseInt(sizeField, 8) : NaN;
      if (!(size <= bytes.length - at - 512))
        throw new Error(`data.tar: the header at byte ${at} (${name}) has a bad size "${sizeField}"`);
      const type = bytes[at + 156];
      // Names as paths below data/: "./serv//settings" is serv/settings.
      const path = ((prefix ? prefix + '/' : '') + name).split('/').filter((p) => p !== '' && p !== '.').join('/');
      if (type === 0 || type === 0x30) files.push([path, bytes.subarray(at + 512, at + 512 + size)]);
      at += 512 + Math.ceil(size / 512) * 512;
    }
    return files;
  }

  // Hooks for the browser test: a virtual clock and the instrument's pointer state.
  function testHooks() {
    const mustBeVirtual = () => {
      if (!virtualClock) throw new Error('the page runs on real time; load it with ?virtual-clock');
    };
    hook.advanceTo = (ms) => {
      mustBeVirtual();
      virtualNow = Math.max(virtualNow, ms);
      advanceTo(virtualNow);
      after(M._web_key_down() !== 0);
    };
    hook.advance = (ms) => hook.advanceTo(virtualNow + ms);
    hook.now = () => M._web_now();
    hook.heldKey = () => M._web_held_key();
    hook.keyDown = () => M._web_key_down() !== 0;
    hook.scale = () => scale;
    hook.view = () => view;
    // The time that advancing the virtual clock by ms takes, in ms, the frame drawn once after.
    hook.timeAdvance = (ms) => {
      mustBeVirtual();
      const start = performance.now();
      virtualNow += ms;
      advanceTo(virtualNow);
      const took = performance.now() - start;
      after(false);
      return took;
    };
    // The same in steps of `step` ms, each frame drawn on the canvas as real time would.
    hook.timeAdvanceDrawn = (ms, step) => {
      mustBeVirtual();
      const start = performance.now();
      for (let t = 0; t < ms; t += step) {
        virtualNow += step;
        advanceTo(virtualNow);
        draw();
      }
      return performance.now() - start;
    };
  }

  // After the first visit the site starts from the browser's cache, also with no network; the
  // worker replaces its copy when the site changes. Browsers offer it only to secure pages
  // (https, or http on this machine).
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch((e) => {
      console.warn(`the page cannot be kept for offline use: ${e && e.message ? e.message : e}`);
    });
  }

  // The scenario program's script, added to the page when first needed.
  function scenarioScript() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'tavrix-scenario.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('tavrix-scenario.js could not be loaded'));
      document.head.appendChild(script);
    });
  }

  async function createProgram(withScenario) {
    if (!withScenario) return createTavrix({onFileProblem: fileProblem});
    await scenarioScript();
    return createTavrixScenario({onFileProblem: fileProblem});
  }

  // The scenario program in place of the instrument's, once: started as the first was, given
  // every call the first was given (their file problems told once), and from then on the one
  // the page draws and moves. The instrument goes on as it was.
  function scenarioProgram() {
    if (M._web_scenario_load) return Promise.resolve();
    if (!switching) {
      switching = createProgram(true).then((m) => {
        writeData(m, dataFiles, startSettings, false);
        replaying = true;
        try {
          m._web_start(virtualClock ? 1 : 0);
          for (let i = 0; i < journal.length; i += 4) give(m, journal[i], journal[i + 1], journal[i + 2], journal[i + 3]);
          m._web_settings_changed();  // the saves replayed are in localStorage already
        } finally {
          replaying = false;
        }
        M = m;
        journal = null;
        image = null;
        lcdNewer = false;
        draw();
        schedule();
      });
    }
    return switching;
  }

  async function start() {
    if (fromFile) {
      fail('This page must be served, not opened as a file: run tools/web.sh (or any web server ' +
           'on this folder) and open the address it prints.');
      return;
    }
    const module = createProgram(scenarioAtStart !== null);
    const stored = storedSettings();
    const [m, archive] = await Promise.all([module, dataArchive]);
    M = m;
    if (M._web_scenario_load) journal = null;
    dataFiles = untar(archive);
    startSettings = stored;
    writeData(M, dataFiles, stored, true);
    M._web_start(virtualClock ? 1 : 0);
    t0 = performance.now();
    W = M._web_width();
    H = M._web_height();
    layout();
    testHooks();
    listen();
    const guard = panel.listen();
    draw();
    schedule();
    if (scenarioAtStart !== null) await guard(panel.loadBundled(scenarioAtStart));
    await new Promise((resolve) => requestAnimationFrame(() => {
      hook.firstFrameMs = performance.now();
      resolve();
    }));
    keepForOffline();
  }

  panel = window.tavrixScenarioPanel({module: () => M, layout: () => layout(), scenarioProgram});
  showView(view);
  listenHelp();
  firstVisitHelp();

  hook.ready = start().catch((e) => {
    fail(`The instrument could not start: ${e && e.message ? e.message : e}`);
    throw e;
  });
})();
