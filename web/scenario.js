// The scenario panel: a trainer's exercise beside the instrument (under it on a narrow screen).
// It opens a scenario from a file picked or dropped on the page, from the bundled ones
// (data/scenarios/NAME.toml, listed in scenarios.json) or from ?scenario=NAME; shows its name,
// description and tasks, each with the time it was done or "missed", and the progress; and
// downloads the report. A file that cannot be read shows its one error line here, and the
// scenario before it goes on. The scenario functions live in the page's scenario program, which
// page.js loads when a scenario is first asked for (page.scenarioProgram()).
'use strict';
window.tavrixScenarioPanel = (page) => {
  const $ = (id) => document.getElementById(id);
  const panel = $('scenario'), tasks = $('scenario-tasks'), error = $('scenario-error');
  let open = false;     // the panel is shown
  let changes = -1;     // the program's count of task changes the panel shows
  let fileName = '';    // the scenario's file, as the user named it
  let bundled = null;   // the bundled names, once fetched

  // Text from the program's memory: a C string at ptr.
  const text = (ptr) => {
    const heap = page.module().HEAPU8;
    let end = ptr;
    while (heap[end]) ++end;
    return new TextDecoder().decode(heap.subarray(ptr, end));
  };

  function show(on) {
    open = on;
    panel.hidden = !on;
    if (on) fillMenu();  // the bundled menu, however the panel was opened (a link, a file, the button)
    page.layout();
  }

  function say(line) {
    error.textContent = line;
    error.hidden = !line;
    show(true);
  }

  // "1:05" (minutes and seconds), "1:02:05" from an hour on.
  function clock(ms) {
    const s = Math.floor(ms / 1000), two = (n) => String(n).padStart(2, '0');
    return s >= 3600 ? `${Math.floor(s / 3600)}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}`
                     : `${Math.floor(s / 60)}:${two(s % 60)}`;
  }

  // The panel from the program's scenario, when its tasks changed since it was last drawn.
  function update() {
    const M = page.module();
    if (!M || !M._web_scenario_changes || M._web_scenario_changes() === changes) return;
    changes = M._web_scenario_changes();
    const loaded = M._web_scenario_loaded() !== 0;
    $('scenario-name').textContent = loaded ? text(M._web_scenario_name()) : 'Scenario';
    const description = loaded ? text(M._web_scenario_description()) : '';
    $('scenario-description').textContent = description;
    $('scenario-description').hidden = !description;
    tasks.replaceChildren();
    for (let i = 0, n = M._web_scenario_task_count(); i < n; ++i) {
      const li = document.createElement('li');
      li.textContent = text(M._web_scenario_task_text(i)) + ' ';
      const state = M._web_scenario_task_state(i);
      if (state !== 0) {
        const when = document.createElement('span');
        when.className = state === 1 ? 'when' : 'missed';
        when.textContent = state === 1 ? `done at ${clock(M._web_scenario_task_ms(i))}` : 'missed';
        if (state === 1) when.title = text(M._web_scenario_task_wall_clock(i));
        li.appendChild(when);
      }
      tasks.appendChild(li);
    }
    tasks.hidden = tasks.children.length === 0;
    const progress = loaded ? text(M._web_scenario_progress()) : '';
    $('scenario-progress').textContent = progress;
    $('scenario-progress').hidden = !progress;
    $('scenario-report').hidden = !loaded;
    $('scenario-hint').hidden = loaded;
  }

  // A scenario from its text; `file` names it in an error and in the report.
  async function load(source, file) {
    await page.scenarioProgram();
    const M = page.module();
    const bytes = new TextEncoder().encode(source), name = new TextEncoder().encode(file + '\0');
    const at = M._malloc(bytes.length + 1), nameAt = M._malloc(name.length);
    M.HEAPU8.set(bytes, at);
    M.HEAPU8.set(name, nameAt);
    const problem = text(M._web_scenario_load(at, bytes.length, nameAt));
    M._free(at);
    M._free(nameAt);
    if (!problem) fileName = file;
    say(problem);
    update();
    return problem;
  }

  async function loadFile(file) {
    if (!/\.toml$/i.test(file.name)) return say(`${file.name}: not a scenario file (.toml)`);
    let source;
    try {
      source = await file.text();
    } catch (e) {
      return say(`${file.name}: cannot read: ${e && e.message ? e.message : e}`);
    }
    return load(source, file.name);
  }

  async function bundledNames() {
    if (!bundled) {
      try {
        const r = await fetch('scenarios.json');
        bundled = r.ok ? await r.json() : [];
      } catch (e) {
        bundled = [];
      }
    }
    return bundled;
  }

  // data/scenarios/NAME.toml, as the page's data files hold it.
  async function loadBundled(name) {
    const names = await bundledNames();
    if (!names.includes(name)) {
      return say(`no bundled scenario ${name}; ` + (names.length ? `bundled: ${names.join(', ')}` : 'none is bundled'));
    }
    await page.scenarioProgram();
    const source = new TextDecoder().decode(page.module().FS.readFile(`/data/scenarios/${name}.toml`));
    return load(source, `${name}.toml`);
  }

  async function fillMenu() {
    const menu = $('scenario-bundled');
    const names = await bundledNames();
    if (menu.options.length === 1) {
      for (const n of names) menu.add(new Option(n, n));
    }
    menu.hidden = names.length === 0;
  }

  // tavrix-report-NAME-YYYYMMDD-HHMMSS.json, by the local time, NAME the file's without .toml.
  function downloadReport() {
    const M = page.module();
    const report = text(M._web_scenario_report());
    update();
    const d = new Date(), two = (n) => String(n).padStart(2, '0');
    const stamp = `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
                  `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
    const name = fileName.replace(/\.toml$/i, '').replace(/[^A-Za-z0-9_.-]+/g, '-') || 'scenario';
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([report], {type: 'application/json'}));
    a.download = `tavrix-report-${name}-${stamp}.json`;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // The page's buttons and the drop, once the instrument runs. A problem of the panel's own
  // (the program not loading) is shown in it.
  function listen() {
    const guard = (p) => p.catch((e) => say(`the scenario cannot be opened: ${e && e.message ? e.message : e}`));
    const button = $('scenario-button');
    button.addEventListener('click', () => {
      show(!open);
      button.blur();  // the PC keys stay the instrument's
    });
    $('scenario-close').addEventListener('click', () => show(false));
    const picker = $('scenario-file');
    $('scenario-open').addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => {
      if (picker.files.length) guard(loadFile(picker.files[0]));
      picker.value = '';
    });
    $('scenario-bundled').addEventListener('change', (e) => {
      const name = e.target.value;
      e.target.value = '';
      e.target.blur();
      if (name) guard(loadBundled(name));
    });
    $('scenario-report').addEventListener('click', downloadReport);
    // A file dropped anywhere on the page.
    const cover = $('scenario-drop');
    const hasFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes('Files');
    window.addEventListener('dragover', (e) => {
      if (!hasFiles(e)) return;
      e.preventDefault();
      cover.hidden = false;
    });
    window.addEventListener('dragleave', (e) => {
      if (e.relatedTarget === null) cover.hidden = true;
    });
    window.addEventListener('drop', (e) => {
      if (!hasFiles(e)) return;
      e.preventDefault();
      cover.hidden = true;
      if (e.dataTransfer.files.length) guard(loadFile(e.dataTransfer.files[0]));
    });
    return guard;
  }

  return {
    get open() { return open; },
    listen,
    update,
    loadBundled,
    load,
  };
};
