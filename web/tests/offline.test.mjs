// Installable and offline: a manifest with the program's icon, and after the
// first load the page opens and computes without the network.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openPage, recalculate } from './page_harness.mjs';

describe('web.offline', () => {
  let p;
  before(async () => { p = await openPage({ hash: '#Edit3=2000' }); });
  after(async () => p && p.close());

  it('has a manifest whose icons load', async () => {
    const manifest = await p.page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const data = await (await fetch(link.href)).json();
      const icons = await Promise.all(data.icons.map(async (icon) => (await fetch(new URL(icon.src, link.href))).ok));
      return { name: data.name, display: data.display, icons };
    });
    assert.deepEqual(manifest, { name: 'OpenGL Glimbo', display: 'standalone', icons: [true, true] });
  });

  it('opens and computes offline after the first load, the link\'s panel kept', async () => {
    await recalculate(p.page);
    const online = await p.page.inputValue('#Edit4');
    await p.page.evaluate(() => navigator.serviceWorker.ready);
    await p.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    p.server.close();  // no server at all, as well as no network
    await p.context.setOffline(true);
    await p.page.reload();
    await p.page.waitForFunction(() => window.glimboPage !== undefined);
    await p.page.evaluate(() => window.glimboPage.engine.ready);
    assert.equal(await p.page.inputValue('#Edit3'), '2000');
    await recalculate(p.page);
    assert.equal(await p.page.inputValue('#Edit4'), online);
    assert.equal(await p.page.evaluate(() => document.fonts.check('11px "Glimbo Sans"')), true);
  });
});
