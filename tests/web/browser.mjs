// Headless Chromium (Debian's) driven by puppeteer-core, on the built page served from
// 127.0.0.1: what the browser test, the speed measure and the screenshots share.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

export const CHROMIUM = process.env.TALVIK_CHROMIUM || '/usr/bin/chromium';

// The machine's network is closed: nothing that calls out, and a profile of its own.
function chromiumArgs(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');   // Chromium's sandbox refuses root
  return args;
}

// {browser, page, url, errors, close}: the page loaded, every console error and uncaught
// exception of it (and of its workers) collected in `errors`.
export async function openPage(folder, { width = 1000, height = 900 } = {}) {
  const server = await serve(folder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'talvik-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile), defaultViewport: { width, height },
  });
  const close = async () => {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  };
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`exception: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    page.on('workercreated', (w) => w.on?.('console', (m) => {
      if (m.type() === 'error') errors.push(`worker console: ${m.text()}`);
    }));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.vexaPage !== undefined);
    return { browser, page, url, errors, close };
  } catch (err) {
    await close();
    throw err;
  }
}

// Resolves when `test` (a page function) gives a true value, within `ms`.
export function waitFor(page, test, arg, ms = 20000) {
  return page.waitForFunction(test, { timeout: ms, polling: 50 }, arg);
}
