// The web player in a real browser: the page served from 127.0.0.1 in headless Chromium
// opens SNDH fixtures and an LHA-packed YM file through its file input and plays them
// through its worklet, and the test checks what it hears against the native library (the
// `vexa` tool's render), the scopes, seeking, track changes and a corrupt file.
//   node player_test.mjs --web build/web --vexa build/release/tools/vexa --fixtures ../shared/fixtures
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { openPage, waitFor } from './browser.mjs';

const { values: opt } = parseArgs({
  options: { web: { type: 'string' }, vexa: { type: 'string' }, fixtures: { type: 'string' } },
});
const BLA = join(opt.fixtures, 'sndh/Bla.sndh');
const ONE_TUNE = join(opt.fixtures, 'sndh-archive/Tao__Body_Language_UCM_16.sndh');   // plain, no "##"
const YM_LHA = join(opt.fixtures, 'ym/ym5-Vixen_2.ym');   // -lh5-: the page's own decoder, liblhasa natively
const scratch = mkdtempSync(join(tmpdir(), 'talvik-web-'));

// The native library's frames (16-bit interleaved stereo) of `seconds` of a track.
function nativeRender(file, rate, seconds, track) {
  const args = ['render', file, '--rate', String(rate), '--length', String(seconds), '-o', '-'];
  if (track) args.push('--track', String(track));
  const wav = execFileSync(opt.vexa, args, { env: { ...process.env, VEXA_HOME: scratch }, maxBuffer: 1 << 26 });
  const at = wav.indexOf('data', 12) + 8;   // the frames follow the "data" chunk's size
  return new Int16Array(wav.buffer.slice(wav.byteOffset + at, wav.byteOffset + wav.length));
}

// An SNDH file of two tunes from a plain one-tune file: a "##02" tag after "SNDH" (six
// bytes, so the code stays on even addresses) and the three branches moved on by as much.
function twoTunes(file) {
  const one = readFileSync(file);
  assert.equal(one.toString('latin1', 12, 16), 'SNDH');
  const tag = Buffer.from('##02\0\0', 'latin1');
  const two = Buffer.concat([one.subarray(0, 16), tag, one.subarray(16)]);
  for (const at of [2, 6, 10]) two.writeInt16BE(two.readInt16BE(at) + tag.length, at);
  const out = join(scratch, 'two_tunes.sndh');
  writeFileSync(out, two);
  return out;
}

// The frames the worklet put out since the capture was armed, back in 16 bits (the worklet
// writes s / 32768: exact in a float), or null while it is still capturing.
function captured(page) {
  return page.evaluate(() => {
    const c = window.vexaPage.page.captured;
    if (!c) return null;
    const out = new Int16Array(2 * c.left.length);
    let inexact = 0;
    for (let i = 0; i < c.left.length; ++i) {
      const l = c.left[i] * 32768, r = c.right[i] * 32768;
      if (!Number.isInteger(l) || !Number.isInteger(r)) ++inexact;
      out[2 * i] = l;
      out[2 * i + 1] = r;
    }
    window.vexaPage.page.captured = null;
    let s = '';
    const bytes = new Uint8Array(out.buffer);
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { base64: btoa(s), inexact };
  });
}

async function captureNext(page, frames) {
  await page.evaluate((n) => {
    const { page: p, audio } = window.vexaPage;
    p.captured = null;
    audio.captureOutput(p.engine, n);
  }, frames);
}

async function waitCaptured(page) {
  await waitFor(page, () => window.vexaPage.page.captured !== null && window.vexaPage.page.captured !== undefined);
  const c = await captured(page);
  assert.equal(c.inexact, 0, 'every output sample is a 16-bit sample of the library');
  const b = Buffer.from(c.base64, 'base64');
  return new Int16Array(b.buffer, b.byteOffset, b.length / 2);
}

function assertSameFrames(got, want, what) {
  assert.equal(got.length, want.length, `${what}: frame count`);
  const first = got.findIndex((v, i) => v !== want[i]);
  assert.equal(first, -1, `${what}: first difference at frame ${first >> 1} (${got[first]} against ${want[first]})`);
}

