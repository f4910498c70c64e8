// The README's picture of the web page (docs/web-page.png): the built page
// (build-web/) after "Пересчитать" of a Rayleigh cloud, in headless
// Chromium. Usage: node web/tools/screenshot.mjs [OUTPUT.png]
import path from 'node:path';
import { openPage, recalculate, root } from '../tests/page_harness.mjs';

const output = process.argv[2] || path.join(root, 'docs/web-page.png');
const p = await openPage({ hash: '#Edit3=20000&ComboBox1=1&ComboBox3=1' });
try {
  await p.page.setViewportSize({ width: 814, height: 620 });
  await recalculate(p.page);
  await p.page.waitForTimeout(500);
  await p.page.screenshot({ path: output, clip: { x: 0, y: 0, width: 814, height: 620 } });
  console.log(output);
} finally {
  await p.close();
}
