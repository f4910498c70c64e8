// The page's view in headless Chromium against the window's own frame of the
// same panel (glimbo-cli --picture draws what a freshly started window's
// view shows): the point cloud and the bar chart in WebGL 2 and WebGL 1, at
// a screen scale of 2, turned by the rotation and reset; and a large cloud
// drawn in parts while the page goes on.
//   node web/tests/scene_view.test.mjs --cli build/app/cli/glimbo-cli --scene build-web-obj/engine/view/wasm
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { compare as compareIn, expectMatch, kMostDifferingBlocks } from './frame_compare.mjs';
import { launchBrowser, runCases, startServer } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? resolve(process.argv[at + 1]) : fallback;
};
const cli = option('--cli', resolve(here, '../../build/app/cli/glimbo-cli'));
const sceneDir = option('--scene', resolve(here, '../../build-web-obj/engine/view/wasm'));
const work = mkdtempSync(join(tmpdir(), 'glimbo-scene-'));


function runCli(mode, args, picture) {
  execFileSync(cli, [mode, '--decimal-separator', ',', ...args, '--picture', join(work, picture)],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  return readFileSync(join(work, picture)).toString('base64');
}

function csvColumns(file) {
  const [head, ...rows] = readFileSync(file, 'utf8').trim().split('\n');
  const names = head.split(',');
  const columns = Object.fromEntries(names.map((n) => [n, []]));
  for (const row of rows) row.split(',').forEach((v, k) => columns[names[k]].push(Number(v)));
  return { columns, rows: rows.length };
}

// The panels of the comparison, each as glimbo-cli computes it and as the
// store it leaves: the cloud's samples, the chart's four histograms.
const kPanels = {
  cloud: () => {
    const picture = runCli('scatter', ['--points', '20000', '--samples', join(work, 'cloud.csv')], 'cloud.png');
    const { columns, rows } = csvColumns(join(work, 'cloud.csv'));
    const samples = [];
    for (let i = 0; i < rows; ++i) samples.push(columns.x[i], columns.y[i], columns.z[i]);
    return { picture, store: { arrays: [samples], drawCount: 3 * rows, histogramView: false } };
  },
  chart: () => {
    const picture = runCli('histogram', ['--bins', '12', '--x', 'rayleigh', '--histograms', join(work, 'chart.csv')],
                           'chart.png');
    const { columns, rows } = csvColumns(join(work, 'chart.csv'));
    const c = columns;
    return { picture,
             // A chart of B bins leaves DrawCount = B - 1.
             store: { arrays: [[], c.hist_x, c.theory_x, c.hist_z, c.theory_z], drawCount: rows - 1,
                      histogramView: true } };
  },
};
const panels = Object.fromEntries(Object.entries(kPanels).map(([name, make]) => [name, make()]));

const server = await startServer({ '/view/': resolve(here, '../src/view'), '/scene/': sceneDir });
const browser = await launchBrowser();

async function openPage({ webgl = 2, scale = 1 } = {}) {
  const context = await browser.newContext({ viewport: { width: 900, height: 700 }, deviceScaleFactor: scale });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  // A browser with WebGL 1 alone.
  if (webgl === 1)
    await page.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
      };
    });
  await page.goto(`${server.url}/view/scene_test.html`);
  await page.waitForFunction(() => window.glimboReady === true);
  return { page, context };
}

async function show(page, store) {
  await page.evaluate(async (s) => {
    await window.glimboShow(s);
    await window.glimboView.whenDrawn();
  }, store);
}

const compare = (page, png) => compareIn(page, png, 'glimboView');

const cases = [];
for (const webgl of [2, 1])
  for (const name of Object.keys(panels))
    cases.push([`view.web_scene.${name}.webgl${webgl}`, async () => {
      const { page, context } = await openPage({ webgl });
      try {
        const version = await page.evaluate(() => window.glimboView.webgl);
        if (version !== webgl) throw new Error(`WebGL ${version} where ${webgl} was asked for`);
        await show(page, panels[name].store);
        expectMatch(await compare(page, panels[name].picture), name);
        // The measure tells the two pictures apart.
        const other = name === 'cloud' ? 'chart' : 'cloud';
        const against = await compare(page, panels[other].picture);
        if (against.share <= kMostDifferingBlocks) throw new Error(`the ${name} passes for the ${other}`);
      } finally {
        await context.close();
      }
    }]);

cases.push(['view.web_scene.scale2', async () => {
  const { page, context } = await openPage({ scale: 2 });
  try {
    await show(page, panels.chart.store);
    const result = await compare(page, panels.chart.picture);
    if (result.size[0] !== 2 * result.size[2] || result.size[1] !== 2 * result.size[3])
      throw new Error(`a frame of ${result.size[0]} x ${result.size[1]} device pixels at scale 2`);
    expectMatch(result, 'the chart at scale 2');
  } finally {
    await context.close();
  }
}]);

