// Plays the browser build in Debian's headless Chromium, as a child on a tablet would: the page
// loads from a local server, the home view appears, a touch on play brings the grid, a game opens,
// a balloon pops, and a preference survives a reload. Each step leaves a screenshot.
// The game is read through the page's read-only query hook (the driver's `find`, `scene`, `sounds`,
// `prefs`) and its log; every touch is a real touch event on the canvas.
//
// Usage: node test/e2e.mjs SITE_DIR SHOT_DIR
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: node test/e2e.mjs SITE_DIR SHOT_DIR');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });

const results = [];
let failed = 0;
function check(name, ok, detail = '') {
  results.push({ name, ok, detail });
  if (!ok) failed++;
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ' (' + detail + ')' : ''}`);
}

// A static server on a free loopback port, like any web host would be.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      const m = /port (\d+)/.exec(chunk.toString());
      if (m) { clearTimeout(timer); resolve({ server, url: `http://127.0.0.1:${m[1]}/` }); }
    });
    server.stderr.resume();
    server.on('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

async function query(page, line) {
  const text = await page.evaluate((l) => (window.Module && window.Module.calledRun)
    ? window.Module.ccall('tobbi_query', 'string', ['string'], [l]) : '{"ok":false}', line);
  return JSON.parse(text);
}

async function waitFor(what, fn, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const width = 1024, height = 768;
function onScreen(p) { return p.x > 20 && p.y > 20 && p.x < width - 20 && p.y < height - 20; }

async function findOnScreen(page, what) {
  const reply = await query(page, 'find ' + what);
  return reply.ok ? reply.found.filter(onScreen) : [];
}

// The screen-wide curtain of a scene change has opened (its animator has played "Reveal" through).
async function curtainOpen(page) {
  const tree = await query(page, 'tree');
  let open = false;
  const walk = (o) => {
    if (o.name === 'Transition') {
      const animator = (o.components || []).find((c) => c.type === 'Animator');
      if (animator && animator.state && animator.state.state === 'Reveal' && animator.state.normalizedTime >= 1) open = true;
    }
    (o.children || []).forEach(walk);
  };
  (tree.objects || []).forEach(walk);
  return open;
}

// The home view is shown: its play button is on screen and no curtain hides it.
async function homeShown(page) {
  const scene = await query(page, 'scene');
  if (!scene.ok || !scene.scenes.some((s) => s.name === 'Selection')) return null;
  const play = (await findOnScreen(page, 'HomeView/Zoom/PlayButton'))[0];
  return play && (await curtainOpen(page)) ? play : null;
}

// Touches a tile of the grid and waits for its game. The grid may still be scrolling through every
// game on its first showing: the tile is touched once it has come to rest, well inside the screen.
async function openGame(page) {
  const gridTiles = async () => ((await query(page, 'find Button')).found || [])
    .filter((t) => /\/Content\/Tile\d+$/.test(t.path) && t.y > 150 && t.y < height - 150 && onScreen(t));
  for (let attempt = 0; ; ++attempt) {
    const settled = await waitFor('the grid to come to rest', async () => {
      const a = await gridTiles();
      await page.waitForTimeout(400);
      const b = await gridTiles();
      return a.length && JSON.stringify(a) === JSON.stringify(b) ? b : null;
    }, 20);
    await page.touchscreen.tap(settled[0].x, settled[0].y);
    try {
      await waitFor('a game', async () => {
        const scene = await query(page, 'scene');
        return scene.ok && scene.scenes.some((s) => s.name === 'Game');
      }, 10);
      return settled[0];
    } catch (e) {
      if (attempt === 4) throw e;
    }
  }
}

async function shot(page, name) {
  const file = path.join(shots, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

const { server, url } = await serve(site);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const report = { url };
try {
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  const consoleLines = [];
  page.on('console', (m) => {
    consoleLines.push(m.type() + ': ' + m.text());
    if (m.type() === 'error') problems.push('console: ' + m.text());
  });
  report.console = consoleLines;

  // 1. The home view: its play button is on screen and the start-up scene has given way.
  await page.goto(url, { waitUntil: 'load' });
  const play = await waitFor('the home view', () => homeShown(page), 60);
  const home = await page.evaluate(() => {
    const now = performance.now();
    const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')];
    const before = entries.filter((e) => e.responseEnd <= now);
    return {
      ms: Math.round(now),
      startedMs: Math.round(window.tobbiStarted || -1),
      bytes: before.reduce((sum, e) => sum + (e.transferSize || e.encodedBodySize || 0), 0),
      files: before.map((e) => e.name.replace(location.origin, '') + ' ' + (e.transferSize || e.encodedBodySize)),
    };
  });
  report.timeToHomeMs = home.ms;
  report.timeToFirstFrameMs = home.startedMs;
  report.bytesBeforeHome = home.bytes;
  const prefsAtHome = (await query(page, 'prefs')).prefs || {};
  report.fetchedBeforeHome = home.files;
  await shot(page, '1-home');
  check('the home view appears', true, `${home.ms} ms, ${home.bytes} bytes`);

  // 2. A touch on play brings the grid of games.
  await page.touchscreen.tap(play.x, play.y);
  const tile = await waitFor('the grid', async () => {
    const tiles = await findOnScreen(page, 'SelectionView/SelectionCanvas/GridArea/ScrollView/Viewport/Content');
    const all = (await query(page, 'find Button')).found || [];
    const onGrid = all.filter((t) => /\/Content\/Tile\d+$/.test(t.path) && onScreen(t));
    return onGrid.length >= 4 && tiles ? onGrid : null;
  }, 20);
  await page.waitForTimeout(2500);  // the grid slides in
  await shot(page, '2-grid');
  check('a touch on play brings the grid', tile.length >= 4, `${tile.length} tiles on screen`);
  const sound = await page.evaluate(() => window.Module.SDL2 && window.Module.SDL2.audioContext
    ? window.Module.SDL2.audioContext.state : 'none');
  check('sound is on after the first touch', sound === 'running', 'audio context ' + sound);

  // 3. A game opens from a tile.
  const tiles = [await openGame(page)];
  await page.waitForTimeout(2000);
  await shot(page, '3-game');
  check('a game opens', true, tiles[0].path);

  // 4. A balloon pops under a finger: the pop sound plays and that balloon is gone.
  await query(page, 'sounds');
  let popped = null;
  for (let attempt = 0; attempt < 30 && !popped; ++attempt) {
    const balloons = await findOnScreen(page, 'BalloonTapHandler');
    if (balloons.length) {
      await page.touchscreen.tap(balloons[0].x, balloons[0].y);
      await page.waitForTimeout(400);
      const played = (await query(page, 'sounds')).sounds || [];
      popped = played.find((s) => /pop/i.test(s.clip));
    } else {
      await page.waitForTimeout(300);
    }
  }
  await shot(page, '4-popped');
  check('a balloon pops', !!popped, popped ? popped.clip : 'no pop sound after 30 touches');

  // 5. A preference survives a reload: what playing stored (the grid's first showing, the sound
  // setting) is read back by the reloaded page.
  const before = await query(page, 'prefs');
  await waitFor('the stored preferences', () => page.evaluate(() => window.Module.dataSyncs > 0), 10);
  await page.reload({ waitUntil: 'load' });
  await waitFor('the home view after the reload', () => homeShown(page), 60);
  const after = await query(page, 'prefs');
  await shot(page, '5-reloaded');
  const keys = Object.keys(before.prefs || {}).filter((k) => prefsAtHome[k] !== before.prefs[k]);
  const kept = keys.length > 0 && keys.every((k) => after.prefs && after.prefs[k] === before.prefs[k]);
  check('preferences set while playing survive a reload', kept,
    keys.map((k) => `${k}=${before.prefs[k]} -> ${after.prefs ? after.prefs[k] : '?'}`).join(', '));
  report.prefsBefore = before.prefs;
  report.prefsAfter = after.prefs;

  // 6. Any aspect: turned to portrait, the canvas still fills the window and the game redraws.
  await page.setViewportSize({ width: 600, height: 900 });
  const filled = await waitFor('the canvas to follow the window', () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.width === window.innerWidth && c.height === window.innerHeight ? [c.width, c.height] : null;
  }), 10);
  await page.waitForTimeout(500);
  await shot(page, '6-portrait');
  check('the canvas fills a portrait window', !!filled, filled.join('x'));

  // 7. Offline after the first visit: the cache serves the whole game without the server.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor('the offline cache', () => page.evaluate(async () => {
    const names = await caches.keys();
    const cache = names.length ? await caches.open(names[0]) : null;
    return cache && (await cache.keys()).length >= 6;
  }), 30);
  await context.setOffline(true);
  await page.reload({ waitUntil: 'load' });
  const offline = await waitFor('the home view offline', () => homeShown(page), 60);
  await shot(page, '7-offline');
  check('the game starts again offline', !!offline);
  await context.setOffline(false);

  check('no errors on the page', problems.length === 0, problems.slice(0, 5).join(' | '));

  // 8. A game opened before the rest of the content has come in: it waits for it and opens.
  const slow = await browser.newContext({ viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const late = await slow.newPage();
  let restAsked = 0;
  await late.route(/\/content\/rest-/, (route) => (++restAsked === 1 ? route.abort() : route.continue()));
  await late.goto(url, { waitUntil: 'load' });
  const latePlay = await waitFor('the home view (no rest yet)', () => homeShown(late), 60);
  await late.touchscreen.tap(latePlay.x, latePlay.y);
  const lateGame = await openGame(late);
  await late.waitForTimeout(1500);
  await shot(late, '8-game-before-the-rest');
  check('a game opened before the rest of the content arrived still opens', !!lateGame && restAsked === 2,
    `${restAsked} requests for the rest`);
  await slow.close();
  report.log = await page.evaluate(() => window.tobbiLog.slice(-40));
} catch (e) {
  check('the run completes', false, e.message);
} finally {
  await browser.close();
  server.kill();
}
writeFileSync(path.join(shots, 'report.json'), JSON.stringify({ ...report, results }, null, 2) + '\n');
console.log(`time to the game's start ${report.timeToFirstFrameMs} ms, to the home view ${report.timeToHomeMs} ms; ` +
  `bytes before the home view ${report.bytesBeforeHome}`);
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
