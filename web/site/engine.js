// The page's side of the sound: the AudioContext, the output worklet, the player worker and
// the scan worker, and the messages between them. The main thread only sends commands and
// hears of positions and results; frames go from the player worker to the worklet directly.
//
//   page --commands--> player worker --frames (MessagePort)--> worklet --> gain --> speakers
//     ^                     |  ^                                  |
//     +----- info, voices --+  +------------- played -------------+
//     +------------------------- position, ended -----------------+

const RATE_MIN = 6000;
const RATE_MAX = 50000;
const FALLBACK_RATE = 48000;

const here = (file) => new URL(file, import.meta.url);

// The module compiled once, for both workers; a server that serves it without the WebAssembly
// type still works, through the bytes.
async function compileModule() {
  const url = here('vexa.wasm');
  try {
    return await WebAssembly.compileStreaming(fetch(url));
  } catch {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`cannot load ${url.pathname}: ${response.status} ${response.statusText}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

// A context at the hardware's rate when the library can play at it, else at 48 kHz.
function newContext() {
  const ctx = new AudioContext({ latencyHint: 'playback' });
  if (ctx.sampleRate >= RATE_MIN && ctx.sampleRate <= RATE_MAX) return ctx;
  ctx.close();
  return new AudioContext({ latencyHint: 'playback', sampleRate: FALLBACK_RATE });
}

function startWorker(file) {
  return new Worker(here(file), { type: 'module' });
}

// The engine record: `on` holds the page's handlers (opened, error, start, voices, heard,
// mutes, trackVoices, length, scanDone, ended, captured).
export async function createEngine(on) {
  const wasm = await compileModule();
  const ctx = newContext();
  await ctx.audioWorklet.addModule(here('output-worklet.js'));
  const node = new AudioWorkletNode(ctx, 'vexa-output', { numberOfInputs: 0, outputChannelCount: [2] });
  const gain = new GainNode(ctx);
  node.connect(gain).connect(ctx.destination);
  const engine = {
    ctx, node, gain, wasm, on, rate: ctx.sampleRate,
    player: startWorker('player-worker.js'),
    scan: null,     // the scan worker of the file open, while it runs
    fileId: 0,
    gen: -1,        // the generation (track start or seek) started last
    frame: 0,       // the worklet's frame of it at the context's `time`
    time: 0,
    seeking: null,  // the frame a seek asked for, until the player has got there
    underruns: 0,
  };
  const channel = new MessageChannel();
  node.port.postMessage({ op: 'worker', port: channel.port2 }, [channel.port2]);
  node.port.onmessage = (e) => fromWorklet(engine, e.data);
  engine.player.onmessage = (e) => fromPlayer(engine, e.data);
  // A worker that cannot start (no module workers, no WebAssembly) fails the engine.
  const ready = new Promise((resolve, reject) => {
    engine.ready = resolve;
    engine.failed = (message) => reject(new Error(message));
  });
  engine.player.onerror = (e) => {
    e.preventDefault();
    engine.failed(e.message || 'the player worker cannot start');
    on.error?.({ message: `the player stopped: ${e.message || 'an error in its worker'}` });
  };
  engine.player.postMessage({ op: 'init', port: channel.port1, rate: engine.rate, wasm }, [channel.port1]);
  await ready;
  return engine;
}

function fromPlayer(engine, msg) {
  if (msg.op === 'ready') {
    engine.version = msg.version;
    engine.ready();
  } else if (msg.op === 'failed') {
    engine.failed(msg.message);
  } else if (msg.op === 'start') {
    // The worklet's reports of older generations no longer count.
    engine.gen = msg.gen;
    engine.frame = msg.frame;
    engine.time = engine.ctx.currentTime;
    engine.seeking = null;
    engine.on.start?.(msg);
  } else {
    if (msg.op === 'error') engine.seeking = null;   // a seek that failed went nowhere
    engine.on[msg.op]?.(msg);
  }
}

function fromWorklet(engine, msg) {
  if (msg.gen < engine.gen) return;
  if (msg.op === 'position') {
    engine.frame = msg.frame;
    engine.time = msg.time;
    engine.underruns = msg.underruns;
  } else {
    engine.on[msg.op]?.(msg);
  }
}

// Opens a file's bytes (an ArrayBuffer): the player starts its default track. `id` comes
// back with the answer ('opened' or 'error').
export function openFile(engine, bytes, id) {
  engine.player.postMessage({ op: 'open', bytes: bytes.slice(0), id });
}

// Scans the file just opened (`bytes`): the voices of each of `tracks` (1-based, in that
// order), and the song ends of those in `lengths`. Answers: trackVoices, length, scanDone.
export function scanFile(engine, bytes, tracks, lengths) {
  engine.fileId += 1;
  engine.scan?.terminate();   // a scan of the previous file is of no use any more
  const worker = startWorker('scan-worker.js');
  const file = engine.fileId;
  worker.onmessage = (e) => {
    if (file !== engine.fileId) return;
    if (e.data.op === 'done') {
      worker.terminate();
      engine.scan = null;
      engine.on.scanDone?.();
    } else {
      engine.on[e.data.op]?.(e.data);
    }
  };
  worker.postMessage({ op: 'init', wasm: engine.wasm });
  worker.postMessage({ op: 'scan', file, bytes: bytes.slice(0), rate: engine.rate, tracks, lengths });
  engine.scan = worker;
}

// The voices whose samples the page wants, for its scopes (a mask of 1 << voice).
export function scopeVoices(engine, voices) {
  engine.player.postMessage({ op: 'scopes', voices });
}

export function playTrack(engine, track, lengthMs) {
  engine.player.postMessage({ op: 'play', track, lengthMs });
}

// The time bar shows the target at once; a seek forward takes the time of playing to it.
export function seekTo(engine, ms) {
  const to = Math.max(0, Math.round(ms));
  engine.seeking = (to * engine.rate) / 1000;
  engine.player.postMessage({ op: 'seek', ms: to });
}

export function setLength(engine, track, ms) {
  engine.player.postMessage({ op: 'length', track, ms });
}

export function muteVoice(engine, voice, muted) {
  engine.player.postMessage({ op: 'voices', voice, muted });
}

export function soloVoice(engine, voice) {
  engine.player.postMessage({ op: 'voices', solo: voice });
}

export function setVolume(engine, percent) {
  engine.gain.gain.setTargetAtTime(percent / 100, engine.ctx.currentTime, 0.01);
}

export const paused = (engine) => engine.ctx.state !== 'running';

export function pause(engine) {
  return engine.ctx.suspend();
}

// Resumes the sound; a browser may hold it until the user clicks or presses a key.
export function resume(engine) {
  return engine.ctx.resume();
}

// The frame of the track heard now: the worklet's last report, moved on by the time since.
export function heardFrame(engine) {
  if (engine.gen < 0) return 0;
  if (engine.seeking !== null) return engine.seeking;
  if (paused(engine)) return engine.frame;
  const since = Math.max(0, engine.ctx.currentTime - engine.time);
  return engine.frame + Math.min(since, 0.1) * engine.rate;
}

// Test hook: the worklet keeps the next `frames` frames it outputs from a track's start.
export function captureOutput(engine, frames) {
  engine.node.port.postMessage({ op: 'capture', frames });
}
