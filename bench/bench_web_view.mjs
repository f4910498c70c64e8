// One rotation frame of a point cloud in the web page's view, in headless
// Chromium (WebGL 2 on SwiftShader, or GLIMBO_WEB_GL=llvmpipe under an X
// display): a turn, the frame drawn in its parts and shown, and its pixels
// read back (the wait for the GPU, as the desktop benchmark's glFinish).
// Prints the renderer and the median of the frames in milliseconds.
//   node bench/bench_web_view.mjs [POINTS] [FRAMES]    (needs scripts/web-engine.sh glimbo-scene)
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startServer } from '../web/tests/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const points = Number(process.argv[2] || 1000000);
const frames = Number(process.argv[3] || 15);
const server = await startServer({ '/view/': resolve(here, '../web/src/view'),
                                   '/scene/': resolve(here, '../build-web-obj/engine/view/wasm') });
const browser = await launchBrowser({ webgl: process.env.GLIMBO_WEB_GL || 'swiftshader' });
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  await page.goto(`${server.url}/view/scene_test.html`);
  await page.waitForFunction(() => window.glimboReady === true);
  const { times, renderer } = await page.evaluate(async ({ points, frames }) => {
    const view = window.glimboView;
    const gl = document.getElementById('view').getContext(view.webgl === 2 ? 'webgl2' : 'webgl');
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    const samples = window.glimboTestCloud(3 * points, 1);
    await window.glimboShow({ arrays: [samples], drawCount: 3 * points, histogramView: false });
    await view.whenDrawn();
    view.devicePixels();
    const times = [];
    for (let f = 0; f < frames; ++f) {
      const start = performance.now();
      view.turnOnce();
      await view.whenDrawn();
      view.devicePixels();
      times.push(performance.now() - start);
    }
    return { times, renderer };
  }, { points, frames });
  console.log(`web view's WebGL: ${renderer}`);
  times.sort((a, b) => a - b);
  console.log(`web view: ${points} points, rotation frame median ${times[times.length >> 1].toFixed(1)} ms ` +
              `(min ${times[0].toFixed(1)}, max ${times[times.length - 1].toFixed(1)}, ${frames} frames)`);
} finally {
  await browser.close();
  await server.close();
}
