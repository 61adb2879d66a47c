// The library's WebAssembly module as the workers use it: a player opened on a file's bytes,
// its tracks, frames, seeking and voices. Each function maps onto one call of the module's
// binding; failures come back as {error} with the library's message, never as exceptions.
import createVexa from './vexa.js';

export const VOICES = 8;

// The module, compiled from `wasm` (a WebAssembly.Module) when the page hands one over.
export function loadVexa(wasm) {
  const options = {};
  if (wasm) {
    options.instantiateWasm = (imports, done) => {
      WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
      return {};
    };
  }
  return createVexa(options);
}

function text(m, ptr) {
  return ptr ? m.UTF8ToString(ptr) : null;
}

// {player} or {error}: a player on a copy of `bytes` (a Uint8Array) at `rate` frames a second.
export function openPlayer(m, bytes, rate) {
  const src = m._malloc(Math.max(bytes.length, 1));
  if (!src) return { error: 'out of memory' };
  m.HEAPU8.set(bytes, src);
  const player = m._web_open(src, bytes.length, rate);
  m._free(src);
  if (!player) return { error: text(m, m._web_error(0)) };
  return {
    m, ptr: player, rate,
    frames: 0, buffer: 0, // the render buffer, grown on demand
  };
}

export function closePlayer(p) {
  if (!p) return;
  p.m._web_close(p.ptr);
  if (p.buffer) p.m._free(p.buffer);
}

export function lastError(p) {
  return text(p.m, p.m._web_error(p.ptr));
}

// The file and its tracks: {name, year, trackCount, defaultTrack, rate, tracks: [...]}.
export function fileInfo(p) {
  const json = text(p.m, p.m._web_info(p.ptr));
  return json ? JSON.parse(json) : { error: lastError(p) };
}

// A track's record after the song-end search.
export function findLength(p, track) {
  const json = text(p.m, p.m._web_find_length(p.ptr, track));
  return json ? JSON.parse(json) : { error: lastError(p) };
}

export function selectTrack(p, track) {
  return p.m._web_select(p.ptr, track) === 0 ? {} : { error: lastError(p) };
}

export function seek(p, ms) {
  return p.m._web_seek(p.ptr, ms) === 0 ? {} : { error: lastError(p) };
}

export function position(p) {
  return p.m._web_position(p.ptr);
}

export function mute(p, voice, muted) {
  p.m._web_mute(p.ptr, voice, muted ? 1 : 0);
}

export function solo(p, voice) {
  p.m._web_solo(p.ptr, voice);
}

// The voices' mute bits (bit v: voice v muted).
export function mutedMask(p) {
  let mask = 0;
  for (let v = 0; v < VOICES; ++v) if (p.m._web_muted(p.ptr, v) === 1) mask |= 1 << v;
  return mask;
}

export function voiceName(m, voice) {
  return text(m, m._web_voice_name(voice));
}

function reserve(p, frames) {
  if (p.frames >= frames) return true;
  if (p.buffer) p.m._free(p.buffer);
  p.buffer = p.m._malloc(frames * 4);
  p.frames = p.buffer ? frames : 0;
  return p.buffer !== 0;
}

// Up to `frames` frames as a new Int16Array (L, R, ...): fewer at the track's end, none
// after it; {error} when the emulation fails.
export function render(p, frames) {
  if (!reserve(p, frames)) return { error: 'out of memory' };
  const n = p.m._web_render(p.ptr, p.buffer, frames);
  if (n < 0) return { error: lastError(p) };
  return { samples: new Int16Array(p.m.HEAP16.buffer, p.buffer, 2 * n).slice() };
}