// The rows of a scope's canvas with ink on them (runs in the page).
const SCOPE_MIDDLE = 45;
function inkedRows(canvas) {
  const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  const rows = [];
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if (data[4 * (y * width + x) + 3] > 0) {
        rows.push(y);
        break;
      }
    }
  }
  return rows;
}

const scopeRows = (page) => page.$$eval('.scope canvas', (canvases, rows) => canvases.map(new Function(`return ${rows}`)()),
  inkedRows.toString());

async function openFixture(page, file) {
  const input = await page.$('#file');
  await input.uploadFile(file);
}

// The time the page shows as heard, in ms of the track.
const heardMs = (page) => page.evaluate(() => {
  const { engine } = window.vexaPage.page;
  return (window.vexaPage.audio.heardFrame(engine) * 1000) / engine.rate;
});

// Every file of the folder, as a server would send it compressed: what a first visit loads.
test('the whole page is under 1 MB to download, compressed', () => {
  const files = readdirSync(opt.web);
  const total = files.reduce((sum, f) => sum + gzipSync(readFileSync(join(opt.web, f)), { level: 9 }).length, 0);
  assert.ok(files.includes('vexa.wasm') && files.includes('index.html'));
  assert.ok(total < 1 << 20, `${total} bytes`);
});

test('the web player in headless Chromium', { timeout: 150000 }, async (t) => {
  const b = await openPage(opt.web);
  const { page, errors } = b;
  t.after(async () => {
    await b.close();
    rmSync(scratch, { recursive: true, force: true });
  });
  await page.evaluate(() => window.vexaPage.engine());
  const rate = await page.evaluate(() => window.vexaPage.page.engine.rate);

  await t.test('2 s played through the worklet are the native render, frame for frame', async (t) => {
    await captureNext(page, 2 * rate);
    await openFixture(page, BLA);
    await waitFor(page, () => document.getElementById('title').textContent === 'Bla');
    const got = await waitCaptured(page);
    assertSameFrames(got, nativeRender(BLA, rate, 2), 'Bla.sndh');
    // The scan worker finds the voices and the song end of the file's one track.
    await waitFor(page, () => window.vexaPage.page.searching === false);
    assert.equal(await page.$eval('#track-rows', (tb) => tb.rows.length), 1);
    assert.match(await page.$eval('#track-rows', (tb) => tb.rows[0].textContent), /Bla.*505.*1:31 \(found\)/);
    const underruns = await page.evaluate(() => window.vexaPage.page.engine.underruns);
    t.diagnostic(`worklet underruns so far: ${underruns}`);
  });

  await t.test('the scopes move, and a muted voice is flat', async () => {
    const scopes = await page.$('#scopes');
    const first = await scopes.screenshot();
    await new Promise((r) => setTimeout(r, 300));
    const second = await scopes.screenshot();
    assert.notDeepEqual(first, second, 'the scope area changes while the tune plays');
    const voices = await page.$$eval('.scope', (boxes) => boxes.map((x) => x.dataset.voice));
    assert.deepEqual(voices, ['0', '1'], 'one scope per voice the tune sounds: YM A and B');
    await page.click('.scope[data-voice="0"]');
    await waitFor(page, () => document.querySelector('.scope[data-voice="0"]').classList.contains('muted'));
    // A voice may rest for a while: YM B is watched until it draws a wave, YM A never may.
    for (let tries = 0; ; ++tries) {
      const [a, b] = await scopeRows(page);
      assert.ok(a.every((y) => Math.abs(y - SCOPE_MIDDLE) <= 1), `muted YM A drawn flat (rows ${a})`);
      if (b.some((y) => Math.abs(y - SCOPE_MIDDLE) > 2)) break;
      assert.ok(tries < 100, 'YM B, heard, draws a wave');
      await new Promise((r) => setTimeout(r, 100));
    }
    await page.click('.scope[data-voice="0"]');
    await waitFor(page, () => !document.querySelector('.scope[data-voice="0"]').classList.contains('muted'));
    // Shift-click: that voice alone; again: every voice back.
    const muted = () => page.$$eval('.scope', (boxes) => boxes.map((x) => x.classList.contains('muted')));
    await page.keyboard.down('Shift');
    await page.click('.scope[data-voice="1"]');
    await page.keyboard.up('Shift');
    await waitFor(page, () => window.vexaPage.page.muted !== 0);
    assert.deepEqual(await muted(), [true, false], 'YM B alone');
    assert.equal(await page.evaluate(() => window.vexaPage.page.muted), 0xFD, 'every other voice muted');
    await page.keyboard.down('Shift');
    await page.click('.scope[data-voice="1"]');
    await page.keyboard.up('Shift');
    await waitFor(page, () => window.vexaPage.page.muted === 0);
    assert.deepEqual(await muted(), [false, false]);
  });

  await t.test('a click on the time bar seeks there', async () => {
    const bar = await page.$('#timebar');
    const box = await bar.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await waitFor(page, () => window.vexaPage.page.engine.seeking === null);   // the player is there
    const half = 91720 / 2;
    await waitFor(page, (h) => {
      const { engine } = window.vexaPage.page;
      const ms = (window.vexaPage.audio.heardFrame(engine) * 1000) / engine.rate;
      return ms > h - 2000 && ms < h + 3000;
    }, half);
    const before = await heardMs(page);
    await new Promise((r) => setTimeout(r, 500));
    assert.ok((await heardMs(page)) > before, 'it plays on from there');
    assert.match(await page.$eval('#time', (e) => e.textContent), /^0:4[5-9]$/);
    // The space key pauses (the time stands) and plays on.
    await page.keyboard.press(' ');
    await waitFor(page, () => window.vexaPage.page.engine.ctx.state === 'suspended');
    const paused = await heardMs(page);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await heardMs(page), paused, 'paused');
    await page.keyboard.press(' ');
    await waitFor(page, (at) => {
      const { engine } = window.vexaPage.page;
      return (window.vexaPage.audio.heardFrame(engine) * 1000) / engine.rate > at + 100;
    }, paused);
  });

  await t.test('the next track plays from its start, as the native render of that track', async () => {
    const two = twoTunes(ONE_TUNE);
    await openFixture(page, two);
    await waitFor(page, () => document.getElementById('track-rows').rows.length === 2);
    await captureNext(page, rate);
    await page.keyboard.press('n');
    await waitFor(page, () => window.vexaPage.page.track === 2);
    const got = await waitCaptured(page);
    const want = nativeRender(two, rate, 1, 2);
    assert.ok(want.some((v) => v !== 0), 'track 2 sounds in its first second');
    assertSameFrames(got, want, 'track 2');
    assert.equal(await page.$eval('#track-rows tr.current', (r) => r.dataset.track), '2');
    assert.match(await page.$eval('#subtitle', (e) => e.textContent), /track 2 of 2/);
    await page.keyboard.press('p');
    await waitFor(page, () => window.vexaPage.page.track === 1);
  });

  await t.test('a corrupt file dropped on the page gets a clear message, and the page goes on', async (t) => {
    // An ICE header over bytes that do not depack.
    const broken = Buffer.concat([Buffer.from('ICE!'), Buffer.from([0, 0, 0, 40, 0, 0, 16, 0]), Buffer.alloc(40, 0xA5)]);
    await page.evaluate((bytes) => {
      const drop = new DataTransfer();
      drop.items.add(new File([new Uint8Array(bytes)], 'broken.sndh'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true }));
    }, [...broken]);
    await waitFor(page, () => !document.getElementById('message').hidden);
    const text = await page.$eval('#message', (e) => e.textContent);
    assert.match(text, /^broken\.sndh: \S/, text);
    t.diagnostic(`the page says: ${text}`);
    assert.doesNotMatch(text, /undefined|null|\[object/);
    assert.equal(await page.$eval('#track-rows', (tb) => tb.rows.length), 2, 'the file playing stays');
  });

  await t.test('an LHA-packed YM file opens and plays, as the native render', async (t) => {
    if (!existsSync(YM_LHA)) {
      t.skip('no YM fixtures');
      return;
    }
    await captureNext(page, rate);
    await openFixture(page, YM_LHA);
    await waitFor(page, () => document.getElementById('title').textContent === 'Vixen');
    const got = await waitCaptured(page);
    const want = nativeRender(YM_LHA, rate, 1);
    assert.ok(want.some((v) => v !== 0), 'the YM file sounds in its first second');
    assertSameFrames(got, want, 'ym5-Vixen_2.ym');
  });

  await t.test('no exception and no error on the console', () => {
    assert.deepEqual(errors, []);
  });
});
