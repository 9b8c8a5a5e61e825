// The web edition's test in a real browser: serves the site on localhost, opens it in Debian's
// chromium (headless, WebGL 2 on its software rasteriser) through playwright-core and drives
// window.velkor: the demo game folder loads, its models draw, animate and export; its character
// assembles as the desktop assembles it; hostile files give the desktop's messages and the page
// stays usable; no request leaves the page after it loaded; and
// each demo model at a fixed camera matches velkor-render's picture of the same frame.
// Usage: node web-test.js MODULES SITE DESKTOP_BIN [CHROMIUM]. Prints one line per check and
// "N passed, N failed"; exit status 0 when all passed, 1 when one failed, 77 when chromium
// cannot start here (the caller skips).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const zlib = require('zlib');

const [modules, site, desktopBin, chromiumArg] = process.argv.slice(2).map((a, i) => (i < 3 ? path.resolve(a) : a));
const { chromium } = require(path.join(modules, 'node_modules', 'playwright-core'));
const demoFolder = path.join(desktopBin, 'RTCW');

// Two software rasterisers (llvmpipe on the desktop, SwiftShader in chromium) place edges and
// filter textures a little apart: a pixel counts as different when a channel is off by more than
// kPixelTolerance, and at most kDifferentShare of the pixels may be. A missing stage, a wrong
// blend or a texture drawn untextured changes whole surfaces, far beyond both.
const kPixelTolerance = 24;
const kDifferentShare = 0.01;
const kWidth = 640, kHeight = 480;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };

// The site, and the demo folder under /demo/ for the test to hand to the page.
function serve() {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const [base, rest] = url.startsWith('/demo/') ? [demoFolder, url.slice(6)] : [site, url.slice(1) || 'index.html'];
    const file = path.join(base, rest);
    if (!file.startsWith(base) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function demoFiles() {
  const out = [];
  (function walk(folder) {
    for (const name of fs.readdirSync(folder).sort()) {
      const full = path.join(folder, name);
      if (fs.statSync(full).isDirectory()) walk(full);
      else out.push(path.relative(demoFolder, full).split(path.sep).join('/'));
    }
  })(demoFolder);
  return out;
}

function findChromium() {
  if (chromiumArg) return chromiumArg;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch (e) { /* next */ }
  }
  return '';
}

// The share of the view's pixels whose largest channel difference from the PNG (base64) exceeds
// kPixelTolerance, the mean difference and the largest.
function compareWithReference(page, png) {
  return page.evaluate(async ([png, tolerance]) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const ref = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const view = await velkor.pixels();
    const c = new OffscreenCanvas(view.width, view.height);
    const g = c.getContext('2d');
    g.drawImage(ref, 0, 0);
    const a = view.data, b = g.getImageData(0, 0, view.width, view.height).data;
    let different = 0, largest = 0, total = 0;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
      largest = Math.max(largest, d);
      total += d;
      if (d > tolerance) ++different;
    }
    return { share: different / (a.length / 4), largest, mean: total / (a.length / 4) };
  }, [png, kPixelTolerance]);
}

const diffText = (d) => (100 * d.share).toFixed(2) + ' % of the pixels off by more than ' + kPixelTolerance + ', mean ' +
                        d.mean.toFixed(2) + ', largest ' + d.largest;

