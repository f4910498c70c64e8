// The window's commands in the page: the error box, the verdict beside U,
// the about window, the screenshot, a teacher's link, progress and stop,
// refused memory and "Выход".
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { cli, fieldTexts, launchBrowser, openPage, recalculate, serve } from './page_harness.mjs';

describe('web.commands', () => {
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => browser && browser.close());
  const withPage = (options, body) => async () => {
    const p = await openPage({ browser, ...options });
    try {
      await body(p.page, p);
    } finally {
      await p.close();
    }
  };

  it('shows an error in a modal alert captioned with the title, closed by Enter', withPage({}, async (page) => {
    await page.fill('#Edit2', '0.2323');
    await recalculate(page);
    const box = await page.$eval('#ErrorBox', (e) => ({
      open: e.open, modal: e.matches(':modal'), role: e.getAttribute('role'),
      caption: document.getElementById('ErrorBoxCaption').textContent,
      text: document.getElementById('ErrorBoxText').textContent,
      icon: !!e.querySelector('svg.error-icon'), ok: document.activeElement.textContent,
    }));
    assert.deepEqual(box, { open: true, modal: true, role: 'alertdialog', caption: 'OpenGL Glimbo',
                            text: "'0.2323' is not a valid floating point value.", icon: true, ok: 'OK' });
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#ErrorBox', (e) => e.open), false);
    // The page goes on: Enter in a field runs "Пересчитать" again.
    await page.fill('#Edit2', '0,2323');
    await page.press('#Edit2', 'Enter');
    await page.waitForFunction(() => document.getElementById('Edit4').value !== '');
    assert.equal(await page.$eval('#ErrorBox', (e) => e.open), false);
  }));

  it('gives each U field the verdict glimbo-cli --fit gives, as title and description', withPage({}, async (page) => {
    await page.check('#RadioButton2');
    await page.selectOption('#ComboBox1', '1');
    await recalculate(page);
    await page.waitForFunction(() => !document.getElementById('Edit19').title.includes('…'));
    const out = execFileSync(cli, ['histogram', '--decimal-separator', ',', '--x', 'rayleigh', '--fit'], { encoding: 'utf8' });
    const fit = Object.fromEntries(out.split('\n').filter(Boolean).map((line) => [line.split('\t')[0], line.split('\t')[2]]));
    for (const [field, axis] of [['Edit19', 'x'], ['Edit20', 'z']]) {
      const expected = `Критерий χ² Пирсона: χ² = ${fit[`chi2_${axis}`]}, степеней свободы: ${fit[`df_${axis}`]}, ` +
        `p = ${fit[`p_chi2_${axis}`]}\nКритерий Колмогорова–Смирнова: D = ${fit[`ks_${axis}`]}, p = ${fit[`p_ks_${axis}`]}`;
      assert.equal(await page.getAttribute(`#${field}`, 'title'), expected, field);
      assert.equal(await page.getAttribute(`#${field}`, 'aria-description'), expected, field);
    }
    // A point cloud run takes the verdicts away.
    await page.check('#RadioButton1');
    await recalculate(page);
    assert.equal(await page.getAttribute('#Edit19', 'title'), null);
  }));

  it('turns the view with "Вращать", holds it for a run, and "Сброс" turns it back', withPage({}, async (page) => {
    await recalculate(page);
    const frame = () => page.evaluate(() => Array.from(window.glimboPage.view.pixels()).join(','));
    const start = await frame();
    const turns = () => page.evaluate(() => window.glimboPage.view.turns);
    await page.click('#BitBtn1');
    await page.waitForFunction(() => window.glimboPage.view.turns >= 3);
    // A run holds the rotation and gives it back.
    await recalculate(page);
    const after = await turns();
    await page.waitForFunction((n) => window.glimboPage.view.turns > n, after);
    await page.click('#BitBtn1');
    const stopped = await turns();
    await page.waitForTimeout(200);
    assert.equal(await turns(), stopped);
    assert.notEqual(await frame(), start);
    await page.click('#Button1');
    await page.evaluate(() => window.glimboPage.view.whenDrawn());
    assert.equal(await turns(), 0);
    assert.equal(await frame(), start);
  }));

  it('opens the about window above the page without blocking it; "О-Кей!" hides it', withPage({}, async (page) => {
    await page.click('#SpeedButton1');
    const about = await page.$eval('#AboutBox', (e) => ({
      hidden: e.hidden, modal: e.getAttribute('aria-modal'), z: Number(getComputedStyle(e).zIndex),
      focus: document.activeElement.id, lines: document.getElementById('Memo1').value.split('\n').length,
      ok: document.getElementById('OKButton').textContent,
    }));
    assert.deepEqual(about, { hidden: false, modal: 'false', z: 1000, focus: 'Memo1', lines: 137, ok: 'О-Кей!' });
    // The about window's controls at the places of its table (ui/about_table.h).
    const places = await page.evaluate(() => {
      const client = document.querySelector('#AboutBox .client').getBoundingClientRect();
      const panel = document.getElementById('AboutPanel1').getBoundingClientRect();
      const box = (id, within) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left - within.left, r.top - within.top, r.width, r.height];
      };
      return { client: [client.width, client.height], button: box('OKButton', client), memo: box('Memo1', panel),
               picture: box('ProgramIcon', panel), caption: document.getElementById('AboutBoxCaption').textContent };
    });
    assert.deepEqual(places, { client: [418, 289], button: [80, 260, 290, 25], memo: [240, 72, 153, 169],
                               picture: [8, 8, 222, 233], caption: 'О программе' });
    await recalculate(page);  // the main window still works
    assert.notEqual(await page.inputValue('#Edit4'), '');
    await page.click('#SpeedButton1');  // a second click opens no second window
    assert.equal(await page.locator('#AboutBox').count(), 1);
    await page.focus('#OKButton');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#AboutBox', (e) => e.hidden), true);
  }));

  it('downloads ScrShot.bmp, a 24-bit BMP of the window with its panels', withPage({}, async (page) => {
    await recalculate(page);
    await page.click('#SpeedButton2');
    assert.equal(await page.inputValue('#SavePictureName'), 'ScrShot.bmp');
    const types = await page.$$eval('#SavePictureType option', (o) => o.map((e) => e.value));
    assert.deepEqual(types, ['.bmp', '.png', '.svg']);
    const [download] = await Promise.all([page.waitForEvent('download'), page.press('#SavePictureName', 'Enter')]);
    assert.equal(download.suggestedFilename(), 'ScrShot.bmp');
    const bmp = readFileSync(await download.path());
    // The header as BMP readers take it.
    assert.equal(bmp.toString('latin1', 0, 2), 'BM');
    assert.equal(bmp.readUInt32LE(2), bmp.length);
    assert.deepEqual([bmp.readInt32LE(18), bmp.readInt32LE(22), bmp.readUInt16LE(26), bmp.readUInt16LE(28), bmp.readUInt32LE(30)],
                     [782, 555, 1, 24, 0]);
    const pixel = (x, y) => {
      const at = bmp.readUInt32LE(10) + (554 - y) * Math.ceil((782 * 3) / 4) * 4 + x * 3;
      return [bmp[at + 2], bmp[at + 1], bmp[at]];
    };
    assert.deepEqual(pixel(700, 300), [0xd4, 0xd0, 0xc8]);  // the control panel's face
    assert.deepEqual(pixel(300, 300), [0, 0, 0]);           // the view's background
    assert.deepEqual(pixel(8 + 168 + 60, 8 + 8 + 10 - 6), [255, 255, 255]);  // inside the field Edit4
    // The view's own frame as PNG.
    await page.click('#SpeedButton2');
    await page.selectOption('#SavePictureType', '.png');
    assert.equal(await page.inputValue('#SavePictureName'), 'ScrShot.png');
    const [png] = await Promise.all([page.waitForEvent('download'), page.click('#SavePictureSave')]);
    assert.equal(readFileSync(await png.path()).toString('latin1', 1, 4), 'PNG');
  }));

  it('fills the panel from a teacher\'s link, bad texts included, and copies the link of the panel', withPage(
    { hash: '#Edit1=5000&Edit2=0,75&Edit3=1000&Edit11=1e%2B3&ComboBox2=1&RadioButton2=1&Nothing=1' }, async (page, p) => {
      const texts = await fieldTexts(page);
      assert.deepEqual([texts.Edit1, texts.Edit2, texts.Edit3, texts.Edit10, texts.Edit11], ['5000', '0,75', '1000', '2', '1e+3']);
      assert.equal(await page.inputValue('#ComboBox2'), '1');
      assert.equal(await page.isChecked('#RadioButton2'), true);
      await recalculate(page);
      assert.equal(await page.textContent('#ErrorBoxText'), "'1e+3' is not a valid integer value.");
      await page.keyboard.press('Enter');
      await page.fill('#Edit11', '20');
      await p.context.grantPermissions(['clipboard-read', 'clipboard-write']);
      await page.click('#CopyLink');
      await page.waitForFunction(() => document.getElementById('CopyLinkDone').textContent !== '');
      const link = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(link, `${p.url}#Edit1=5000&Edit2=0,75&Edit3=1000&Edit10=2&Edit18=0,2&Edit11=20&ComboBox2=1&RadioButton2=1`);
    }));

  for (const isolated of [true, false]) {
    it(`shows progress after half a second and stops at the button or Escape, fields kept (${isolated ? 'shared memory' : 'no shared memory'})`,
      withPage({ isolated }, async (page) => {
        assert.equal(await page.evaluate(() => crossOriginIsolated), isolated);
        await recalculate(page);
        const before = await fieldTexts(page);
        for (const how of ['button', 'Escape']) {
          await page.fill('#Edit3', '100000000');
          await page.click('#BitBtn2');
          assert.equal(await page.getAttribute('#Form1', 'aria-busy'), 'true');
          await page.waitForSelector('#progress[open]');
          const dialog = await page.$eval('#progress', (e) => ({
            text: document.getElementById('progressText').textContent, stop: document.getElementById('progressStop').textContent,
            bar: !!e.querySelector('progress'), modal: e.matches(':modal') }));
          assert.deepEqual(dialog, { text: 'Расчёт облака точек', stop: 'Остановить', bar: true, modal: true });
          if (how === 'button') await page.click('#progressStop');
          else await page.keyboard.press('Escape');
          await page.waitForFunction(() => document.getElementById('Form1').getAttribute('aria-busy') === 'false');
          assert.equal(await page.$eval('#progress', (e) => e.open), false);
          assert.equal(await page.$('#ErrorBox[open]'), null);
          assert.deepEqual({ ...(await fieldTexts(page)), Edit3: before.Edit3 }, before);
        }
        // The engine goes on with the next run.
        await page.fill('#Edit3', '1000');
        await recalculate(page);
        assert.deepEqual(await fieldTexts(page), before);
      }));
  }

  it('ends a store too large as "Range check error." or "Out of memory." and gives the memory back', withPage({}, async (page) => {
    await recalculate(page);
    const before = await fieldTexts(page);
    for (const [points, message] of [['200000000', 'Range check error.'], ['178956970', 'Out of memory.']]) {
      await page.fill('#Edit3', points);
      await recalculate(page);
      assert.equal(await page.textContent('#ErrorBoxText'), message, points);
      await page.keyboard.press('Enter');
    }
    // A large store's memory is given back once a small run replaces it.
    const heap = () => page.evaluate(() => window.glimboPage.engine.heapBytes);
    await page.fill('#Edit3', '12000000');
    await recalculate(page);
    assert.ok(await heap() > 100e6);
    await page.fill('#Edit3', '1000');
    await recalculate(page);
    assert.deepEqual(await fieldTexts(page), before);
    await page.waitForFunction(() => window.glimboPage.engine.heapBytes < 50e6);
    await recalculate(page);
    assert.deepEqual(await fieldTexts(page), before);
  }));

  // The first worker fails once it has sent its first run's fields (while
  // drawing their frame), and answers nothing after that; the next
  // "Пересчитать" runs in a worker started in its place.
  for (const [how, failure] of [
    ['says it failed', "post({ type: 'crashed', id: message.id, message: 'the frame failed' });"],
    ['dies of an uncaught error', "setTimeout(() => { throw new Error('the frame failed'); });"],
  ])
    it(`runs the next "Пересчитать" in a new worker after one that ${how} after its fields`, async () => {
      const server = await serve({ isolated: false });
      const context = await browser.newContext({ locale: 'ru-RU', serviceWorkers: 'block' });
      try {
        let served = 0;
        await context.route(/\/worker\.js$/, (route) => {
          if (served++ > 0) return route.continue();
          return route.fulfill({ contentType: 'text/javascript', body: `
            import './worker.js?failing';
            const post = self.postMessage.bind(self);
            let dead = false;
            self.postMessage = (message, transfer) => {
              if (dead) return;
              post(message, transfer);
              if (message.type === 'done') { dead = true; ${failure} }
            };` });
        });
        const page = await context.newPage();
        const problems = [];
        page.on('pageerror', (error) => problems.push(String(error)));
        await page.goto(`${server.url}#Edit3=1000`);
        await page.waitForFunction(() => window.glimboPage !== undefined);
        await recalculate(page);
        const first = await fieldTexts(page);
        await page.fill('#Edit1', '12345');
        await recalculate(page);
        const second = await fieldTexts(page);
        assert.notEqual(second.Edit4, first.Edit4);
        await page.fill('#Edit1', first.Edit1);
        await recalculate(page);
        assert.deepEqual(await fieldTexts(page), first);
        assert.equal(await page.$eval('#ErrorBox', (e) => e.open), false);
        assert.equal(served, 2);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
        server.close();
      }
    });

  it('"Выход" ends the program as far as a page can', withPage({}, async (page) => {
    await page.click('#BitBtn3');
    assert.equal(await page.isVisible('#Form1'), false);
    assert.equal(await page.isVisible('#Ended'), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'StartAgain');
  }));
});
