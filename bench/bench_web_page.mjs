// The web page in headless Chromium (build-web/, scripts/web.sh): its first
// load (bytes transferred, start to the first paint and to the view's first
// frame), "Пересчитать" of a 10^6-point Rayleigh cloud from the click to its
// fields beside glimbo-cli's run of the same panel, and how long a stop
// takes with and without shared memory. Medians of REPEATS runs.
// Usage: node bench/bench_web_page.mjs GLIMBO-CLI [REPEATS]
import { execFileSync } from 'node:child_process';
import { launchBrowser, openPage, serve } from '../web/tests/page_harness.mjs';

const cli = process.argv[2];
const repeats = Number(process.argv[3] || 5);
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const browser = await launchBrowser();

// First load, in a fresh profile each time.
{
  const loads = [];
  for (let k = 0; k < repeats; ++k) {
    const server = await serve();
    const context = await browser.newContext({ locale: 'ru-RU' });
    const page = await context.newPage();
    // Each file once: the service worker fetches the files again to keep them.
    const sizes = new Map();
    page.on('response', async (response) => {
      try { sizes.set(response.url(), (await response.body()).length); } catch {}
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.glimboPage && window.glimboPage.firstFrameAt !== undefined);
    await page.waitForLoadState('networkidle');
    const times = await page.evaluate(() => ({
      paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
      frame: window.glimboPage.firstFrameAt,
    }));
    loads.push({ bytes: [...sizes.values()].reduce((a, b) => a + b, 0), ...times });
    await context.close();
    server.close();
  }
  console.log(`first load: ${(median(loads.map((l) => l.bytes)) / 1024).toFixed(0)} KiB transferred, ` +
              `first paint ${median(loads.map((l) => l.paint)).toFixed(0)} ms, ` +
              `view's first frame ${median(loads.map((l) => l.frame)).toFixed(0)} ms after start`);
}

const panel = '#Edit3=1000000&ComboBox1=1&ComboBox2=1&ComboBox3=1';
// From the click to the fields, then on to the view's frame of them, which
// the next click waits for as a user does; with the run's parts that the
// page and its worker mark (glimbo:* measures).
const clickToFields = async (p) => {
  const timing = await p.page.evaluate(async () => {
    const form = document.getElementById('Form1');
    const framed = () => performance.getEntriesByName('glimbo:scene-to-frame').length > 0;
    performance.clearMeasures();
    const start = performance.now();
    document.getElementById('BitBtn2').click();
    const until = (done) => new Promise((resolve) => {
      const check = () => (done() ? resolve() : setTimeout(check, 1));
      check();
    });
    await until(() => form.getAttribute('aria-busy') === 'false');
    const fields = performance.now() - start;
    await until(framed);
    const parts = Object.fromEntries(performance.getEntriesByType('measure').map((e) => [e.name, e.duration]));
    return { fields, frame: performance.now() - start, ...parts };
  });
  const worker = await p.page.workers()[0].evaluate(() => {
    const parts = Object.fromEntries(performance.getEntriesByType('measure').map((e) => [e.name, e.duration]));
    performance.clearMeasures();
    return parts;
  });
  return { ...timing, ...worker };
};

{
  const p = await openPage({ browser, hash: panel });
  await clickToFields(p);  // the first run also grows the engine's memory
  const page = [];
  for (let k = 0; k < repeats; ++k) page.push(await clickToFields(p));
  // The engine's own share: the same panel straight to the worker.
  const worker = [];
  for (let k = 0; k < repeats; ++k) {
    worker.push(await p.page.evaluate(async () => {
      const names = [...document.querySelectorAll('#Form1 input[type=text]')].map((e) => e.id)
        .sort((a, b) => Number(a.slice(4)) - Number(b.slice(4)));
      const request = { texts: names.map((n) => document.getElementById(n).value), items: [1, 1, 1],
                        histogram: false, separator: ',' };
      const start = performance.now();
      await window.glimboPage.engine.run(request);
      return performance.now() - start;
    }));
  }
  await p.close();
  const native = [];
  const args = ['scatter', '--points', '1000000', '--x', 'rayleigh', '--y', 'rayleigh', '--z', 'rayleigh', '--decimal-separator', ','];
  for (let k = 0; k < repeats; ++k) {
    const start = process.hrtime.bigint();
    execFileSync(cli, args, { stdio: 'ignore' });
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  const of = (name) => median(page.map((t) => t[name])).toFixed(0);
  console.log(`"Пересчитать" of a 10^6-point Rayleigh cloud, click to fields: page ${of('fields')} ms, ` +
              `(the worker's run alone ${median(worker).toFixed(0)} ms), glimbo-cli ${median(native).toFixed(0)} ms, ` +
              `ratio ${(median(page.map((t) => t.fields)) / median(native)).toFixed(2)}`);
  console.log(`  its parts: the engine ${of('glimbo:engine')} ms, the fields shown ${of('glimbo:click-to-fields')} ms ` +
              `after the click; the frame recorded ${of('glimbo:record-scene')} ms, taken by the view ` +
              `${of('glimbo:set-scene')} ms, drawn ${of('glimbo:scene-to-frame')} ms; click to frame ${of('frame')} ms`);
}

for (const isolated of [true, false]) {
  const p = await openPage({ browser, isolated, hash: '#Edit3=100000000' });
  const stops = [];
  for (let k = 0; k < repeats; ++k) {
    stops.push(await p.page.evaluate(async () => {
      const form = document.getElementById('Form1');
      document.getElementById('BitBtn2').click();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const start = performance.now();
      document.getElementById('progressStop').click();
      await new Promise((resolve) => {
        const check = () => (form.getAttribute('aria-busy') === 'false' ? resolve() : setTimeout(check, 1));
        check();
      });
      return performance.now() - start;
    }));
  }
  await p.close();
  console.log(`stop of a running 10^8-point cloud (${isolated ? 'shared memory' : 'no shared memory'}): ` +
              `${median(stops).toFixed(1)} ms to the page's answer`);
}
await browser.close();