// A zip archive of the given members ({name, data: Buffer, deflate}), as a game's .pk3: each
// member stored, or deflated where asked.
function zipArchive(members) {
  const table = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  const crc32 = (b) => {
    let c = -1;
    for (const x of b) c = table[(c ^ x) & 0xFF] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  };
  const locals = [], centrals = [];
  let offset = 0;
  for (const m of members) {
    const name = Buffer.from(m.name);
    const crc = crc32(m.data);
    const stored = m.deflate ? zlib.deflateRawSync(m.data, { level: 9 }) : m.data;
    const method = m.deflate ? 8 : 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0); local.writeUInt16LE(20, 4); local.writeUInt16LE(method, 8); local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(stored.length, 18); local.writeUInt32LE(m.data.length, 22); local.writeUInt16LE(name.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0); central.writeUInt16LE(20, 4); central.writeUInt16LE(20, 6); central.writeUInt16LE(method, 10);
    central.writeUInt32LE(crc, 16); central.writeUInt32LE(stored.length, 20); central.writeUInt32LE(m.data.length, 24);
    central.writeUInt16LE(name.length, 28); central.writeUInt32LE(offset, 42);
    locals.push(local, name, stored);
    centrals.push(central, name);
    offset += 30 + name.length + stored.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(members.length, 8); end.writeUInt16LE(members.length, 10);
  end.writeUInt32LE(directory.length, 12); end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// Hostile files the desktop refuses with a message, each {path, data} with what to ask of it:
// an archive cut short, a model whose frame count runs past its file, an archive member that
// would inflate past the load's budget, and a character whose animation script nests its
// includes too deep (the character itself loads).
function hostileFiles() {
  const lantern = fs.readFileSync(path.join(demoFolder, 'models/mapobjects/velkor/lantern.md3'));
  const cut = zipArchive([{ name: 'models/cut/lantern.md3', data: lantern }]);
  const count = Buffer.from(lantern);
  count.writeInt32LE(5000, 76);  // the MD3 header's frame count
  const bomb = zipArchive([{ name: 'models/hostile/bomb.md3', data: Buffer.concat([Buffer.from('IDP3'), Buffer.alloc(8 << 20)]), deflate: true }]);
  const files = [
    { path: 'zz_cut.pk3', data: cut.subarray(0, Math.floor(cut.length * 2 / 3)) },
    { path: 'zz_bomb.pk3', data: bomb },
    { path: 'models/hostile/count.md3', data: count },
    { path: 'characters/hostile/deep.char',
      data: Buffer.from('characterDef {\n mesh "models/players/velkor/warden/body.mdm"\n skin warden\n' +
                        ' animationgroup "animations/velkor/warden.anim"\n animationscript "animations/hostile/deep0.script"\n}\n') },
  ];
  for (let i = 0; i < 20; ++i)
    files.push({ path: 'animations/hostile/deep' + i + '.script',
                 data: Buffer.from(i < 19 ? '#include "animations/hostile/deep' + (i + 1) + '.script"\n' : 'ANIMATIONS { }\n') });
  return files;
}

// What velkor-render says of model in game (its standard error, one message a line, without
// the program's name) and its exit status.
function desktopSays(game, model) {
  const run = spawnSync(path.join(desktopBin, 'velkor-render'), ['--game', game, model, path.join(game, 'out.png')], { stdio: ['ignore', 'ignore', 'pipe'] });
  return { status: run.status, lines: run.stderr.toString().split('\n').filter(Boolean).map((l) => l.replace(/^velkor-render: /, '')) };
}

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) ++passed;
  else ++failed;
  console.log((ok ? 'ok     ' : 'FAILED ') + name + (detail ? ': ' + detail : ''));
}

