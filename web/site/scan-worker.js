// The scan worker: on a player of its own, finds for each track of the file just opened the
// voices it uses (those its first seconds sound) and, when the file gives no length, its
// song end (up to a second or two a track), so that neither delays the sound. Results come
// one track at a time, the track playing first.
import * as vexa from './vexa-module.js';

let library = null;   // the module starting or started (a scan may come before it is)

function scan(m, msg) {
  // At the page's rate, so that a found length ends on the frame the player would reach.
  const r = vexa.openPlayer(m, new Uint8Array(msg.bytes), msg.rate);
  if (r.error) return;
  for (const track of msg.tracks) {
    const used = vexa.trackVoices(r, track);
    if (!used.error) self.postMessage({ op: 'trackVoices', file: msg.file, track, voices: used.voices });
    if (msg.lengths.includes(track)) {
      self.postMessage({ op: 'length', file: msg.file, track, info: vexa.findLength(r, track) });
    }
  }
  vexa.closePlayer(r);
}

self.onmessage = async (e) => {
  const msg = e.data;
  if (msg.op === 'init') {
    library = vexa.loadVexa(msg.wasm).catch(() => null);   // no scan: the page plays on without
  } else if (msg.op === 'scan') {
    const m = await library;
    if (m) scan(m, msg);
    self.postMessage({ op: 'done', file: msg.file });
  }
};
