// The page of Velkor's web edition: what the desktop window does in Qt, done in the DOM over the
// module's functions (web/app/WebViewer.cpp), which run in a worker (velkor-worker.js) drawing
// into the view's canvas, so the page stays responsive while the core works; and window.velkor,
// the script interface for tests and pages that embed the viewer. Nothing is fetched after the
// page has loaded but what a ?model= query names in the site's own folder.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('velkor-view');
  const kModelSuffixes = ['.char', '.mdc', '.md3', '.mdm', '.mds'];
  let models = [];         // the model list: {path, source, locator}
  let state = null;        // the last state the module gave
  let busy = Promise.resolve();
  let working = null;      // the command the worker runs now, null when it waits
  let size = [canvas.width, canvas.height];

  // The worker and its answers.
  const worker = new Worker('velkor-worker.js');
  let nextId = 1;
  const answers = new Map();
  worker.onmessage = (e) => {
    const m = e.data;
    if (m.id !== undefined) {
      const answer = answers.get(m.id);
      answers.delete(m.id);
      if (m.error !== undefined) answer.reject(new Error(m.error));
      else answer.resolve(m.result);
    } else if (m.busy !== undefined) {
      working = m.busy;
    } else if (m.frame !== undefined && state && state.loaded && state.playing) {
      $('frame-bar').value = String(m.frame);
      $('frame-label').textContent = 'Frames: ' + m.frame + '/' + (state.frames - 1);
    }
  };
  function post(op, args = {}, transfer = []) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      answers.set(id, { resolve, reject });
      worker.postMessage({ id, op, args }, transfer);
    });
  }
  // A module function, answered once the next frame is drawn (g: at once, for the mouse and
  // the controls that only change what the next frame shows); types are 'string' or 'number'.
  const f = (fn, result, types) => (...args) => post('call', { fn, result, types, args });
  const g = (fn, result, types) => (...args) => post('call', { fn, result, types, args, now: true });
  const api = {
    openGame: f('velkor_open_game', 'string', []),
    openModel: f('velkor_open_model', 'string', ['string']),
    state: f('velkor_state', 'string', []),
    setFrame: f('velkor_set_frame', 'string', ['number']),
    play: f('velkor_play', null, ['number']),
    setAnimation: f('velkor_set_animation', 'string', ['string']),
    setHalves: f('velkor_set_halves', 'string', ['number', 'number']),
    setSkeleton: f('velkor_set_skeleton', 'string', ['number']),
    setDetail: g('velkor_set_detail', null, ['number']),
    setSkin: f('velkor_set_skin', 'string', ['number']),
    setSurfaceVisible: g('velkor_set_surface_visible', null, ['number', 'number']),
    setPartSurfaceVisible: g('velkor_set_part_surface_visible', null, ['number', 'number', 'number']),
    setView: g('velkor_set_view', null, ['number', 'number', 'number', 'number']),
    setCamera: f('velkor_set_camera', null, ['number', 'number', 'number', 'number', 'number', 'number', 'number']),
    frameModel: g('velkor_frame_model', null, []),
    setTime: f('velkor_set_time', null, ['number']),
    mouse: g('velkor_mouse', null, ['number', 'number', 'number', 'number']),
    wheel: g('velkor_wheel', null, ['number']),
  };

  // The worker draws into the canvas; a browser that cannot hand a canvas to a worker cannot run it.
  const ready = canvas.transferControlToOffscreen
    ? (() => { const view = canvas.transferControlToOffscreen(); return post('start', { view, width: size[0], height: size[1] }, [view]); })()
    : Promise.reject(new Error('this browser cannot draw from a worker (it offers no OffscreenCanvas)'));
  ready.catch((e) => showMessage('Velkor', 'The viewer cannot run: ' + e.message));

  // Commands run one after another; each resolves once its work is done and its frame drawn.
  function command(work) {
    const run = busy.then(() => ready).then(work);
    busy = run.catch(() => {});
    return run;
  }

  function takeState(json) {
    state = JSON.parse(json);
    for (const m of state.messages) showMessage(m.caption, m.text);
    showState();
    return state;
  }

  // --- the game folder: files written into the module's /game ---

  // Where a dropped or picked file goes in the game folder: a folder dropped or picked alone is
  // the game folder itself, so its own name is left out; paths given by a script are game paths.
  function gamePathsOf(entries) {
    const tops = new Set(entries.map((e) => e.path.split('/')[0]));
    const oneFolder = tops.size === 1 && entries.every((e) => e.fromFolder && e.path.includes('/'));
    return entries.map((e) => ({ path: oneFolder ? e.path.slice(e.path.indexOf('/') + 1) : e.path, file: e.file, data: e.data }));
  }

  async function readEntries(list) {
    const out = [];
    for (const item of list) {
      if (item instanceof File) {
        out.push({ path: item.webkitRelativePath || item.name, file: item, fromFolder: Boolean(item.webkitRelativePath) });
      } else if (item && item.path && item.data !== undefined) {
        out.push({ path: item.path, data: item.data });
      }
    }
    return out;
  }

  // The entries of a drop, folders read through, as {path, file}.
  async function droppedEntries(dataTransfer) {
    const roots = [];
    for (const item of dataTransfer.items) {
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry) roots.push(entry);
    }
    if (roots.length === 0) return readEntries(Array.from(dataTransfer.files));
    const out = [];
    async function walk(entry, prefix) {
      if (entry.isFile) {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        out.push({ path: prefix + entry.name, file, fromFolder: true });
      } else if (entry.isDirectory) {
        const reader = entry.createReader();
        for (;;) {
          const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
          if (batch.length === 0) break;
          for (const child of batch) await walk(child, prefix + entry.name + '/');
        }
      }
    }
    for (const root of roots) await walk(root, '');
    return out;
  }

  function isModelPath(path) {
    const lower = path.toLowerCase();
    return kModelSuffixes.some((s) => lower.endsWith(s));
  }

  // Writes the entries into the game folder, indexes it again and, when the entries held one
  // model file and nothing else that is a model, opens that model. The files go to the worker
  // in slices of at most kSliceBytes, read one slice ahead.
  const kSliceBytes = 64 << 20;
  async function openEntries(entries) {
    const placed = gamePathsOf(entries);
    $('game-summary').textContent = 'Reading ' + placed.length + ' files…';
    let held = 0;
    for (let i = 0; i < placed.length;) {
      const slice = [];
      let bytes = 0;
      for (; i < placed.length && (slice.length === 0 || bytes < kSliceBytes); ++i) {
        const e = placed[i];
        const data = e.file ? await e.file.arrayBuffer() : e.data instanceof ArrayBuffer ? e.data.slice(0) : new Uint8Array(e.data).slice().buffer;
        slice.push({ path: e.path, bytes: data });
        bytes += data.byteLength;
      }
      held = await post('write', { files: slice }, slice.map((s) => s.bytes));
      $('game-summary').textContent = 'Reading ' + placed.length + ' files… ' + i + ' read';
    }
    $('game-summary').textContent = 'Indexing ' + held + ' files…';
    const game = JSON.parse(await api.openGame());
    models = game.models;
    for (const error of game.errors) showMessage('Game folder', error);
    fillModelList();
    $('game-summary').textContent = 'Game folder: ' + held + ' files, ' + models.length + ' models';
    const dropped = placed.filter((e) => isModelPath(e.path));
    if (dropped.length === 1) takeState(await api.openModel(dropped[0].path));
    else takeState(await api.state());
    return game;
  }

  // --- the page's controls ---

  function fillModelList() {
    const filter = $('filter').value.toLowerCase();
    const list = $('model-list');
    list.textContent = '';
    let shown = 0;
    for (const m of models) {
      if (filter && !m.path.toLowerCase().includes(filter)) continue;
      const option = document.createElement('option');
      option.value = m.locator;
      option.textContent = m.path + (m.source ? '  (' + m.source + ')' : '  (folder)');
      list.appendChild(option);
      ++shown;
    }
    $('model-count').textContent = shown + ' of ' + models.length + ' models';
  }

  function fillSelect(select, items, chosen) {
    select.textContent = '';
    items.forEach((text, i) => {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = text;
      select.appendChild(option);
    });
    select.selectedIndex = chosen;
  }

  const animationText = (a) => a.name + ' (' + a.frames + (a.frames === 1 ? ' frame, ' : ' frames, ') + a.fps + ' fps)';

  function showState() {
    const s = state;
    const loaded = s.loaded;
    for (const id of ['play', 'pause', 'frame-model', 'export', 'skin']) $(id).disabled = !loaded;
    $('frame-bar').disabled = !loaded;
    $('frame-bar').max = String(Math.max(0, s.frames - 1));
    $('frame-bar').value = String(s.frame);
    $('frame-label').textContent = 'Frames: ' + s.frame + '/' + (s.frames - 1);
    document.title = loaded ? s.file.split('/').pop() + ' - Velkor' : 'Velkor';
    fillSelect($('skin'), ["(model's own)"].concat(s.skins), s.skin);
    const skeletal = s.skeletal && s.skeleton;
    $('skeleton-box').hidden = !skeletal;
    for (const l of document.querySelectorAll('.skeletal')) l.hidden = !skeletal;
    if (skeletal) {
      const k = s.skeleton;
      fillSelect($('skeleton'), k.skeletons, k.skeleton);
      const items = ['(whole skeleton) (' + k.wholeFrames + ' frames, 20 fps)'].concat(k.animations.map(animationText));
      fillSelect($('animation'), items, k.legs === k.torso ? k.legs + 1 : -1);
      fillSelect($('legs'), items, k.legs + 1);
      fillSelect($('torso'), items, k.torso + 1);
      $('animation-box').hidden = false;
    } else if (s.weaponAnimations.length > 0) {
      fillSelect($('animation'), ['(all frames)'].concat(s.weaponAnimations.map(animationText)), 0);
      $('animation-box').hidden = false;
    } else {
      $('animation-box').hidden = true;
    }
    // A model alone lists its surfaces; an assembly a row per part with its surfaces beneath.
    const surfaces = $('surfaces');
    surfaces.textContent = '';
    const surfaceItem = (surface, p, i) => {
      const li = document.createElement('li');
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = surface.visible;
      box.addEventListener('change', () => api.setPartSurfaceVisible(p, i, box.checked ? 1 : 0));
      label.append(box, ' ' + surface.name);
      const look = document.createElement('div');
      look.className = 'look';
      if (surface.picture) {
        look.textContent = surface.shader + ' \u2192 ' + surface.picture.replace(/^\/+game\//, '');
      } else if (surface.shader !== undefined) {
        look.textContent = '\u26a0 ' + (surface.shader || '(no shader)') + ': picture missing';
        look.classList.add('missing');
        look.title = (surface.missing || []).join('\n');
      }
      li.append(label, look);
      return li;
    };
    const parts = s.parts || [];
    if (parts.length > 1) {
      parts.forEach((part, p) => {
        const li = document.createElement('li');
        li.className = 'part';
        li.textContent = part.name;
        if (part.tag) li.title = 'On ' + part.tag;
        const list = document.createElement('ul');
        part.surfaces.forEach((surface, i) => list.appendChild(surfaceItem(surface, p, i)));
        li.appendChild(list);
        surfaces.appendChild(li);
      });
    } else {
      s.surfaces.forEach((surface, i) => surfaces.appendChild(surfaceItem(surface, 0, i)));
    }
    fillSelect($('tags'), s.tags, -1);
    $('status').textContent = loaded ? s.file.replace(/^\/+game\//, '') + ': ' + s.surfaces.length + ' surfaces, ' + s.frames + ' frames' : (s.error ? 'No model: ' + s.error : '');
  }

  function showMessage(caption, text) {
    const li = document.createElement('li');
    li.textContent = caption + ': ' + text;
    $('messages').prepend(li);
    while ($('messages').children.length > 20) $('messages').lastChild.remove();
  }

  function viewParts() {
    return api.setView($('show-grid').checked ? 1 : 0, $('show-overlay').checked ? 1 : 0, $('show-skeleton').checked ? 1 : 0, $('tags').selectedIndex);
  }

  $('filter').addEventListener('input', fillModelList);
  $('model-list').addEventListener('change', () => { const v = $('model-list').value; if (v) velkor.openModel(v); });
  $('pick-files').addEventListener('change', (e) => velkor.openFiles(Array.from(e.target.files)));
  $('pick-folder').addEventListener('change', (e) => velkor.openFiles(Array.from(e.target.files)));
  $('play').addEventListener('click', () => velkor.play(true));
  $('pause').addEventListener('click', () => velkor.play(false));
  $('frame-bar').addEventListener('input', () => velkor.setFrame(Number($('frame-bar').value)));
  $('frame-model').addEventListener('click', () => api.frameModel());
  $('skin').addEventListener('change', () => command(async () => takeState(await api.setSkin($('skin').selectedIndex))));
  $('skeleton').addEventListener('change', () => command(async () => takeState(await api.setSkeleton($('skeleton').selectedIndex))));
  $('animation').addEventListener('change', () => {
    const i = $('animation').selectedIndex;
    if (state.skeletal) command(async () => takeState(await api.setHalves(i - 1, i - 1)));
    else velkor.setAnimation(i === 0 ? '' : state.weaponAnimations[i - 1].name);
  });
  for (const id of ['legs', 'torso'])
    $(id).addEventListener('change', () => command(async () => takeState(await api.setHalves($('legs').selectedIndex - 1, $('torso').selectedIndex - 1))));
  $('detail').addEventListener('input', () => { $('detail-value').textContent = $('detail').value + ' %'; api.setDetail($('detail').value / 100); });
  for (const id of ['show-skeleton', 'show-overlay', 'show-grid', 'tags']) $(id).addEventListener('change', viewParts);
  $('export').addEventListener('click', () => velkor.exportGlb().then((r) => {
    if (r.error) { showMessage('Velkor', 'The model could not be exported.\nReason: ' + r.error); return; }
    const url = URL.createObjectURL(new Blob([r.bytes], { type: 'model/gltf-binary' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = r.name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
    $('status').textContent = 'Exported ' + r.name + ': ' + r.surfaces + ' of ' + r.of + ' surfaces, ' + r.frames + ' frames';
  }));

  // The mouse and touch over the view: a drag turns the camera, the right button or two fingers
  // zoom, the wheel zooms, a double click frames the model.
  const at = (e) => { const r = canvas.getBoundingClientRect(); return [Math.round((e.clientX - r.left) * size[0] / r.width), Math.round((e.clientY - r.top) * size[1] / r.height)]; };
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('pointerdown', (e) => {
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = at(e);
    api.mouse(0, e.pointerType === 'touch' && !e.isPrimary ? 2 : e.button, x, y);
  });
  canvas.addEventListener('pointermove', (e) => { const [x, y] = at(e); api.mouse(1, 0, x, y); });
  canvas.addEventListener('pointerup', () => api.mouse(2, 0, 0, 0));
  canvas.addEventListener('pointercancel', () => api.mouse(2, 0, 0, 0));
  canvas.addEventListener('wheel', (e) => { e.preventDefault(); api.wheel(e.deltaY < 0 ? 120 : -120); }, { passive: false });
  canvas.addEventListener('dblclick', () => api.frameModel());
  canvas.addEventListener('keydown', (e) => {
    if (e.key === ' ' && state && state.loaded) { e.preventDefault(); velkor.play(!state.playing); }
  });

  document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    const entries = droppedEntries(e.dataTransfer);
    command(async () => openEntries(await entries));
  });

  // The script interface. Every command returns a promise that resolves once its work is done
  // and the next frame is drawn.
  const velkor = {
    ready,
    // Files (File objects, a picked folder's with their relative paths, or {path, data}) added
    // to the game folder, which is then indexed again. Resolves to {errors, models}.
    openFiles: (files) => command(async () => openEntries(await readEntries(Array.from(files)))),
    // A model by its game path, as the model list opens it. Resolves to state().
    openModel: (gamePath) => command(async () => takeState(await api.openModel(gamePath))),
    setFrame: (n) => command(async () => takeState(await api.setFrame(n))),
    setAnimation: (name) => command(async () => takeState(await api.setAnimation(name))),
    // The camera as velkor-render's --yaw, --pitch, --distance and --height give it, turning about
    // target ([x, y, z], the origin unless given; "Frame Model" sets it to the model's centre).
    setCamera: ({ yaw = 0, pitch = 0, distance = -90, height = 0, target = [0, 0, 0] } = {}) => command(async () => {
      await api.setCamera(yaw, pitch, distance, height, target[0], target[1], target[2]);
      return takeState(await api.state());
    }),
    frameModel: () => command(async () => { await api.frameModel(); return takeState(await api.state()); }),
    // Stops the clock of the animation and the shaders at seconds (null: runs again).
    setTime: (seconds) => command(() => api.setTime(seconds === null ? NaN : seconds)),
    setView: ({ grid = true, overlay = true, skeleton = false } = {}) => command(() => {
      $('show-grid').checked = grid; $('show-overlay').checked = overlay; $('show-skeleton').checked = skeleton;
      return viewParts();
    }),
    resize: (width, height) => command(async () => { size = [width, height]; await post('resize', { width, height }); }),
    play: (on = true) => command(async () => { await api.play(on ? 1 : 0); return takeState(await api.state()); }),
    // The model as a .glb: {name, bytes, surfaces, of, frames} or {error}.
    exportGlb: () => command(() => post('exportGlb')),
    setSurfaceVisible: (surface, visible) => command(async () => { await api.setSurfaceVisible(surface, visible ? 1 : 0); return takeState(await api.state()); }),
    // A surface of a part as state().parts lists them (0 the main model).
    setPartSurfaceVisible: (part, surface, visible) => command(async () => {
      await api.setPartSurfaceVisible(part, surface, visible ? 1 : 0);
      return takeState(await api.state());
    }),
    // Draws n frames back to back; resolves to the milliseconds they took (a benchmark).
    drawFrames: (n) => command(() => post('drawFrames', { n })),
    state: () => (state ? JSON.parse(JSON.stringify(state)) : null),
    drawn: () => command(async () => takeState(await api.state())),
    // The view's pixels as the last frame left them, top row first: {width, height, data}.
    pixels: () => command(() => post('pixels')),
    // The module function the worker runs now ("open_game" while it indexes), null when none.
    working: () => working,
  };
  window.velkor = velkor;

  // ?model=PATH opens a model of the site's own folder; the files it needs come along when the
  // folder lists them, one game path a line, in velkor-files.txt.
  const query = new URLSearchParams(location.search);
  const wanted = query.get('model');
  if (wanted) {
    command(async () => {
      const listing = await fetch('velkor-files.txt').then((r) => (r.ok ? r.text() : ''), () => '');
      const paths = new Set(listing.split('\n').map((l) => l.trim().replace(/^\.\//, '')).filter((l) => l && !l.startsWith('#')));
      paths.add(wanted);
      const entries = [];
      for (const path of paths) {
        const response = await fetch(path.split('/').map(encodeURIComponent).join('/'));
        if (response.ok) entries.push({ path, data: await response.arrayBuffer() });
      }
      await openEntries(entries);
      takeState(await api.openModel(wanted));
    });
  }
})();
