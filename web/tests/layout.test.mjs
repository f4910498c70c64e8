// The page against the window's own tables: every control at its place and
// size under its name, with the window's texts, defaults, accessible names
// and tab order.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openPage, pageFolder } from './page_harness.mjs';

// The layout the build wrote from ui/form1_table.cpp.
const layout = JSON.parse(readFileSync(path.join(pageFolder, 'layout.js'), 'utf8')
  .replace(/^\/\/.*\n/, '').replace(/^export const layout = /, '').replace(/;\s*$/, ''));

describe('web.layout', () => {
  let p;
  before(async () => { p = await openPage(); });
  after(async () => p && p.close());

  it('puts #Form1 at the client size and every control at its table place', async () => {
    const boxes = await p.page.evaluate(() => {
      const form = document.getElementById('Form1').getBoundingClientRect();
      const out = { Form1: { x: 0, y: 0, w: form.width, h: form.height } };
      for (const element of document.querySelectorAll('#Form1 [id]')) {
        const r = element.getBoundingClientRect();
        out[element.id] = { x: r.left - form.left, y: r.top - form.top, w: r.width, h: r.height };
      }
      return out;
    });
    assert.deepEqual(boxes.Form1, { x: 0, y: 0, w: layout.client.w, h: layout.client.h });
    assert.deepEqual(boxes.view, { x: 0, y: 0, w: layout.client.w, h: layout.client.h });
    const panelAt = Object.fromEntries(layout.panels.map((row) => [row.name, row.box]));
    for (const row of layout.panels) assert.deepEqual(boxes[row.name], row.box, row.name);
    const rows = [
      ...layout.edits, ...layout.lists.map((r) => ({ ...r, host: 'Panel1' })),
      ...layout.options.map((r) => ({ ...r, host: 'Panel1' })), ...layout.buttons.map((r) => ({ ...r, host: 'Panel1' })),
      ...layout.glyphButtons.map((r) => ({ ...r, host: 'Panel1' })),
    ];
    assert.equal(rows.length, 20 + 3 + 2 + 4 + 2);
    for (const row of rows) {
      const at = panelAt[row.host];
      assert.deepEqual(boxes[row.name], { x: at.x + row.box.x, y: at.y + row.box.y, w: row.box.w, h: row.box.h }, row.name);
    }
    // Labels start at their place and are never narrower than the table says.
    for (const row of layout.labels) {
      const at = panelAt[row.host];
      const box = boxes[row.name];
      assert.deepEqual([box.x, box.y, box.h], [at.x + row.box.x, at.y + row.box.y, row.box.h], row.name);
      assert.ok(box.w >= row.box.w, row.name);
    }
  });

  it('shows the window\'s texts, defaults and kinds of control', async () => {
    const page = p.page;
    for (const row of layout.edits) {
      assert.equal(await page.inputValue(`#${row.name}`), row.text, row.name);
      assert.equal(await page.$eval(`#${row.name}`, (e) => e.readOnly), !row.input, row.name);
    }
    for (const row of layout.lists) {
      assert.equal(await page.$eval(`#${row.name}`, (e) => e.tagName), 'SELECT');
      assert.equal(await page.$eval(`#${row.name}`, (e) => e.options[e.selectedIndex].text), row.noItemText);
      assert.equal(await page.inputValue(`#${row.name}`), '-1');
    }
    for (const row of layout.labels) assert.equal(await page.textContent(`#${row.name}`), row.caption);
    for (const row of layout.buttons) assert.equal((await page.textContent(`#${row.name}`)).trim(), row.caption);
    assert.equal(await page.isChecked('#RadioButton1'), true);
    assert.equal(await page.isChecked('#RadioButton2'), false);
    // The shipped Liberation fonts are the ones in use.
    assert.equal(await page.evaluate(() => document.fonts.check('bold 13px "Glimbo Sans"')), true);
    assert.equal(await page.$eval('#Label1', (e) => getComputedStyle(e).fontFamily.split(',')[0]), '"Glimbo Sans"');
  });

  it('follows the window\'s tab order, the glyph buttons last', async () => {
    const page = p.page;
    await page.focus(`#${layout.tabOrder[0]}`);
    const visited = [layout.tabOrder[0]];
    for (let k = 1; k < layout.tabOrder.length + layout.glyphButtons.length; ++k) {
      await page.keyboard.press('Tab');
      visited.push(await page.evaluate(() => document.activeElement.id));
    }
    // Of the two options only the checked one is a stop.
    const expected = [...layout.tabOrder.filter((name) => name !== 'RadioButton2'), ...layout.glyphButtons.map((r) => r.name)];
    assert.deepEqual(visited.slice(0, expected.length), expected);
    // With the keyboard alone: a list takes a law from the arrow keys, and
    // Enter there runs "Пересчитать", as it does in an option.
    await page.focus('#ComboBox1');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.inputValue('#ComboBox1'), '1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('Edit4').value !== '');
    const first = await page.inputValue('#Edit4');
    await page.focus('#RadioButton1');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.isChecked('#RadioButton2'), true);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('Edit19').value !== '');
    assert.notEqual(await page.inputValue('#Edit4'), first);
  });

  it('gives every control the accessible name the window gives it', async () => {
    const page = p.page;
    const named = [
      ...layout.edits.map((row) => [row.name, row.spokenName]),
      ...layout.lists.map((row) => [row.name, row.spokenName]),
      ...layout.glyphButtons.map((row) => [row.name, row.spokenName]),
      ['Edit1', '"большое число"'.replace(/"/g, '')], ['Edit11', 'Число интервалов'], ['ComboBox3', 'Распределения по осям Z'],
      ['Edit17', 'Дельта Z'], ['RadioButton2', 'Гистограмма'], ['BitBtn2', 'Пересчитать'],
    ];
    for (const [name, spoken] of named) {
      assert.ok(spoken, name);
      const snapshot = await page.locator(`#${name}`).ariaSnapshot();
      assert.ok(snapshot.includes(`"${spoken}"`) || snapshot.includes(` ${spoken}`), `${name}: ${snapshot}`);
    }
    assert.equal(await page.getAttribute('#Edit10', 'title'), 'Это для распределения Релея!');
  });
});
