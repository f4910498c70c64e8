// Typed panels give the fields glimbo-cli gives for the same panel, text for
// text, and the same error message: both modes, both laws, both
// separators, and failures before and after the first results.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { cli, fieldTexts, launchBrowser, openPage, recalculate } from './page_harness.mjs';

const kOptions = { Edit1: '--multiplier', Edit2: '--seed', Edit3: '--points', Edit10: '--sigma', Edit11: '--bins', Edit18: '--ci' };
const kLaws = { '-1': 'none', 0: 'uniform', 1: 'rayleigh' };
const kAxes = { ComboBox1: '--x', ComboBox2: '--y', ComboBox3: '--z' };

const kPanels = [
  { name: 'defaults, point cloud', texts: {} },
  { name: 'Rayleigh X and Z cloud', texts: { Edit3: '5000', Edit10: '3' }, items: { ComboBox1: 1, ComboBox3: 1 } },
  { name: 'uniform lists chosen, hex multiplier', texts: { Edit1: '$10F9', Edit2: '0,7' }, items: { ComboBox1: 0, ComboBox2: 0, ComboBox3: 0 } },
  { name: 'defaults, histogram', texts: {}, histogram: true },
  { name: 'Rayleigh histogram, 10 bins', texts: { Edit3: '20000', Edit11: '10', Edit18: '0,5' }, items: { ComboBox1: 1, ComboBox3: 0 }, histogram: true },
  { name: 'sigma zero and one bin', texts: { Edit10: '0', Edit11: '1' }, items: { ComboBox3: 1 }, histogram: true },
  { name: 'a seed that is no number', texts: { Edit2: '0.5x' } },
  { name: 'bins that are no integer, after the moments', texts: { Edit11: '3,5' }, histogram: true },
  { name: 'a negative point count', texts: { Edit3: '-5' } },
  { name: 'dot separator', texts: { Edit2: '0.2323', Edit18: '0.2' }, histogram: true, locale: 'en-US' },
  { name: 'dot separator rejects the comma default', texts: {}, locale: 'en-US' },
];

function cliRun(panel, separator) {
  const args = [panel.histogram ? 'histogram' : 'scatter', '--decimal-separator', separator];
  for (const [name, text] of Object.entries(panel.texts)) args.push(kOptions[name], text);
  for (const [name, index] of Object.entries(panel.items || {})) args.push(kAxes[name], kLaws[index]);
  let stdout, stderr = '';
  try {
    stdout = execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (failure) {
    stdout = failure.stdout;
    stderr = failure.stderr.trim();
  }
  const fields = {};
  for (const line of stdout.split('\n').filter(Boolean)) {
    const [name, , text] = line.split('\t');
    fields[name] = text;
  }
  return { fields, error: stderr };
}

describe('web.fields', () => {
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => browser && browser.close());

  for (const panel of kPanels) {
    it(`equals glimbo-cli: ${panel.name}`, async () => {
      const p = await openPage({ browser, locale: panel.locale || 'ru-RU' });
      try {
        const separator = await p.page.evaluate(() => window.glimboPage.decimalSeparator);
        assert.equal(separator, panel.locale === 'en-US' ? '.' : ',');
        for (const [name, text] of Object.entries(panel.texts)) await p.page.fill(`#${name}`, text);
        for (const [name, index] of Object.entries(panel.items || {})) await p.page.selectOption(`#${name}`, String(index));
        if (panel.histogram) await p.page.check('#RadioButton2');
        await recalculate(p.page);
        const expected = cliRun(panel, separator);
        const shown = await fieldTexts(p.page);
        for (const [name, text] of Object.entries(expected.fields)) assert.equal(shown[name], text, name);
        assert.equal(Object.keys(expected.fields).length, 14);
        const box = await p.page.$('#ErrorBox[open]');
        assert.equal(box ? await p.page.textContent('#ErrorBoxText') : '', expected.error);
        assert.deepEqual(p.problems, []);
      } finally {
        await p.close();
      }
    });
  }
});
