// The page's scenario panel in the browser: a bundled scenario from ?scenario=NAME (also in the
// LCD view), an unknown name, a scenario file picked after the instrument has been used (the
// page switches to its scenario program, and the instrument goes on as it was), its tasks done
// by keys at their virtual times, the report downloaded, bad files picked and dropped, and a page
// without a scenario that never loads the scenario program.
import fs from 'node:fs';
import path from 'node:path';

const LAB = fs.readFileSync(new URL('scenario-lab.toml', import.meta.url));

// The panel as the page shows it: name, description, each task's text, progress, error line.
async function panelOf(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const shown = (id) => !$(id).hidden;
    return {
      shown: shown('scenario'),
      name: $('scenario-name').textContent,
      description: shown('scenario-description') ? $('scenario-description').textContent : null,
      tasks: [...$('scenario-tasks').children].map((li) => li.textContent.trim()),
      progress: shown('scenario-progress') ? $('scenario-progress').textContent : null,
      error: shown('scenario-error') ? $('scenario-error').textContent : null,
      report: shown('scenario-report'),
    };
  });
}

// A file dropped on the page's body, as the browser delivers one from the desktop.
async function drop(page, name, text) {
  await page.evaluate(([name, text]) => {
    const data = new DataTransfer();
    data.items.add(new File([text], name, { type: 'application/toml' }));
    for (const type of ['dragover', 'drop'])
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [name, text]);
}

// Waits until the panel satisfies ok (the program may still be on its way), then returns it.
async function panelWhen(page, ok) {
  let p = await panelOf(page);
  for (const end = Date.now() + 20000; Date.now() < end && !ok(p);) p = await panelOf(page);
  return p;
}

export async function scenarios(t) {
  const { browser, url, o, expect, openPage, runPageSteps, canvasPixels, differing, rawToRgba, tall, toModes, LCD } = t;
  const bundledDir = path.join(o.data, 'scenarios');
  const bundled = fs.readdirSync(bundledDir).filter((f) => f.endsWith('.toml')).map((f) => f.slice(0, -5)).sort();
  const source = fs.readFileSync(path.join(bundledDir, 'tdr-open.toml'), 'utf8');
  const wantName = (source.match(/^name\s*=\s*"([^"]*)"/m) || [])[1];
  const wantTasks = (source.match(/^\[\[tasks\]\]/gm) || []).length;
  const modes = rawToRgba(fs.readFileSync(path.join(o.out, 'walk', 'modes.raw')));

  // ?scenario=tdr-open, in both views: the panel with the bundled scenario's name and tasks.
  for (const query of ['?virtual-clock&scenario=tdr-open', '?virtual-clock&scenario=tdr-open&view=lcd']) {
    const context = await browser.newContext(tall);
    const page = await openPage(context, query, query);
    const p = await panelOf(page);
    expect(p.shown && p.name === wantName && p.tasks.length === wantTasks && wantTasks > 0 && p.error === null &&
           p.report && p.progress === `0 of ${wantTasks} tasks done`,
           `${query}: the panel shows ${JSON.stringify(p)}, not "${wantName}" with ${wantTasks} open tasks`);
    await runPageSteps(page, [['hold-key', 'p', 1000]], work(o), query);
    expect(differing(await canvasPixels(page, LCD), modes, LCD.w, LCD.h) === 0, `${query}: power held did not show the Modes list`);
    expect(page.warnings.length === 0, `${query}: unexpected warnings: ${page.warnings.join(' | ')}`);
    await context.close();
  }

  // An unknown name: one line, with the bundled names.
  {
    const context = await browser.newContext(tall);
    const page = await openPage(context, '?virtual-clock&scenario=no-such', 'unknown scenario');
    const p = await panelOf(page);
    const want = `no bundled scenario no-such; bundled: ${bundled.join(', ')}`;
    expect(p.shown && p.error === want && p.tasks.length === 0 && !p.report,
           `unknown scenario: the panel shows ${JSON.stringify(p)}, not the line "${want}"`);
    await context.close();
  }

  // Without a scenario the page never loads the scenario program, and the panel is closed.
  const context = await browser.newContext({ ...tall, acceptDownloads: true });
  const page = await openPage(context, '?virtual-clock', 'scenario file');
  const requested = [];  // the page's own, not the service worker's filling its cache
  page.on('request', (r) => requested.push(new URL(r.url()).pathname));
  await page.reload();
  await page.evaluate(() => window.tavrix.ready);
  await runPageSteps(page, toModes, work(o), 'scenario file');
  await page.waitForLoadState('networkidle');
  const before = await panelOf(page);
  expect(!before.shown && !requested.some((r) => r.includes('tavrix-scenario')),
         `no scenario: the panel is shown (${before.shown}) or the scenario program was loaded (${requested.join(' ')})`);

  // The lab file picked on the Modes list: the instrument is as it was, its clock too.
  await page.locator('#scenario-button').click();
  const clockBefore = await page.evaluate(() => tavrix.now());
  await page.locator('#scenario-file').setInputFiles({ name: 'scenario-lab.toml', mimeType: 'application/toml', buffer: LAB });
  let p = await panelWhen(page, (p) => p.name === 'Web test lab');
  const same = differing(await canvasPixels(page, LCD), modes, LCD.w, LCD.h);
  const clockAfter = await page.evaluate(() => tavrix.now());
  expect(p.name === 'Web test lab' && p.description === 'Two tasks on the NTC TDR: open its trace, then hold it.' &&
         JSON.stringify(p.tasks) === JSON.stringify(["Open the NTC TDR's trace", 'Hold the trace']) &&
         p.progress === '0 of 2 tasks done' && p.error === null && same === 0 && clockAfter === clockBefore,
         `scenario file: after the pick the panel shows ${JSON.stringify(p)}, ${same} LCD pixels differ from the ` +
         `Modes list, the clock is ${clockAfter} (was ${clockBefore})`);

  // Into the TDR trace, a minute and five seconds, then hold: each task done at its time.
  await runPageSteps(page, [['key', 'ArrowDown'], ['key', 'Enter'], ['key', 'Enter'], ['wait', 500]], work(o), 'scenario file');
  p = await panelOf(page);
  expect(JSON.stringify(p.tasks) === JSON.stringify(["Open the NTC TDR's trace done at 0:00", 'Hold the trace']) &&
         p.progress === 'Task 1 of 2 done', `scenario file: in the TDR trace the panel shows ${JSON.stringify(p)}`);
  await runPageSteps(page, [['wait', 64500], ['key', 'F1'], ['wait', 100]], work(o), 'scenario file');
  p = await panelOf(page);
  expect(JSON.stringify(p.tasks) === JSON.stringify(["Open the NTC TDR's trace done at 0:00", 'Hold the trace done at 1:05']) &&
         p.progress === 'All 2 tasks done', `scenario file: after F1 the panel shows ${JSON.stringify(p)}`);

  // The report: a JSON download named by the file and the local time, both tasks done.
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#scenario-report').click()]);
  const file = path.join(o.out, 'scenario-report.json');
  await download.saveAs(file);
  let report = null;
  try {
    report = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    expect(false, `scenario report: not JSON: ${e.message}`);
  }
  const name = download.suggestedFilename();
  expect(/^tavrix-report-scenario-lab-\d{8}-\d{6}\.json$/.test(name) && report && report.scenario === 'Web test lab' &&
         report.file === 'scenario-lab.toml' && report.done === 2 && report.tasks[1].done === true &&
         report.tasks[1].virtualMs === 65000 && report.tasks[1].keys.map((k) => k.key).join(' ') === 'Down Enter Enter F1',
         `scenario report: ${name}: ${JSON.stringify(report)}`);

  // Bad files, picked and dropped: the error line in the panel, the lab scenario kept.
  const bad = [
    ['picked', 'broken.toml', 'name = "x"\n[[tasks]\n', /^broken\.toml:2:\d+: ./],
    ['dropped', 'drop.toml', 'name = "x"\nnose_floor = 3\n', /^drop\.toml:2:1: unknown key 'nose_floor'/],
    ['dropped', 'notes.txt', 'name = "x"\n', /^notes\.txt: not a scenario file \(\.toml\)$/],
  ];
  for (const [how, fileName, text, line] of bad) {
    if (how === 'picked')
      await page.locator('#scenario-file').setInputFiles({ name: fileName, mimeType: 'application/toml', buffer: Buffer.from(text) });
    else await drop(page, fileName, text);
    p = await panelWhen(page, (p) => p.error !== null);
    expect(p.error !== null && line.test(p.error) && p.name === 'Web test lab' && p.progress === 'All 2 tasks done',
           `scenario file: ${fileName} ${how}: the panel shows ${JSON.stringify(p)}`);
  }
  // A good file dropped replaces it, the error line gone.
  await drop(page, 'again.toml', LAB.toString());
  p = await panelWhen(page, (p) => p.error === null);
  expect(p.error === null && p.progress === '0 of 2 tasks done', `scenario file: the lab file dropped again: ${JSON.stringify(p)}`);
  expect(page.warnings.length === 0, `scenario file: unexpected warnings: ${page.warnings.join(' | ')}`);
  await context.close();
}

function work(o) {
  return path.join(o.out, 'walk');
}
