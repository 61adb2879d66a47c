// The page: opening files (the button or a drop), the track list, the transport (play,
// pause, previous and next track, seeking on the time bar), the volume, the scopes and the
// keys of `vexa play`. The sound itself lives in the workers and the worklet (engine.js).
import * as audio from './engine.js';
import { createScopes, drawScopes, pushVoices, setMuted, setVoices } from './scopes.js';
import { formatTime, showTracks } from './tracklist.js';

const SEEK_MS = 5000;
const VOLUME_STEP = 10;
const VOLUME_MAX = 200;
const HARDWARE_PAULA = 4;
const VOICE_NAMES = ['YM A', 'YM B', 'YM C', 'DMA', 'Paula 0', 'Paula 1', 'Paula 2', 'Paula 3'];

const $ = (id) => document.getElementById(id);

const page = {
  engine: null,
  starting: null,   // the engine being made
  name: '',         // the file's name
  bytes: null,      // its data, for the length search
  opening: new Map(), // id -> {name, bytes} of the files sent to the player, until they open
  openings: 0,
  info: null,       // the file's record from the library
  track: 0,
  searching: false, // lengths are being searched
  trackVoices: [],  // per track, the voices its first seconds sound (a mask), once scanned
  heard: 0,         // the voices heard so far in the track playing
  scoped: -1,       // the voices the scopes show
  muted: 0,
  solo: -1,
  volume: 100,
  stopped: true,    // no track playing (none yet, or the last one ended)
  scopes: null,
};

function showMessage(text) {
  $('message').textContent = text || '';
  $('message').hidden = !text;
}

// The engine at the first user action: a browser lets sound start only then.
async function engine() {
  if (page.engine) return page.engine;
  page.starting ??= audio.createEngine(handlers).then((e) => {
    page.engine = e;
    audio.setVolume(e, page.volume);
    return e;
  });
  return page.starting;
}

async function openBytes(name, bytes) {
  showMessage('');
  const id = ++page.openings;
  page.opening.set(id, { name, bytes });
  try {
    const e = await engine();
    audio.openFile(e, bytes, id);
    await audio.resume(e);
  } catch (err) {
    showMessage(`The player cannot start in this browser: ${err.message}`);
  }
}

async function openFile(file) {
  if (!file) return;
  try {
    openBytes(file.name, await file.arrayBuffer());
  } catch (err) {
    showMessage(`${file.name}: cannot be read (${err.message})`);
  }
}

const currentTrack = () => page.info?.tracks[page.track - 1];

// One scope per voice the track uses: those of its first seconds, and any heard since.
function updateScopes() {
  const mask = (page.trackVoices[page.track] || 0) | page.heard;
  if (mask === page.scoped) return;
  page.scoped = mask;
  const voices = VOICE_NAMES.map((name, id) => ({ id, name })).filter((v) => (mask >> v.id) & 1);
  setVoices(page.scopes, voices);
  audio.scopeVoices(page.engine, mask);
}

function showFile() {
  const info = page.info;
  const t = currentTrack();
  $('title').textContent = t?.name || info.name || page.name;
  const by = t?.composer || t?.author;
  const parts = [by, info.year, info.trackCount > 1 ? `track ${page.track} of ${info.trackCount}` : null,
    page.name];
  $('subtitle').textContent = parts.filter(Boolean).join(' · ');
  showTracks($('track-rows'), info, page.track, page.searching, playTrack);
  $('length').textContent = t ? formatTime(t.lengthMs) : '0:00';
  for (const id of ['play', 'prev', 'next']) $(id).disabled = false;
}

const handlers = {
  opened(msg) {
    ({ name: page.name, bytes: page.bytes } = page.opening.get(msg.id));
    page.opening.delete(msg.id);
    page.info = msg.info;
    page.track = msg.info.defaultTrack;
    page.muted = 0;   // a new player: every voice heard
    page.solo = -1;
    setMuted(page.scopes, 0);
    const unknown = msg.info.tracks.map((t, i) => (t.lengthSource === 0 ? i + 1 : 0)).filter(Boolean);
    const others = msg.info.tracks.map((t, i) => i + 1).filter((t) => t !== page.track);
    page.searching = unknown.length > 0;
    page.trackVoices = [];
    audio.scanFile(page.engine, page.bytes, [page.track, ...others], unknown);
    showFile();
  },
  start(msg) {
    page.track = msg.track;
    page.stopped = false;
    page.heard = 0;
    updateScopes();
    showFile();
  },
  error(msg) {
    const file = page.opening.get(msg.opening);
    page.opening.delete(msg.opening);
    showMessage(file ? `${file.name}: ${msg.message}` : msg.message);
  },
  length(msg) {
    const info = page.info;
    if (!info || msg.info.error) return;
    info.tracks[msg.track - 1] = msg.info;
    if (msg.track === page.track && msg.info.lengthSource === 2) audio.setLength(page.engine, msg.track, msg.info.lengthMs);
    showFile();
  },
  trackVoices(msg) {
    page.trackVoices[msg.track] = msg.voices;
    if (msg.track === page.track) updateScopes();
  },
  heard(msg) {
    if (msg.track !== page.track) return;
    page.heard = msg.voices;
    updateScopes();
  },
  scanDone() {
    page.searching = false;
    if (page.info) showFile();
  },
  mutes(msg) {
    page.muted = msg.mask;
    setMuted(page.scopes, msg.mask);
  },
  voices(msg) {
    pushVoices(page.scopes, msg.gen, msg.frame, msg.voices);
  },
  captured(msg) {
    page.captured = msg;   // a test's capture of the worklet's output
  },
  ended(msg) {
    if (msg.gen !== page.engine.gen) return;
    if (page.track < page.info.trackCount) playTrack(page.track + 1);
    else stop();
  },
};

