// The player worker: runs the library on the file being played and keeps the audio worklet
// fed a little ahead of what it plays, in chunks sent straight to the worklet's port. All
// emulation happens here, off the page's main thread and off the audio thread. Every track
// start and seek opens a new generation: the worklet drops what it had queued of the old one.
import * as vexa from './vexa-module.js';

const CHUNK = 1024;        // frames per message to the worklet
const AHEAD_SECONDS = 0.2; // how far the worker renders ahead of what is heard

const state = {
  m: null,
  player: null,
  out: null,        // the worklet's port
  rate: 44100,
  gen: 0,
  frame: 0,         // the track's next frame to render
  ahead: 0,         // frames sent in this generation and not yet played
  endFrame: Infinity, // a found length's end, when shorter than the library's own
  ended: false,     // the track's last frame has been sent
  scoped: 0,        // the voices the page draws (a mask): their samples go to it
  heard: 0,         // the voices heard so far in the track
};

const post = (msg, transfer) => self.postMessage(msg, transfer || []);

function fail(message) {
  state.ended = true;
  post({ op: 'error', message });
}

// A new generation from the player's current position.
function restart() {
  state.gen += 1;
  state.frame = vexa.position(state.player);
  state.ahead = 0;
  state.ended = false;
  state.out.postMessage({ op: 'start', gen: state.gen, frame: state.frame });
  post({ op: 'start', gen: state.gen, frame: state.frame, track: state.track });
  pump();
}

// The voices' samples for the page's scopes, and which voices have been heard.
function sendVoices(voices, n) {
  if (n && state.scoped) {
    const buffers = Object.values(voices).map((a) => a.buffer);
    post({ op: 'voices', gen: state.gen, frame: state.frame, voices }, buffers);
  }
  const heard = vexa.voicesHeard(state.player);
  if (heard !== state.heard) {
    state.heard = heard;
    post({ op: 'heard', track: state.track, voices: heard });
  }
}

// Renders until the worklet has enough queued, or the track is over.
function pump() {
  const target = Math.ceil(AHEAD_SECONDS * state.rate);
  while (state.player && !state.ended && state.ahead < target) {
    const want = Math.min(CHUNK, state.endFrame - state.frame);
    const r = want > 0 ? vexa.render(state.player, want, state.scoped) : { samples: new Int16Array(0), voices: {} };
    if (r.error) return fail(r.error);
    const n = r.samples.length / 2;
    state.ended = n < CHUNK;
    state.out.postMessage({ op: 'audio', gen: state.gen, frame: state.frame, samples: r.samples, last: state.ended },
      [r.samples.buffer]);
    sendVoices(r.voices, n);
    state.frame += n;
    state.ahead += n;
  }
}

// A file that does not open leaves the one playing as it was.
function open(msg) {
  const r = vexa.openPlayer(state.m, new Uint8Array(msg.bytes), state.rate);
  const info = r.error ? r : vexa.fileInfo(r);
  if (info.error) {
    if (!r.error) vexa.closePlayer(r);
    return post({ op: 'error', message: info.error, opening: msg.id });
  }
  vexa.closePlayer(state.player);
  state.player = r;
  vexa.setStems(r, true);   // before the first frame: exact from the track's start
  post({ op: 'opened', info, id: msg.id });
  play({ track: msg.track || info.defaultTrack });
}

function play(msg) {
  const r = vexa.selectTrack(state.player, msg.track);
  if (r.error) return fail(r.error);
  state.track = msg.track;
  state.heard = 0;
  state.endFrame = msg.lengthMs ? frameAt(msg.lengthMs) : Infinity;
  restart();
}

const frameAt = (ms) => Math.ceil((ms * state.rate) / 1000);

// A seek that fails (past the end) is told, and the track plays on from wherever the
// library left the player.
function seek(msg) {
  const r = vexa.seek(state.player, msg.ms);
  if (r.error) post({ op: 'error', message: r.error });
  restart();
}

// The song end found for the track now playing: the track stops there.
function length(msg) {
  if (msg.track !== state.track) return;
  state.endFrame = frameAt(msg.ms);
  pump();
}

function voices(msg) {
  if (msg.solo !== undefined) vexa.solo(state.player, msg.solo);
  else vexa.mute(state.player, msg.voice, msg.muted);
  post({ op: 'mutes', mask: vexa.mutedMask(state.player) });
}

function scopes(msg) {
  state.scoped = msg.voices;
}

const commands = { open, play, seek, length, voices, scopes };

function fromWorklet(msg) {
  if (msg.op === 'played' && msg.gen === state.gen) {
    state.ahead -= msg.frames;
    pump();
  }
}

self.onmessage = async (e) => {
  const msg = e.data;
  if (msg.op === 'init') {
    state.rate = msg.rate;
    state.out = msg.port;
    state.out.onmessage = (ev) => fromWorklet(ev.data);
    try {
      state.m = await vexa.loadVexa(msg.wasm);
    } catch (err) {
      post({ op: 'failed', message: `the WebAssembly module cannot start: ${err.message || err}` });
      return;
    }
    post({ op: 'ready', version: state.m.UTF8ToString(state.m._web_version()) });
  } else if (commands[msg.op] && (state.player || msg.op === 'open' || msg.op === 'scopes')) {
    commands[msg.op](msg);
  }
};
