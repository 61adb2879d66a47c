// The WebAssembly player's speed in headless Chromium: seconds of sound rendered per second
// of time, in a worker as the page's player worker renders, for each file given, without
// and with the voices' samples (stems) the scopes draw.
//   node speed.mjs --web build/web [--seconds 60] FILE...
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { parseArgs } from 'node:util';

import { openPage } from './browser.mjs';

const { values: opt, positionals: files } = parseArgs({
  allowPositionals: true,
  options: { web: { type: 'string' }, seconds: { type: 'string', default: '60' } },
});

// Runs in the page: a module worker that opens the bytes and renders `seconds` in blocks of
// 1024 frames at 44100 Hz, as the player worker does; the time of each way, in ms.
async function measure(base64, seconds) {
  const code = `
    import * as vexa from '${location.origin}/vexa-module.js';
    self.onmessage = async (e) => {
      const m = await vexa.loadVexa();
      const bytes = Uint8Array.from(atob(e.data.base64), (c) => c.charCodeAt(0));
      const out = {};
      for (const stems of [false, true]) {
        const p = vexa.openPlayer(m, bytes, 44100);
        if (p.error) { self.postMessage({ error: p.error }); return; }
        vexa.setStems(p, stems);
        const t0 = performance.now();
        let frames = 0;
        while (frames < e.data.seconds * 44100) {
          const r = vexa.render(p, 1024, stems ? 0xff : 0);
          if (r.error || r.samples.length === 0) break;
          frames += r.samples.length / 2;
        }
        out[stems ? 'stems' : 'plain'] = { ms: performance.now() - t0, frames };
        vexa.closePlayer(p);
      }
      self.postMessage(out);
    };`;
  const worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })), { type: 'module' });
  const result = await new Promise((done) => {
    worker.onmessage = (e) => done(e.data);
    worker.postMessage({ base64, seconds });
  });
  worker.terminate();
  return result;
}

const b = await openPage(opt.web);
try {
  console.log('file'.padEnd(64), 'plain x real time', ' with stems');
  for (const file of files) {
    const r = await b.page.evaluate(measure, readFileSync(file).toString('base64'), Number(opt.seconds));
    if (r.error) {
      console.log(basename(file).padEnd(64), r.error);
      continue;
    }
    const speed = (w) => ((w.frames / 44100) * 1000) / w.ms;
    console.log(basename(file).padEnd(64), speed(r.plain).toFixed(0).padStart(17), speed(r.stems).toFixed(0).padStart(11));
  }
} finally {
  await b.close();
}
