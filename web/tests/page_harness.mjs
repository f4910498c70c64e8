// The page's tests' harness: the built page (build-web/) served by the
// project's own server, in Debian's Chromium, headless, driven by
// playwright-core, in a home of its own (harness.mjs).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './harness.mjs';

export { launchBrowser };

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFolder = process.env.GLIMBO_WEB_FOLDER || path.join(root, 'build-web');
// The native glimbo-cli the page's fields are compared with.
export const cli = process.env.GLIMBO_CLI || path.join(root, 'build/app/cli/glimbo-cli');

// Serves the page; `isolated` false serves it as a plain static host does,
// without the two headers that allow shared memory.
export async function serve({ isolated = true } = {}) {
  const script = isolated ? path.join(root, 'web/server.py') : path.join(root, 'web/tests/plain_server.py');
  const server = spawn('python3', [script, pageFolder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  server.stdout.setEncoding('utf8');
  while (!output.includes('\n')) {
    const [chunk] = await once(server.stdout, 'data');
    output += chunk;
  }
  return { url: output.trim(), close: () => server.kill() };
}

// A browser, a server and a page at the start of the program, in Russian
// unless told otherwise.
export async function openPage({ locale = 'ru-RU', isolated = true, hash = '', browser: given } = {}) {
  const browser = given || await launchBrowser();
  const server = await serve({ isolated });
  const context = await browser.newContext({ locale, acceptDownloads: true, viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(`${server.url}${hash}`);
  await page.waitForFunction(() => window.glimboPage !== undefined);
  await page.evaluate(() => window.glimboPage.engine.ready);
  return {
    browser, server, context, page, problems, url: server.url,
    async close() {
      await context.close();
      if (!given) await browser.close();
      server.close();
    },
  };
}

// Types texts into fields (by name) as a user does.
export async function fill(page, texts) {
  for (const [name, text] of Object.entries(texts)) await page.fill(`#${name}`, text);
}

export async function fieldTexts(page) {
  return page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('#Form1 input[type=text]')].map((e) => [e.id, e.value])));
}

// Presses "Пересчитать" and waits for its end (the form not busy).
export async function recalculate(page) {
  await page.click('#BitBtn2');
  await page.waitForFunction(() => document.getElementById('Form1').getAttribute('aria-busy') === 'false');
}