async function main() {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('web-test: no chromium on PATH; skipped');
    return 77;
  }
  const siteFiles = fs.readdirSync(site).map((f) => fs.readFileSync(path.join(site, f)));
  const siteBytes = siteFiles.reduce((n, b) => n + b.length, 0), siteGzip = siteFiles.reduce((n, b) => n + zlib.gzipSync(b, { level: 9 }).length, 0);
  const wasm = fs.statSync(path.join(site, 'velkor.wasm')).size;
  console.log('figure: site: ' + (siteBytes / 1e6).toFixed(2) + ' MB (velkor.wasm ' + (wasm / 1e6).toFixed(2) + ' MB), ' +
              (siteGzip / 1e6).toFixed(2) + ' MB compressed (gzip -9)');
  const server = await serve();
  const origin = 'http://127.0.0.1:' + server.address().port;
  let browser;
  try {
    browser = await chromium.launch({
      executablePath,
      headless: true,
      args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
    });
  } catch (e) {
    console.log('web-test: chromium cannot start here; skipped (' + e.message.split('\n')[0] + ')');
    server.close();
    return 77;
  }
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
    const consoleErrors = [];
    page.on('pageerror', (e) => consoleErrors.push(String(e)));
    const glErrors = [];
    const onConsole = (m) => { if (/WebGL|GL_INVALID|GL ERROR/.test(m.text())) glErrors.push(m.text()); };
    page.on('console', onConsole);
    page.on('worker', (w) => { if (typeof w.on === 'function') w.on('console', onConsole); });
    await page.goto(origin + '/index.html');
    const started = await page.evaluate(() => window.velkor.ready.then(() => '', (e) => e.message));
    if (started.includes('WebGL')) {
      console.log('web-test: chromium offers no WebGL 2 here; skipped (' + started + ')');
      return 77;
    }
    check('the page starts the viewer', started === '', started);

    // Requests from here on: only the test's own reads of the demo folder.
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));

    const files = demoFiles();
    const game = await page.evaluate(async (names) => {
      const entries = [];
      for (const name of names) entries.push({ path: name, data: await (await fetch('/demo/' + name)).arrayBuffer() });
      const t0 = performance.now();
      const g = await velkor.openFiles(entries);
      const indexed = performance.now() - t0;
      await velkor.openModel(g.models[0].locator);
      return { models: g.models.map((m) => m.path), errors: g.errors, ms: indexed, first: performance.now() - t0 };
    }, files);
    console.log('figure: drop of the demo folder (' + files.length + ' files) to the first frame of its first model, ' + game.models[0] + ': ' +
                game.first.toFixed(0) + ' ms');
    check('the demo folder is indexed', game.models.length > 0 && game.errors.length === 0,
          game.models.length + ' models, ' + game.errors.length + ' errors, ' + game.ms.toFixed(0) + ' ms');

    await page.evaluate(([w, h]) => velkor.resize(w, h), [kWidth, kHeight]);
    const referenceFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'velkor-web-test-'));
    const camera = { yaw: 30, pitch: 15, distance: -70, height: -10 };
    for (const model of game.models) {
      const s = await page.evaluate((m) => velkor.openModel(m), model);
      check('loads ' + model, s.loaded && s.surfaces.length > 0 && s.error === null,
            s.error || s.surfaces.length + ' surfaces, ' + s.frames + ' frames');
      if (!s.loaded) continue;
      // The picture of frame 0 at a fixed camera and a stopped clock, beside velkor-render's.
      await page.evaluate((c) => velkor.setView({ grid: true, overlay: false }).then(() => velkor.setTime(0))
        .then(() => velkor.setFrame(0)).then(() => velkor.setCamera(c)), camera);
      const reference = path.join(referenceFolder, model.replace(/[\/]/g, '_') + '.png');
      execFileSync(path.join(desktopBin, 'velkor-render'),
                   ['--game', demoFolder, '--frame', '0', '--time', '0', '--yaw', String(camera.yaw), '--pitch', String(camera.pitch),
                    '--distance', String(camera.distance), '--height', String(camera.height), '--size', kWidth + 'x' + kHeight,
                    '--no-overlay', model, reference], { stdio: ['ignore', 'ignore', 'pipe'] });
      const png = fs.readFileSync(reference).toString('base64');
      const diff = await compareWithReference(page, png);
      check('draws ' + model + ' as velkor-render does', diff.share <= kDifferentShare, diffText(diff));
      // The same comparison sees a surface left out (the largest one this model shows).
      if (s.surfaces.length > 1) {
        await page.evaluate(() => velkor.setSurfaceVisible(0, false));
        const without = await compareWithReference(page, png);
        await page.evaluate(() => velkor.setSurfaceVisible(0, true));
        check('the comparison sees a surface of ' + model + ' left out', without.share > kDifferentShare, diffText(without));
      }

      // It plays: the clock runs again and the frame moves on.
      if (s.frames > 1) {
        const played = await page.evaluate(async () => {
          await velkor.setTime(null);
          await velkor.play(true);
          await new Promise((r) => setTimeout(r, 600));
          const frame = (await velkor.drawn()).frame;
          await velkor.play(false);
          return frame;
        });
        check('animates ' + model, played > 0, 'frame ' + played + ' after 0.6 s');
      }
      const exported = await page.evaluate(async () => {
        const r = await velkor.exportGlb();
        return r.error ? r : { name: r.name, size: r.bytes.length, magic: String.fromCharCode(...r.bytes.slice(0, 4)) };
      });
      check('exports ' + model, exported.magic === 'glTF', exported.error || exported.name + ', ' + exported.size + ' bytes');
    }
    fs.rmSync(referenceFolder, { recursive: true, force: true });

    // The demo character assembles as the desktop assembles it (velkor-inspect character): the
    // same parts on the same tags, standing in the same opening pose, the script's combat idle
    // rather than the first animation of its group.
    const character = game.models.find((m) => m.endsWith('.char'));
    check('the demo folder has a character', character !== undefined);
    if (character) {
      const desktop = JSON.parse(execFileSync(path.join(desktopBin, 'velkor-inspect'), ['character', '--game', demoFolder, character]).toString());
      const s = await page.evaluate((m) => velkor.openModel(m), character);
      const parts = s.attachments.map((a) => a.model + ' on ' + a.tag + ' of ' + a.parent);
      const expected = desktop.parts.slice(1).map((p) => p.model + ' on ' + p.tag + ' of ' + (p.parent - 1));
      check('the character assembles its head and accessories', s.loaded && parts.length >= 2 && JSON.stringify(parts) === JSON.stringify(expected),
            parts.join(', ') + (JSON.stringify(parts) === JSON.stringify(expected) ? '' : ' (desktop: ' + expected.join(', ') + ')'));
      const k = s.skeleton || { animations: [], legs: -1, torso: -1 };
      const name = (i) => (i >= 0 && i < k.animations.length ? k.animations[i].name : '(whole skeleton)');
      check('the character stands in its opening pose', name(k.legs) === desktop.animation && name(k.torso) === desktop.torso && k.legs !== 0,
            'legs ' + name(k.legs) + ', torso ' + name(k.torso) + ' (desktop: ' + desktop.animation + ', ' + desktop.torso + ')');
      check('the character shows every part', s.attachments.every((a) => a.shown), s.attachments.filter((a) => !a.shown).map((a) => a.model).join(', '));
      // Visible Surfaces: a row per part, the body first, then each part as the desktop hangs it;
      // a part's surface switched off and on again.
      const listed = (s.parts || []).map((p) => p.name);
      const hung = desktop.parts.map((p) => p.model);
      check('the surfaces are listed part by part', listed.join() === hung.join(),
            listed.join(', ') + ' (desktop: ' + hung.join(', ') + ')');
      if (listed.length > 1 && s.parts[1].surfaces.length > 0) {
        const hidden = await page.evaluate(() => velkor.setPartSurfaceVisible(1, 0, false));
        const shown = await page.evaluate(() => velkor.setPartSurfaceVisible(1, 0, true));
        check('a part\'s surface can be hidden', !hidden.parts[1].surfaces[0].visible && shown.parts[1].surfaces[0].visible);
      }
    }

    // The README's picture of the page, when asked for: the lantern framed, playing.
    if (process.env.VELKOR_WEB_SCREENSHOT) {
      await page.evaluate(async (m) => {
        await velkor.openModel(m);
        await velkor.setView({ grid: true, overlay: true });
        await velkor.setTime(null);
        await velkor.play(true);
        await new Promise((r) => setTimeout(r, 500));
      }, files.find((f) => f.endsWith('lantern.mdc')));
      await page.screenshot({ path: process.env.VELKOR_WEB_SCREENSHOT });
    }

    // Figures: frames drawn back to back, and a 30 000-member archive from drop to first frame.
    const skinned = game.models.filter((m) => m.endsWith('.char') || m.endsWith('.mdm'));
    for (const m of skinned.concat([game.models[game.models.length - 1]])) {
      const rate = await page.evaluate(async (m) => {
        await velkor.openModel(m);
        await velkor.setView({ grid: true, overlay: true });
        await velkor.setTime(null);
        await velkor.play(true);
        return velkor.drawFrames(200);
      }, m);
      console.log('figure: ' + m + ' playing, 640 x 480: ' + (200000 / rate).toFixed(0) + ' frames a second drawn back to back');
    }
    const members = [];
    for (let i = 0; i < 30000; ++i) members.push({ name: 'textures/set' + (i % 100) + '/t' + i + '.txt', data: Buffer.from('x' + i) });
    const lantern = files.find((f) => f.endsWith('lantern.mdc'));
    members.push({ name: lantern, data: fs.readFileSync(path.join(demoFolder, lantern)) });
    const zip = zipArchive(members);
    // The core works in a worker: a timer armed as the archive is dropped keeps firing while the
    // worker indexes it, before the drop's promise resolves.
    const big = await page.evaluate(async ([zip, model]) => {
      const bytes = Uint8Array.from(atob(zip), (c) => c.charCodeAt(0));
      const seen = new Set();
      let pending = true, fired = 0;
      const timer = setInterval(() => { if (pending) { ++fired; seen.add(velkor.working()); } }, 0);
      const t0 = performance.now();
      await velkor.openFiles([{ path: 'zz_many.pk3', data: bytes.buffer }]);
      pending = false;
      clearInterval(timer);
      const s = await velkor.openModel(model);
      return { ms: performance.now() - t0, loaded: s.loaded, size: bytes.length, fired, seen: [...seen].map(String) };
    }, [zip.toString('base64'), lantern]);
    check('a 30 000-member archive opens', big.loaded);
    check('the page answers its timers while the worker indexes a large drop', big.seen.includes('open_game'),
          big.fired + ' timer calls before the drop resolved, the worker at: ' + big.seen.join(', '));
    console.log('figure: drop of a 30 000-member archive (' + (big.size / 1e6).toFixed(1) + ' MB) to the first frame of a model in it: ' +
                big.ms.toFixed(0) + ' ms');

    // A hostile file: a model header that lies. The load fails with the desktop's message and
    // the page goes on to load the next model.
    const hostile = await page.evaluate(async () => {
      const bytes = new Uint8Array(256);
      bytes.set([73, 68, 80, 51, 99, 0, 0, 0]);  // "IDP3", version 99
      await velkor.openFiles([{ path: 'models/hostile/bad.md3', data: bytes.buffer }]);
      return velkor.state();
    });
    check('a hostile model fails with its message', !hostile.loaded && hostile.error !== null,
          hostile.error + (hostile.messages.length ? '; ' + hostile.messages.map((m) => m.caption + ': ' + m.text).join(' | ') : ''));
    const after = await page.evaluate((m) => velkor.openModel(m), game.models[game.models.length - 1]);
    check('the page stays usable after it', after.loaded);

    // More hostile files, each giving the message velkor-render gives for the same files in a game
    // folder on disk (the demo folder and them), the page usable after all of them.
    const hostileSet = hostileFiles();
    const hostileGame = fs.mkdtempSync(path.join(os.tmpdir(), 'velkor-web-hostile-'));
    fs.cpSync(demoFolder, hostileGame, { recursive: true });
    for (const f of hostileSet) {
      fs.mkdirSync(path.dirname(path.join(hostileGame, f.path)), { recursive: true });
      fs.writeFileSync(path.join(hostileGame, f.path), f.data);
    }
    const opened = await page.evaluate((list) => velkor.openFiles(list.map((f) => ({
      path: f.path, data: Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0)).buffer }))), hostileSet.map((f) => ({ path: f.path, data: f.data.toString('base64') })));
    const cutLine = desktopSays(hostileGame, 'models/velkor/sentinel/sentinel.mdc').lines.find((l) => l.startsWith('zz_cut.pk3: '));
    check('a truncated archive is left out with the desktop\'s message', cutLine !== undefined && opened.errors.includes(cutLine),
          (cutLine || '(the desktop says nothing)') + ' | page: ' + opened.errors.join(' | '));
    for (const [what, model] of [['a model whose count runs past its file', 'models/hostile/count.md3'],
                                 ['an archive member past the load\'s budget', 'models/hostile/bomb.md3']]) {
      const head = model + ' is not a model that loads: ';
      const line = desktopSays(hostileGame, model).lines.find((l) => l.startsWith(head));
      const reason = line === undefined ? undefined : line.slice(head.length);
      const s = await page.evaluate((m) => velkor.openModel(m), model);
      check(what + ' fails with the desktop\'s message', reason !== undefined && !s.loaded && s.error === reason &&
            s.messages.some((m) => m.text.includes('Reason: ' + reason)), (reason || '(the desktop loads it)') + ' | page: ' + s.error);
    }
    const deep = desktopSays(hostileGame, 'characters/hostile/deep.char');
    const deepLine = deep.lines.find((l) => l.includes('nests includes deeper than'));
    const deepState = await page.evaluate(() => velkor.openModel('characters/hostile/deep.char'));
    check('a script nested too deep gives the desktop\'s message, the character loading as there', deep.status === 0 && deepLine !== undefined &&
          deepState.loaded && deepState.messages.some((m) => m.text.includes(deepLine)),
          (deepLine || '(no message on the desktop)') + ' | page: ' + deepState.messages.map((m) => m.text).join(' | '));
    fs.rmSync(hostileGame, { recursive: true, force: true });
    const usable = await page.evaluate((m) => velkor.openModel(m).then(() => velkor.setFrame(3)), character || game.models[0]);
    check('the page stays usable after them', usable.loaded && usable.frame === 3 && usable.error === null, usable.error || 'frame ' + usable.frame);

    const outside = requests.filter((u) => !u.startsWith(origin + '/demo/'));
    check('no request leaves the page after it loaded', outside.length === 0, outside.slice(0, 3).join(', '));
    check('no script error on the page', consoleErrors.length === 0, consoleErrors.slice(0, 3).join(' | '));
    check('no WebGL error on the console', glErrors.length === 0, glErrors.slice(0, 3).join(' | '));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  return failed === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (e) => {
  console.log('FAILED ' + (e && e.stack ? e.stack : e));
  console.log(passed + ' passed, ' + (failed + 1) + ' failed');
  process.exit(1);
});
