// The page's view on the whole page: after "Пересчитать" its canvas is the
// window's frame of the same panel (glimbo-cli --picture), the cloud and the
// chart; "Вращать" turns it step by step as the window's timer does (each
// tick's frame, then its turn) and "Сброс" gives back the frame it started
// from.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { compare, expectMatch, kMostDifferingBlocks } from './frame_compare.mjs';
import { cli, launchBrowser, openPage, recalculate } from './page_harness.mjs';

const work = mkdtempSync(join(tmpdir(), 'glimbo-page-view-'));

function picture(args, name) {
  const file = join(work, name);
  execFileSync(cli, [...args, '--decimal-separator', ',', '--picture', file], { stdio: ['ignore', 'ignore', 'inherit'] });
  return readFileSync(file).toString('base64');
}

// Each panel as the page is given it and as glimbo-cli's options say it.
const kPanels = [
  { name: 'cloud', texts: { Edit3: '20000' }, cli: ['scatter', '--points', '20000'] },
  { name: 'chart', texts: { Edit11: '12' }, items: { ComboBox1: '1' }, histogram: true,
    cli: ['histogram', '--bins', '12', '--x', 'rayleigh'] },
];

async function showPanel(page, panel) {
  if (panel.histogram) await page.check('#RadioButton2');
  for (const [name, text] of Object.entries(panel.texts)) await page.fill(`#${name}`, text);
  for (const [name, item] of Object.entries(panel.items || {})) await page.selectOption(`#${name}`, item);
  await recalculate(page);
  await page.waitForFunction(() => window.glimboPage.view.turns !== undefined);
  await page.evaluate(() => window.glimboPage.view.whenDrawn());
}

// The SHA-256 of the frame on show, once whole, in device pixels.
function frameDigest(page) {
  return page.evaluate(async () => {
    await window.glimboPage.view.whenDrawn();
    const digest = await crypto.subtle.digest('SHA-256', window.glimboPage.view.devicePixels());
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
  });
}

describe('web.view', () => {
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });
  const withPage = (body) => async () => {
    const p = await openPage({ browser });
    try {
      await body(p.page);
    } finally {
      await p.close();
    }
  };

  for (const panel of kPanels)
    it(`draws the ${panel.name} as the window does`, withPage(async (page) => {
      await showPanel(page, panel);
      expectMatch(await compare(page, picture(panel.cli, `${panel.name}.png`), 'glimboPage.view'), panel.name);
    }));

  // The window's GL context keeps what a frame leaves for the next (after a
  // chart the cloud's axes are flat; the first chart's axes are drawn before
  // its bars set flat shading). Without shared memory a stop replaces the
  // worker, whose new one draws the shown panel again: its frames, that one
  // and the next run's, are those of a page whose worker was never replaced.
  for (const [first, second] of [[kPanels[1], kPanels[0]], [kPanels[0], kPanels[1]]])
    it(`keeps the view's GL state in the worker that replaces a stopped one (${first.name}, then ${second.name})`,
      async () => {
        const frames = async (stop) => {
          const p = await openPage({ browser, isolated: false });
          try {
            const { page } = p;
            const hash = () => frameDigest(page);
            await showPanel(page, first);
            await page.check(second.histogram ? '#RadioButton2' : '#RadioButton1');
            await showPanel(page, second);
            const shown = [await hash()];
            if (stop) {
              await page.evaluate(() => {
                const { engine } = window.glimboPage;
                const show = engine.onScene;
                window.scenes = 0;
                engine.onScene = (scene) => { window.scenes += 1; show(scene); };
              });
              const points = await page.inputValue('#Edit3');
              await page.fill('#Edit3', '100000000');
              await page.click('#BitBtn2');
              await page.waitForSelector('#progress[open]');
              await page.click('#progressStop');
              await page.waitForFunction(() => window.scenes === 1);
              await page.fill('#Edit3', points);
              shown.push(await hash());
            }
            await showPanel(page, second);
            shown.push(await hash());
            assert.deepEqual(p.problems, []);
            return shown;
          } finally {
            await p.close();
          }
        };
        const [before, again] = await frames(false);
        assert.deepEqual(await frames(true), [before, before, again], 'the frames shown, the stop, the next run');
      });

  // The window draws its view again at each tick and at "Сброс", in the
  // context its last frame left: the first chart's axes are smooth in its
  // first frame only, and flat in every later one, as in a chart shown
  // after a chart.
  it('draws a first chart again as the window does at "Сброс", as a chart after a chart', withPage(async (page) => {
    const hash = () => frameDigest(page);
    await showPanel(page, kPanels[1]);
    const first = await hash();
    await page.click('#Button1');
    const again = await hash();
    await showPanel(page, kPanels[1]);
    const secondChart = await hash();
    assert.notEqual(secondChart, first, 'a chart after a chart has flat axes');
    assert.equal(again, secondChart);
  }));

  it('turns with "Вращать" and turns back with "Сброс"', withPage(async (page) => {
    const chart = kPanels[1];
    await showPanel(page, chart);
    // The frame at the saved orientation as "Сброс" draws it again.
    await page.click('#Button1');
    const before = await frameDigest(page);
    // The window's timer draws and then turns: the first frame after
    // "Вращать" is still the unturned one, and after n ticks the frame shows
    // n - 1 steps. Rotation stops on the first tick (ticks are 50 ms apart).
    const firstTicks = await page.evaluate(async () => {
      const view = window.glimboPage.view;
      const button = document.getElementById('BitBtn1');
      button.click();
      await new Promise((resolve) => {
        const check = () => (view.turns >= 1 ? resolve() : setTimeout(check, 1));
        check();
      });
      button.click();
      return view.turns;
    });
    assert.equal(firstTicks, 1);
    assert.equal(await frameDigest(page), before, 'the first frame after "Вращать" is the unturned one');
    await page.click('#BitBtn1');
    await page.waitForFunction(() => window.glimboPage.view.turns >= 20);
    await page.click('#BitBtn1');
    const turns = await page.evaluate(async () => {
      await window.glimboPage.view.whenDrawn();
      return window.glimboPage.view.turns;
    });
    const turned = picture([...chart.cli, '--turns', String(turns - 1)], 'turned.png');
    expectMatch(await compare(page, turned, 'glimboPage.view'), `the chart after ${turns} ticks`);
    const unturned = await compare(page, picture(chart.cli, 'unturned.png'), 'glimboPage.view');
    assert.ok(unturned.share > kMostDifferingBlocks, 'the turned chart looks like the unturned one');
    await page.click('#Button1');
    assert.equal(await frameDigest(page), before, 'after "Сброс" the frame is the first one');
  }));
});
