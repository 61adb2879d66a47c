// Pictures of the page playing a file, for the documentation:
//   node screenshots.mjs --web build/web --out docs/web-player.png FILE [--at SECONDS]
import { parseArgs } from 'node:util';

import { openPage, waitFor } from './browser.mjs';

const { values: opt, positionals } = parseArgs({
  allowPositionals: true,
  options: { web: { type: 'string' }, out: { type: 'string' }, at: { type: 'string', default: '20' } },
});

const b = await openPage(opt.web, { width: 960, height: 460 });
try {
  await (await b.page.$('#file')).uploadFile(positionals[0]);
  await waitFor(b.page, () => window.vexaPage.page.engine?.gen > 0 && window.vexaPage.page.scoped > 0);
  await b.page.evaluate((ms) => window.vexaPage.audio.seekTo(window.vexaPage.page.engine, ms), Number(opt.at) * 1000);
  await new Promise((r) => setTimeout(r, 1500));
  await b.page.screenshot({ path: opt.out });
  if (b.errors.length) console.error(b.errors.join('\n'));
} finally {
  await b.close();
}
