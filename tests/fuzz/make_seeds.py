#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into tests/fuzz/corpus/<target>/.

Each seed is a readable recipe below; run this again after changing one. Inputs that the fuzzers
found and that once broke the instrument are kept beside the seeds as found-*.bin and are not
written by this script.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', '..', 'data')
KEYS = dict(power=0, exit=1, enter=2, left=3, right=4, down=5, up=6, f1=7, f2=8, f3=9, f4=10)


def read(path):
    with open(os.path.join(DATA, path), 'rb') as f:
        return f.read()


def write(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


# Key streams: see the input layout at the top of fuzz_keys.cpp.
def tap(*names):
    return bytes(0x40 | KEYS[n] for n in names)


def press(name):
    return bytes([KEYS[name]])


def release(name):
    return bytes([0x20 | KEYS[name]])


def wait(ms):
    return bytes([0x80 | (ms >> 8), ms & 0xFF])


def raw(code):
    return bytes([0xC1, code])


def keys(body, variant=0, settings=None):
    head = bytes([variant]) + (bytes([len(settings)]) + settings if settings is not None else bytes([201]))
    return head + body


FACTORY = read('serv/settings')
PASSWORD = tap('up', 'up', 'up', 'up', 'right', 'up', 'up', 'up', 'right', 'up', 'up', 'right', 'up', 'enter')
RTN = tap('down', 'down', 'enter', 'enter')
FWD = tap('down', 'down', 'enter', 'left', 'enter')

write('keys', 'modes-list', keys(tap('down', 'up', 'up', 'enter', 'down', 'enter', 'enter', 'exit')))
write('keys', 'tdr-chooser', keys(tap('down', 'enter', 'right', 'left', 'right', 'enter', 'f4', 'enter', 'exit')))
write('keys', 'rtn-popups', keys(RTN + wait(1000) + tap('f2', 'enter', 'down', 'enter', 'f2', 'down', 'enter', 'down',
                                                        'down', 'enter', 'f3', 'enter', 'up', 'enter', 'f4', 'enter',
                                                        'up', 'enter', 'f4', 'down', 'down', 'enter', 'down', 'enter',
                                                        'f1') + wait(500) + tap('exit'), settings=FACTORY))
write('keys', 'fwd-views', keys(FWD + wait(1200) + tap('right', 'up', 'left', 'f3', 'f4', 'enter', 'up', 'enter', 'f1',
                                                       'down', 'down', 'f3', 'f1') + wait(600) +
                                tap('f2', 'enter', 'down', 'down', 'enter', 'right', 'right', 'f3', 'f4', 'exit', 'exit'),
                                settings=FACTORY))
write('keys', 'fwd-empty-plan', keys(FWD + wait(600) + tap('f4', 'enter', 'up', 'enter', 'f1', 'f1', 'down', 'exit'),
                                     variant=2))
write('keys', 'fwd-many-channels', keys(FWD + wait(600) + tap('f1', 'f3', 'f3', 'f1') + wait(600) + tap('f4', 'f2'),
                                        variant=4, settings=bytes(200)))
write('keys', 'settings-pages', keys(tap('f2', 'enter', 'enter', 'down', 'enter', 'down', 'enter', 'up', 'enter',
                                         'exit', 'down', 'enter', 'down', 'enter', 'right', 'up', 'enter', 'up',
                                         'enter', 'down', 'enter', 'f4', 'down', 'enter') + PASSWORD +
                                     tap('enter', 'up', 'f1', 'right', 'down', 'enter', 'down', 'down', 'down',
                                         'enter', 'right', 'right', 'up', 'f4', 'f4', 'f1'), settings=FACTORY[:10]))
write('keys', 'overlay-info', keys(tap('f3', 'left', 'right', 'right', 'up', 'down', 'down', 'f4', 'f1'),
                                   settings=bytes([0xFF] * 200)))
write('keys', 'shutdown-cycle', keys(press('power') + wait(1000) + release('power') + tap('right', 'left', 'exit') +
                                     press('power') + wait(1000) + release('power') + tap('right', 'enter') +
                                     press('power') + wait(1000) + release('power') + tap('f2'), settings=FACTORY))
write('keys', 'repeat-and-raw', keys(press('down') + wait(2000) + release('down') + raw(100) + raw(101) + raw(105) +
                                     raw(4) + raw(2) + raw(200) + raw(255) + bytes([0x61, 0x60, 0xE0, 100, 150]) +
                                     bytes([0xE0, 100, 123, 0xE1, 0, 0])))

# Leakage detector: both set-up rows edited past the limits, measuring on each, max hold and hold.
LEAKAGE = tap('up', 'enter')
write('keys', 'leakage-setup', keys(LEAKAGE + tap('f3', 'down', 'right', 'down', 'down', 'enter', 'exit', 'left', 'left',
                                                  'up', 'right', 'right', 'right', 'right', 'right', 'right', 'up',
                                                  'f4', 'down', 'f3', 'up', 'up', 'up', 'up', 'up', 'up', 'up', 'up',
                                                  'up', 'up', 'f3', 'up', 'exit', 'enter', 'down', 'exit')))
write('keys', 'leakage-measurement', keys(LEAKAGE + tap('down', 'enter') + wait(1200) +
                                          tap('f3') + wait(1100) + tap('f2', 'f1') + wait(600) +
                                          tap('f1', 'f3', 'f3') + wait(600) + raw(100) + tap('exit', 'f1') +
                                          wait(600) + press('power') + wait(1000) + release('power') + wait(600) +
                                          tap('exit', 'f4', 'f4'), settings=FACTORY))

# NTC TDR: the trace view with both devices and spans, its markers and Marker pop-up, the Single
# TX mode, and the return view with its pop-ups and the ways back.
TDR_PROBE = tap('down', 'enter', 'left', 'enter')
TDR_AMP = tap('down', 'enter', 'enter')
SINGLE = bytearray(FACTORY)
SINGLE[10] = 1  # txMode: single
FEET = bytearray(FACTORY)
FEET[6], FEET[7], FEET[8] = 60, 10, 1  # VOP 60, cable 1125, feet
write('keys', 'tdr-trace', keys(TDR_AMP + wait(1200) + tap('right', 'right', 'left', 'left', 'left', 'f4') + wait(600) +
                                tap('right', 'f4', 'f1', 'f1', 'f2', 'up', 'down', 'down', 'down', 'enter') + wait(600) +
                                tap('right', 'right', 'left', 'f2', 'up', 'up', 'up', 'exit') + wait(600) +
                                tap('right', 'exit', 'left', 'enter') + wait(600) + tap('exit', 'exit'),
                                settings=FACTORY))
write('keys', 'tdr-single', keys(TDR_PROBE + wait(1000) + tap('f1') + wait(600) + tap('right', 'f1', 'f2', 'exit') +
                                 wait(600) + tap('f1', 'f2') + wait(600) + tap('enter', 'f4', 'f1') + wait(1200),
                                 settings=bytes(SINGLE)))
write('keys', 'tdr-return-view', keys(TDR_PROBE + wait(600) + tap('f3') + wait(500) +
                                      tap('f3', 'f2', 'enter', 'down', 'enter', 'f4', 'up', 'enter', 'up', 'up', 'enter',
                                          'f4', 'enter', 'down', 'enter', 'down', 'enter', 'exit', 'f3') + wait(300) +
                                      tap('f1') + wait(600) + tap('f3', 'exit', 'enter', 'f3', 'f1', 'exit', 'exit'),
                                      settings=FACTORY))
write('keys', 'tdr-feet-short-span', keys(TDR_AMP + tap('f4') + wait(1100) + tap('f2', 'down', 'enter', 'left', 'left') +
                                          press('right') + wait(1500) + release('right') + wait(500) +
                                          press('power') + wait(1000) + release('power') + tap('left', 'exit'),
                                          variant=1, settings=bytes(FEET)))

# CPD radar: the chooser and its question, the active radar with both pop-ups and both spans, the
# passive radar averaging, its pop-ups and the zoom window, and the slow tick the zoom leaves behind.
write('keys', 'cpd-active', keys(tap('enter', 'left', 'enter', 'exit', 'left', 'f4', 'left', 'enter', 'enter') +
                                 wait(1000) + tap('f2', 'down', 'enter', 'right', 'left', 'f3') + wait(600) +
                                 tap('f2', 'up', 'up', 'exit', 'f4', 'down', 'down', 'enter', 'f1', 'f1', 'exit',
                                     'exit'), settings=FACTORY))
write('keys', 'cpd-passive', keys(tap('enter', 'enter') + wait(1000) + tap('f4', 'up', 'enter', 'up', 'enter') +
                                  wait(3000) + wait(1000) +
                                  tap('f2', 'down', 'enter', 'left', 'right', 'f1', 'f4', 'down', 'enter', 'up',
                                      'enter', 'f4', 'down', 'down', 'enter', 'down', 'down', 'enter', 'f3') +
                                  wait(2500) + tap('f4') + wait(3000) + tap('f2', 'exit', 'exit', 'exit') +
                                  wait(2500) + tap('down', 'down', 'enter', 'left', 'enter') + wait(2500),
                                  settings=FACTORY))
single = bytearray(FACTORY)
single[10] = 1  # txMode: one sweep per start
write('keys', 'cpd-single', keys(tap('enter', 'left', 'enter', 'enter') + wait(1000) + tap('f1') + wait(600) +
                                 tap('f2', 'exit', 'f1') + wait(600) +
                                 tap('exit', 'right', 'enter', 'f4', 'enter', 'down', 'enter', 'f3', 'f1', 'f2',
                                     'enter') + wait(2100), settings=bytes(single)))

# Key scripts: see the input layout at the top of fuzz_script.cpp. '@KE' is a scratch path of kind K
# (a new file, b file, c folder, d link, e dangling link, f link to a folder, g missing folder,
# h under a file, i link loop, j write-protected file, k write-protected folder, l link into
# nothing, m spaces, n trailing slash, o .., p 255-byte name, q link chain, r absolute link, s named
# pipe that no program reads) and
# ending E (p .png, r .raw, j .json, g .gif, a .apng, t .txt, n none).
KINDS = 'abcdefghijklmnopqrs'


def script(*lines):
    return ('\n'.join(lines) + '\n').encode()


ON = 'hold power 1000'
RTN_KEYS = ('tap down', 'tap down', 'tap enter', 'tap enter')
KIND_NAMES = ('new', 'file', 'folder', 'link', 'dangling', 'folder-link', 'missing-folder', 'under-file', 'loop',
              'read-only-file', 'read-only-folder', 'link-into-nothing', 'spaces', 'trailing-slash', 'dot-dot',
              'long-name', 'chain', 'absolute-link', 'fifo')
# Every command on every kind of path, one seed each: the first line that fails ends a script.
for kind, kind_name in zip(KINDS, KIND_NAMES):
    for name, lines in (('lcd-png', ['lcd @%sp']), ('lcd-raw', ['lcd @%sr']), ('state', ['state @%sj']),
                        ('window', ['window @%sp']),
                        ('record-gif', [*RTN_KEYS, 'record @%sg', 'wait 250', 'stop']),
                        ('record-apng', ['record @%sa', 'tap f2', 'wait 100']),
                        ('record-window', ['record @%sp window', 'tap f3', 'wait 100', 'stop'])):
        write('script', name + '-' + kind_name, script(ON, *(line.replace('%s', kind) for line in lines)))
write('script', 'record-window', script(ON, 'record @aa window', 'tap f2', 'wait 300', 'tap f1', 'stop',
                                        'record @dg window', 'wait 100', 'stop'))
write('script', 'record-left-running', script(ON, *RTN_KEYS, 'record @ag', 'wait 500', 'lcd @bp'))
write('script', 'record-then-bad-line', script(ON, 'record @ba', 'wait 200', 'fly'))
write('script', 'record-twice', script(ON, 'record @ag', 'record @aa', 'stop', 'stop'))
write('script', 'wrong-endings', script(ON, 'lcd @at', 'lcd @an', 'state @ap', 'window @ar', 'record @at', 'record @aj',
                                        'record @bn window'))
write('script', 'every-command', script('# a comment', '', 'press power', 'wait 999', 'release power', 'hold power 1000',
                                        'mouse down 200 400', 'mouse up 200 400', 'tap 5', 'hold down 1300',
                                        'press f2', 'release f2', 'tap f4', 'lcd @bp', 'state @dj', 'record @ag', 'stop'))
# A bad line ends a script: one seed each.
for i, line in enumerate(('wait 86400001', 'hold up 99999999999999999999', 'wait -1', 'press 11', 'mouse left 1 2',
                          'jump', 'lcd', 'record', 'stop now', 'state @aj extra', 'tap f1\rjunk')):
    write('script', 'bad-line-%d' % i, script(ON, line, 'lcd @ap'))
write('script', 'nul-byte', script(ON, 'tap f1\0junk', 'state @aj'))
write('script', 'long-line', script(ON, '#' + 'x' * 70000))
# Checks: every expect of a file on every kind of path, plain and rebaselined; values, paths and
# waits until, holding, failing and bad.
for kind, kind_name in zip(KINDS, KIND_NAMES):
    lines = ['expect lcd @%sp', 'expect state @%sj', 'expect window @%sp']
    write('script', 'expect-' + kind_name, script(ON, *(line.replace('%s', kind) for line in lines)))
    write('script', 'rebaseline-' + kind_name, script('#rebaseline', ON, *(line.replace('%s', kind) for line in lines)))
write('script', 'rebaseline-then-expect', script('#rebaseline', ON, 'expect lcd @ap', 'expect state @aj',
                                                 'expect window @dp', 'tap down', 'expect lcd @ap'))
write('script', 'expect-wrong-endings', script(ON, 'expect lcd @aj', 'expect state @ap', 'expect window @an'))
write('script', 'expect-values', script(ON, 'expect view "Modes list"', 'expect tab Settings', 'expect dialog null',
                                        'expect selected.row 1.2 0.5', 'expect settings.bluetoothPin [1, 2, 3, 4]',
                                        'expect markers.0.level.value -12.3 0.05', 'expect selected {"row": 1}'))
write('script', 'wait-until', script(ON, 'tap enter', 'tap enter', 'wait 500', 'tap f4', 'tap up', 'tap enter',
                                     'tap up', 'tap enter', 'wait until measurement.averagedSweeps 3 max 8000',
                                     'wait until view "TDR trace" max 300'))
for i, line in enumerate(('expect veiw x', 'expect settings.bluetoothPin.9 1', 'expect view TDR trace',
                          'expect selected.row 1 -1', 'wait until view x max 1e3', 'wait until view.x 1 max 5',
                          'expect', 'expect view "open')):
    write('script', 'bad-check-%d' % i, script(ON, 'expect view x', line, 'lcd @ap'))
write('script', 'only-comments', script('# nothing', '', '#rebaseline'))
write('script', 'shutdown-saves', script(ON, 'tap f4', 'hold power 1000', 'tap right', 'tap enter', 'state @aj'))


# Settings files.
edge = bytearray(FACTORY)
edge[6] = 59  # VOP below its range
edge[7] = 11
edge[41] = 5
edge[42], edge[43] = 12, 12
edge[44], edge[45] = 20, 20
edge[46] = 9
edge[47], edge[48] = 1, 0
edge[54], edge[55] = 200, 200
edge[16:20] = struct.pack('<i', -1000)
edge[58:62] = struct.pack('<i', 1000000)
edge[62:66] = struct.pack('<i', -2 ** 31)
write('settings', 'factory', FACTORY)
write('settings', 'zeros', bytes(200))
write('settings', 'all-ff', bytes([0xFF] * 200))
write('settings', 'short', FACTORY[:10])
write('settings', 'long', FACTORY + bytes(range(50)))
write('settings', 'edges', bytes(edge))
write('settings', 'empty', b'')


# Channel plans (the file of the standard size % 3).
def plan(count, records, tail=b''):
    return struct.pack('<i', count) + b''.join(n.ljust(3, b'\0')[:3] + struct.pack('<iB', f, s) for n, f, s in records) + tail


for name in ('NTSC', 'PAL_BG', 'PAL_DK'):
    write('plan', name, read('serv/' + name))
recs = [(b'S%02d' % i, 100000 + 8000 * i, i) for i in range(8)]
write('plan', 'count-min', plan(-2 ** 31, recs))
write('plan', 'count-max', plan(2 ** 31 - 1, recs))
write('plan', 'count-minus-one', plan(-1, recs[:1]))
write('plan', 'count-zero', plan(0, []))
write('plan', 'count-151', plan(151, [(b'C%02d' % (i % 100), 900000 - 5000 * i, 200 - i) for i in range(151)]))
write('plan', 'cut-in-record', plan(3, recs[:2], b'E2\0\x10'))
write('plan', 'short-names', plan(3, [(b'2', 55250, 0), (b'AB\0', 61250, 2), (b'\0XY', 2 ** 31 - 1, 1)]))
write('plan', 'count-only', struct.pack('<i', 5))
write('plan', 'no-count', b'\x01\x02')


# Pictures: byte 0 picks the file and the scale (see fuzz_pictures.cpp), then the file.
def bmp(w, h, bits=24, top_down=False, fill=0x40):
    stride = (w * bits // 8 + 3) & ~3
    pixels = bytes([fill]) * (stride * h)
    info = struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, 1, bits, 0, len(pixels), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


write('pictures', 'skin-tiny', bytes([0]) + bmp(4, 3))
write('pictures', 'skin-top-down-32', bytes([66]) + bmp(5, 2, 32, True))
write('pictures', 'key-f1-released', bytes([1 + 3 * 7]) + read('bmp/KeyF10.bmp'))
write('pictures', 'key-power-pressed-32', bytes([1 + 33]) + bmp(56, 54, 32, True, 0x80))
write('pictures', 'key-f4-wrong-size', bytes([1 + 3 * 10 + 132]) + bmp(57, 34))
write('pictures', 'cursor', bytes([2]) + read('bmp/harrow.cur'))
write('pictures', 'cursor-scale-4', bytes([2 + 198]) + read('bmp/harrow.cur'))


# Scenario files: TOML text, good ones with every table and bad ones of each kind of fault.
SCENARIO_FULL = '''name = "Lab 3: the open"
description = """
Find the open."""

[tdr]
unit = "ft"
noise_floor = -40.5
[[tdr.reflections]]
distance = 250
size = -6

[leakage]
level = -12.5
found_on = "F2"
on_ms = 1500
off_ms = 3000

[cpd]
distance = 120.5
unit = "m"
level = -35

[return]
carriers = [{ centre = 20, level = 10 }, { centre = 42.5, level = -5, width = 1.6 }]
ingress = { centre = 27.1, level = 30 }
noise_band = { from = 5, to = 15.5, level = 0 }

[forward]
tilt = -6
channels = [{ centre = 121, offset = -10.5 }, { centre = 55, missing = true }]

[[tasks]]
text = "Put the marker on the open"
time_limit = 90
when = [
  { path = "view", is = "TDR trace" },
  { path = "markers.0.distance.value", is = 250, within = 5 },
  { path = "markers.0.level.value", from = -8, to = -4 },
  { path = "measurement.held", is = false },
]
'''
write('scenario', 'full.toml', SCENARIO_FULL.encode())
write('scenario', 'name-only.toml', b'name = "x"\n')
write('scenario', 'none.toml', b'name = "Clean"\ntasks = []\n[tdr]\nreflections = []\n[leakage]\nlevel = "none"\n'
      b'[cpd]\ndelay = "none"\n[return]\ncarriers = []\n')
write('scenario', 'bad-range.toml', b'name = "x"\n[tdr]\nreflections = [{ distance = 900, size = -6 }]\n')
write('scenario', 'bad-key.toml', b'name = "x"\n[tdr]\nnose_floor = -30\n')
write('scenario', 'bad-both.toml', b'name = "x"\n[cpd]\ndelay = 1\ndistance = 3\n[leakage]\non_ms = 700\n')
write('scenario', 'bad-task.toml', b'name = "x"\n[[tasks]]\ntext = "t"\nwhen = [{ path = "a..b", is = "x", within = 1 }]\n'
      b'[[tasks]]\ntext = "u"\n')
write('scenario', 'bad-syntax.toml', b'name = "x\n[tdr\n')
write('scenario', 'empty.toml', b'')
