// The web edition's module runs here, in a worker of its own, so that long work (indexing a
// large drop, a long load, an export) never holds up the page: the page keeps drawing its
// controls and answering timers while the core works. The page hands over the view's canvas
// (an OffscreenCanvas) and sends commands; each runs one module function (web/app/WebViewer.cpp)
// and is answered once the next frame is drawn. Messages to the page:
//   {id, result} or {id, error}   the answer to command id
//   {busy: NAME or null}          the command now running, or none
//   {frame: N}                    the frame shown changed while playing
'use strict';
importScripts('pako_inflate.min.js', 'velkor.js');

let M = null;             // the module
let canvas = null;        // the view's OffscreenCanvas
let lastFrame = -1;
let frameWaiters = [];    // answers waiting for the next frame drawn
let drawing = false;      // the frame loop runs

function draw() {
  M.ccall('velkor_draw', null, [], []);
  const frame = M.ccall('velkor_current_frame', 'number', [], []);
  if (frame !== lastFrame) {
    lastFrame = frame;
    postMessage({ frame });
  }
}

// One frame per display refresh, as long as the view is shown.
function tick() {
  draw();
  const waiting = frameWaiters;
  frameWaiters = [];
  for (const answer of waiting) answer();
  requestAnimationFrame(tick);
}

function writeGameFile(path, bytes) {
  const parts = path.split('/').filter((p) => p !== '' && p !== '.' && p !== '..');
  if (parts.length === 0) return;
  M.FS.mkdirTree('/game/' + parts.slice(0, -1).join('/'));
  M.FS.writeFile('/game/' + parts.join('/'), bytes);
}

function listGameFolder() {
  const files = [];
  (function walk(folder) {
    for (const name of M.FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      if (M.FS.isDir(M.FS.stat(path).mode)) walk(path);
      else files.push(path);
    }
  })('/game');
  return files;
}

// The commands besides plain module calls. Each returns its result and the buffers to hand
// over with it.
const commands = {
  async start({ view, width, height }) {
    canvas = view;
    M = await VelkorModule({ canvas, print: (t) => console.log(t), printErr: (t) => console.warn(t) });
    const failure = M.ccall('velkor_start', 'string', ['string', 'number', 'number'], ['#velkor-view', width, height]);
    if (failure) throw new Error(failure);
    drawing = true;
    requestAnimationFrame(tick);
    return [true];
  },
  // Files {path, bytes} written into the game folder.
  write({ files }) {
    for (const f of files) writeGameFile(f.path, new Uint8Array(f.bytes));
    return [listGameFolder().length];
  },
  resize({ width, height }) {
    canvas.width = width;
    canvas.height = height;
    M.ccall('velkor_resize', null, ['number', 'number'], [width, height]);
    return [null];
  },
  // The model as a .glb: {name, bytes, surfaces, of, frames} or {error}.
  exportGlb() {
    const r = JSON.parse(M.ccall('velkor_export_glb', 'string', [], []));
    if (r.error) return [r];
    const bytes = M.FS.readFile(r.file);
    M.FS.unlink(r.file);
    return [Object.assign(r, { name: r.file.split('/').pop(), bytes }), [bytes.buffer]];
  },
  // Draws n frames back to back; the milliseconds they took, read back to the last pixel.
  drawFrames({ n }) {
    const gl = canvas.getContext('webgl2');
    const t0 = performance.now();
    for (let i = 0; i < n; ++i) draw();
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    return [performance.now() - t0];
  },
  // The view's pixels as the last frame left them, top row first: {width, height, data}.
  pixels() {
    const gl = canvas.getContext('webgl2');
    const w = canvas.width, h = canvas.height;
    const raw = new Uint8Array(w * h * 4), data = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, raw);
    for (let y = 0; y < h; ++y) data.set(raw.subarray((h - 1 - y) * w * 4, (h - y) * w * 4), y * w * 4);
    return [{ width: w, height: h, data }, [data.buffer]];
  },
  // A function of the module: {fn, result, types, args}.
  call({ fn, result, types, args }) {
    return [M.ccall(fn, result, types, args)];
  },
};

// Commands that leave the view as it was, answered at once rather than after the next frame.
const kAtOnce = new Set(['write', 'pixels']);

// Commands run one after another, in the order they came.
let queue = Promise.resolve();
onmessage = (e) => {
  const { id, op, args } = e.data;
  queue = queue.then(async () => {
    postMessage({ busy: op === 'call' ? args.fn.replace(/^velkor_/, '') : op });
    try {
      const [result, transfer] = await commands[op](args);
      postMessage({ busy: null });
      if (drawing && !kAtOnce.has(op) && !(op === 'call' && args.now)) await new Promise((resolve) => frameWaiters.push(resolve));
      postMessage({ id, result }, transfer || []);
    } catch (error) {
      postMessage({ busy: null });
      postMessage({ id, error: error && error.message ? error.message : String(error) });
    }
  });
};
