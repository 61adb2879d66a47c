// The library's WebAssembly module as the workers use it: a player opened on a file's bytes,
// its tracks, frames, seeking and voices. Each function maps onto one call of the module's
// binding; failures come back as {error} with the library's message, never as exceptions.
import createVexa from './vexa.js';

export const VOICES = 8;
export const STEMS = 9;
// The voice of each stem (the DMA sound's two sides are one voice).
const STEM_VOICE = [0, 1, 2, 3, 3, 4, 5, 6, 7];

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
  // The library names bytes in memory "memory"; the page names the file instead.
  if (!player) return { error: text(m, m._web_error(0)).replace(/^memory: /, '') };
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

// The voices (a mask of 1 << voice) of a mask of stems.
export function voicesOfStems(stems) {
  let voices = 0;
  for (let s = 0; s < STEMS; ++s) if ((stems >> s) & 1) voices |= 1 << STEM_VOICE[s];
  return voices;
}

// Stems on or off for the player's renders (on from a track's start, so exact from there).
export function setStems(p, on) {
  p.m._web_set_stems(p.ptr, on ? 1 : 0);
  p.stems = on;
}

// The voices heard so far in the track, while stems are on.
export function voicesHeard(p) {
  return voicesOfStems(Math.max(0, p.m._web_stems_heard(p.ptr)));
}

// The voices a track sounds in its first seconds (the player left where it was).
export function trackVoices(p, track) {
  const stems = p.m._web_track_stems(p.ptr, track, 0);
  return stems < 0 ? { error: lastError(p) } : { voices: voicesOfStems(stems) };
}

// The render buffer: `frames` stereo frames, then a run of `frames` samples per stem.
function reserve(p, frames) {
  if (p.frames >= frames) return true;
  if (p.buffer) p.m._free(p.buffer);
  p.buffer = p.m._malloc(frames * 2 * (2 + STEMS));
  p.frames = p.buffer ? frames : 0;
  return p.buffer !== 0;
}

// Each voice's samples (mono) from the stems of `n` frames, `stride` samples apart:
// {voice: Int16Array}.
function voicesOf(p, n, stride, wanted) {
  const heap = p.m.HEAP16;
  const base = p.buffer / 2 + 2 * p.frames;
  const run = (s) => heap.subarray(base + s * stride, base + s * stride + n);
  const out = {};
  for (let s = 0; s < STEMS; ++s) {
    const v = STEM_VOICE[s];
    if (!((wanted >> v) & 1)) continue;
    if (out[v]) {   // the DMA's right side: the voice is the mean of both
      const left = out[v], right = run(s);
      for (let i = 0; i < n; ++i) left[i] = (left[i] + right[i]) >> 1;
    } else {
      out[v] = run(s).slice();
    }
  }
  return out;
}

// Up to `frames` frames as a new Int16Array (L, R, ...): fewer at the track's end, none
// after it; with stems on, also `voices`, the samples of each voice in the mask `wanted`.
// {error} when the emulation fails.
export function render(p, frames, wanted = 0) {
  if (!reserve(p, frames)) return { error: 'out of memory' };
  const stems = p.stems ? p.buffer + 4 * p.frames : 0;
  const n = stems ? p.m._web_render_stems(p.ptr, p.buffer, stems, frames) : p.m._web_render(p.ptr, p.buffer, frames);
  if (n < 0) return { error: lastError(p) };
  const samples = new Int16Array(p.m.HEAP16.buffer, p.buffer, 2 * n).slice();
  return stems ? { samples, voices: voicesOf(p, n, frames, wanted) } : { samples };
}
