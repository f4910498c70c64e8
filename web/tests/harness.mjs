// What the page's browser tests share: a static server for folders of the
// checkout and the build (with the two headers that allow threads, unless
// told not to), and Debian's Chromium, headless, with WebGL 2 in software
// (SwiftShader), driven by playwright-core, in a home of its own.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.css': 'text/css',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.ttf': 'font/ttf', '.bmp': 'image/bmp',
};

// routes: { '/view/': '/abs/folder', ... }; the longest prefix wins.
export async function startServer(routes, { isolated = true } = {}) {
  const prefixes = Object.keys(routes).sort((a, b) => b.length - a.length);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const prefix = prefixes.find((p) => path.startsWith(p));
    const headers = isolated
      ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};
    if (!prefix) { response.writeHead(404, headers).end(); return; }
    const relative = normalize(path.slice(prefix.length)).replace(/^(\.\.(\/|$))+/, '');
    const file = join(routes[prefix], relative);
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, { ...headers, 'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}

// The homes of the browsers still open, removed at the latest when the
// tests end.
const homes = new Set();
process.on('exit', () => {
  for (const home of homes) rmSync(home, { recursive: true, force: true });
});

// Chromium started with a fresh temporary folder as its HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME and TMPDIR, removed when the browser
// closes: it writes into the user's home whatever profile it is given (its
// crash reports in ~/.config/chromium, its certificate store in ~/.pki), and
// tests leave nothing there. Its profile is playwright-core's temporary one,
// removed as the browser closes.
export async function launchChromium(options) {
  const home = mkdtempSync(join(tmpdir(), 'glimbo-chromium-'));
  homes.add(home);
  const remove = () => {
    rmSync(home, { recursive: true, force: true });
    homes.delete(home);
  };
  const places = { XDG_CONFIG_HOME: '.config', XDG_CACHE_HOME: '.cache', TMPDIR: 'tmp' };
  const env = { ...process.env, HOME: home };
  for (const [name, folder] of Object.entries(places)) {
    env[name] = join(home, folder);
    mkdirSync(env[name]);
  }
  let browser;
  try {
    browser = await chromium.launch({ ...options, env });
  } catch (e) {
    remove();
    throw e;
  }
  browser.on('disconnected', remove);
  return browser;
}

// The software WebGL a headless Chromium can draw with here: SwiftShader,
// Chromium's own, everywhere; Mesa's llvmpipe through ANGLE's GL back end
// only with an X display (xvfb-run), for benchmarks that compare the two.
const kWebGL = {
  swiftshader: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};

// The browser every test and benchmark of the page uses: headless Chromium
// (GLIMBO_CHROMIUM, else Debian's) drawing WebGL on SwiftShader (or the
// back end named), with nothing of its own reaching for the network.
export async function launchBrowser({ webgl = 'swiftshader' } = {}) {
  if (!kWebGL[webgl]) throw new Error(`no WebGL back end '${webgl}' (${Object.keys(kWebGL).join(', ')})`);
  const args = [...kWebGL[webgl],
                '--disable-background-networking', '--disable-component-update', '--no-first-run',
                '--disable-default-apps', '--disable-sync', '--mute-audio'];
  // Chromium's sandbox cannot start as root; for anyone else it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return launchChromium({ executablePath: process.env.GLIMBO_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// A tiny test runner: named cases run in turn, each failure reported, the
// exit status 1 when any failed.
export async function runCases(cases) {
  let failed = 0;
  for (const [name, run] of cases) {
    const started = Date.now();
    try {
      await run();
      console.log(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (e) {
      failed += 1;
      console.log(`FAIL ${name}: ${e && e.stack ? e.stack : e}`);
    }
  }
  console.log(failed ? `${failed} of ${cases.length} failed` : `all ${cases.length} passed`);
  process.exitCode = failed ? 1 : 0;
}