function playTrack(track) {
  if (!page.info) return;
  const t = page.info.tracks[track - 1];
  audio.playTrack(page.engine, track, t.lengthSource === 2 ? t.lengthMs : undefined);
  audio.resume(page.engine);
}

// Previous at the first track starts it again; next at the last does nothing.
function stepTrack(step) {
  if (!page.info) return;
  const t = page.track + step;
  if (t >= 1 && t <= page.info.trackCount) playTrack(t);
  else if (step < 0) playTrack(1);
}

function togglePause() {
  const e = page.engine;
  if (!e || !page.info) return;
  if (page.stopped) playTrack(page.track);
  else if (audio.paused(e)) audio.resume(e);
  else audio.pause(e);
}

function stop() {
  if (!page.engine) return;
  page.stopped = true;
  audio.pause(page.engine);
}

function seekBy(ms) {
  const e = page.engine;
  const t = currentTrack();
  if (!t || page.stopped) return;
  const now = (audio.heardFrame(e) * 1000) / e.rate;
  audio.seekTo(e, Math.min(Math.max(0, now + ms), Math.max(0, t.lengthMs - 100)));
}

function seekAt(event) {
  const t = currentTrack();
  if (!t || !page.engine) return;
  const box = $('timebar').getBoundingClientRect();
  const x = Math.min(Math.max(0, event.clientX - box.left), box.width);
  audio.seekTo(page.engine, (x / box.width) * t.lengthMs);
  audio.resume(page.engine);
  page.stopped = false;
}

function setVolume(percent) {
  page.volume = Math.min(Math.max(0, percent), VOLUME_MAX);
  $('volume').value = String(page.volume);
  $('volume-value').textContent = `${page.volume}%`;
  if (page.engine) audio.setVolume(page.engine, page.volume);
}

function clickVoice(voice, shift) {
  if (!page.engine) return;
  if (shift) {
    page.solo = page.solo === voice ? -1 : voice;
    audio.soloVoice(page.engine, page.solo);
  } else {
    audio.muteVoice(page.engine, voice, ((page.muted >> voice) & 1) === 0);
  }
}

// Keys 1-4: Paula's four voices on an Amiga track, else the YM-2149's three and the DMA.
function keyVoice(key) {
  const t = currentTrack();
  return t && t.hardware & HARDWARE_PAULA ? 4 + key : key;
}

const KEYS = {
  ' ': togglePause,
  n: () => stepTrack(1),
  p: () => stepTrack(-1),
  ArrowRight: () => seekBy(SEEK_MS),
  ArrowLeft: () => seekBy(-SEEK_MS),
  '+': () => setVolume(page.volume + VOLUME_STEP),
  '=': () => setVolume(page.volume + VOLUME_STEP),
  '-': () => setVolume(page.volume - VOLUME_STEP),
  '?': () => { $('keys').hidden = !$('keys').hidden; },
  q: stop,
};

function onKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey || event.target.tagName === 'INPUT') return;
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (key >= '1' && key <= '4') {
    const v = keyVoice(Number(key) - 1);
    clickVoice(v, false);
  } else if (KEYS[key]) {
    KEYS[key]();
  } else {
    return;
  }
  event.preventDefault();
}

function frameLoop() {
  const e = page.engine;
  const t = currentTrack();
  if (e && t) {
    const frame = audio.heardFrame(e);
    const ms = (frame * 1000) / e.rate;
    $('time').textContent = formatTime(ms);
    $('timefill').style.width = `${Math.min(100, (ms / Math.max(1, t.lengthMs)) * 100)}%`;
    $('timebar').setAttribute('aria-valuenow', String(Math.round(ms)));
    const playing = !page.stopped && !audio.paused(e);
    $('play').classList.toggle('playing', playing);
    $('play').setAttribute('aria-label', playing ? 'Pause' : 'Play');
    drawScopes(page.scopes, e.gen, frame);
  }
  requestAnimationFrame(frameLoop);
}

function dropZone() {
  let depth = 0;
  const shown = (on) => { $('drop').hidden = !on; };
  addEventListener('dragenter', (e) => { e.preventDefault(); depth += 1; shown(true); });
  addEventListener('dragleave', () => { depth = Math.max(0, depth - 1); if (!depth) shown(false); });
  addEventListener('dragover', (e) => e.preventDefault());
  addEventListener('drop', (e) => {
    e.preventDefault();
    depth = 0;
    shown(false);
    openFile(e.dataTransfer.files[0]);
  });
}

function start() {
  page.scopes = createScopes($('scopes'), clickVoice);
  $('file').addEventListener('change', (e) => {
    openFile(e.target.files[0]);
    e.target.value = '';   // the same file chosen again opens again
  });
  // Buttons give the focus back, so that the space key does not press them again.
  const button = (id, act) => $(id).addEventListener('click', (e) => { e.currentTarget.blur(); act(); });
  button('play', togglePause);
  button('prev', () => stepTrack(-1));
  button('next', () => stepTrack(1));
  $('timebar').addEventListener('click', seekAt);
  $('volume').addEventListener('input', (e) => setVolume(Number(e.target.value)));
  addEventListener('keydown', onKey);
  dropZone();
  requestAnimationFrame(frameLoop);
  // The test's way in: open bytes and watch the engine, as a user's file would be.
  window.vexaPage = { page, engine, openBytes, audio };
}

start();