// "Вращать" turns the view as the window's timer does, step by step;
// "Сброс" gives back the frame at the orientation it started from.
cases.push(['view.web_scene.rotation', async () => {
  const { page, context } = await openPage();
  try {
    await show(page, panels.chart.store);
    // The frame at the saved orientation as "Сброс" draws it again (a first
    // chart's axes are flat from its second frame on, as in the window).
    const before = await page.evaluate(async () => {
      window.glimboView.reset();
      await window.glimboView.whenDrawn();
      return Array.from(window.glimboView.devicePixels());
    });
    const turns = await page.evaluate(async () => {
      const view = window.glimboView;
      view.rotate(true);
      await new Promise((resolve) => {
        const check = () => (view.turns >= 20 ? resolve() : setTimeout(check, 10));
        check();
      });
      view.rotate(false);
      await view.whenDrawn();
      return view.turns;
    });
    // Each tick draws and then turns, as the window's: the frame shows one
    // step fewer than the ticks.
    const turned = runCli('histogram', ['--bins', '12', '--x', 'rayleigh', '--turns', String(turns - 1)], 'turned.png');
    expectMatch(await compare(page, turned), `the chart after ${turns} ticks`);
    const still = await compare(page, panels.chart.picture);
    if (still.share <= kMostDifferingBlocks) throw new Error('the turned chart looks like the unturned one');
    const after = await page.evaluate(async () => {
      window.glimboView.reset();
      await window.glimboView.whenDrawn();
      return Array.from(window.glimboView.devicePixels());
    });
    const changed = after.findIndex((v, k) => v !== before[k]);
    if (changed >= 0) throw new Error(`after the reset, byte ${changed} differs from the first frame`);
  } finally {
    await context.close();
  }
}]);

// The frame as vectors, drawn back to pixels by the browser, is the
// window's frame too; it holds the window's SVG's kinds of element.
cases.push(['view.web_scene.svg', async () => {
  const { page, context } = await openPage();
  try {
    await show(page, panels.chart.store);
    const { png, kinds } = await page.evaluate(async () => {
      const svg = window.glimboView.toSVG();
      const text = await svg.text();
      const image = new Image();
      image.src = URL.createObjectURL(svg);
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = 782;
      canvas.height = 555;
      canvas.getContext('2d').drawImage(image, 0, 0, 782, 555);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let binary = '';
      for (const b of bytes) binary += String.fromCharCode(b);
      const kinds = [...new Set(text.match(/<[a-z]+/g))].sort();
      return { png: btoa(binary), kinds };
    });
    if (!kinds.includes('<polygon') || !kinds.includes('<polyline'))
      throw new Error(`the SVG holds ${kinds.join(' ')}`);
    // The SVG's picture stands in for the page's canvas in the comparison.
    await page.evaluate(async (p) => {
      const bytes = Uint8Array.from(atob(p), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(782, 555);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const data = g.getImageData(0, 0, 782, 555).data;
      window.glimboView.devicePixels = () => Object.assign(new Uint8ClampedArray(data), { width: 782, height: 555 });
    }, png);
    expectMatch(await compare(page, panels.chart.picture), 'the chart as SVG');
  } finally {
    await context.close();
  }
}]);

// Points of size 1 computed on the page's thread (point_splat.js) are
// those GL draws, pixel for pixel: a sparse turned cloud, where a point a
// pixel off shows, and a dense one of two parts, where points hide each
// other and the cube's edges, as WebGL draws them with GL points.
for (const points of [6000, 300000])
  cases.push([`view.web_scene.point_splat.${points}`, async () => {
    const frame = async (splat) => {
      const context = await browser.newContext({ viewport: { width: 900, height: 700 } });
      try {
        const page = await context.newPage();
        await page.goto(`${server.url}/view/scene_test.html?splat=${splat ? 1 : 0}`);
        await page.waitForFunction(() => window.glimboReady === true);
        return await page.evaluate(async (points) => {
          const view = window.glimboView;
          const samples = window.glimboTestCloud(3 * points, 7);
          await window.glimboShow({ arrays: [samples], drawCount: 3 * points, histogramView: false });
          for (let t = 0; t < 7; ++t) view.turnOnce();
          await view.whenDrawn();
          const digest = await crypto.subtle.digest('SHA-256', view.devicePixels());
          return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
        }, points);
      } finally {
        await context.close();
      }
    };
    if (await frame(true) !== await frame(false)) throw new Error("the frame differs from GL's points");
  }]);

// A cloud of several parts: the page's own tasks run between the parts, and
// the whole frame is the one drawn at once.
cases.push(['view.web_scene.parts', async () => {
  const { page, context } = await openPage();
  try {
    const result = await page.evaluate(async () => {
      const view = window.glimboView;
      const points = 3 * (1 << 18) + 1001;
      const samples = window.glimboTestCloud(3 * points, 12345);
      let ticks = 0;
      const ticker = setInterval(() => { ticks += 1; }, 0);
      await window.glimboShow({ arrays: [samples], drawCount: 3 * points, histogramView: false });
      const drawingAfterSet = view.drawing;
      const ticksBefore = ticks;
      await view.whenDrawn();
      clearInterval(ticker);
      // A rotation tick turns the view as soon as its frame has begun: the
      // frame's parts keep the orientation it began with, and a second tick
      // while they draw is skipped, turn and all.
      const digest = async () => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', view.devicePixels())),
                                            (b) => b.toString(16).padStart(2, '0')).join('');
      view.reset();
      await view.whenDrawn();
      const unturned = await digest();
      view.turnOnce();
      const drawingAfterTick = view.drawing;
      view.turnOnce();
      await view.whenDrawn();
      return { drawingAfterSet, ticksBetween: ticks - ticksBefore, drawingAfterTick, turns: view.turns,
               tickFrameUnturned: (await digest()) === unturned };
    });
    if (!result.drawingAfterSet) throw new Error('the large cloud was drawn at once');
    if (result.ticksBetween < 1) throw new Error('no task of the page ran while the cloud was drawn');
    if (!result.drawingAfterTick) throw new Error("the tick's frame was drawn at once");
    if (result.turns !== 1) throw new Error(`${result.turns} turns after two ticks, the second while drawing`);
    if (!result.tickFrameUnturned) throw new Error("the tick's frame in parts is not the unturned frame");
  } finally {
    await context.close();
  }
}]);

try {
  await runCases(cases);
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
