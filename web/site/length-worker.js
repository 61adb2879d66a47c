// The length worker: searches the song end of each track whose file gives no length, on a
// player of its own, so that the search (up to a second or two a track) never delays the
// sound. Results come one track at a time, as they are found.
import * as vexa from './vexa-module.js';

let m = null;

self.onmessage = async (e) => {
  const msg = e.data;
  if (msg.op === 'init') {
    m = await vexa.loadVexa(msg.wasm);
    return;
  }
  if (msg.op !== 'find' || !m) return;
  // At the page's rate, so that a found length ends on the frame the player would reach.
  const r = vexa.openPlayer(m, new Uint8Array(msg.bytes), msg.rate);
  if (r.error) return;
  for (const track of msg.tracks) {
    const info = vexa.findLength(r, track);
    self.postMessage({ op: 'length', file: msg.file, track, info });
  }
  vexa.closePlayer(r);
  self.postMessage({ op: 'done', file: msg.file });
};
