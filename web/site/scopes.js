// The scopes: one small oscilloscope per voice the track uses, drawn from the voice's own
// samples at the frame being heard. A click mutes or unmutes the voice, a shift-click hears
// it alone (again: every voice back). A muted voice's scope is flat.

const HISTORY = 1 << 15;   // frames kept per voice (a power of two), well over the lag
const WINDOW = 1024;       // frames shown
const SEARCH = 512;        // frames searched back for a rising zero crossing, to hold the trace still

// {root, voices: [{id, name, canvas, ring}], gen, muted}
export function createScopes(root, onClick) {
  return { root, onClick, voices: [], gen: -1, muted: 0 };
}

// One scope per voice in `voices` ([{id, name}]), each with an empty history.
export function setVoices(scopes, voices) {
  scopes.root.replaceChildren();
  scopes.voices = voices.map((v) => {
    const box = document.createElement('div');
    box.className = 'scope';
    box.dataset.voice = String(v.id);
    const canvas = document.createElement('canvas');
    canvas.width = 420;
    canvas.height = 90;
    const label = document.createElement('span');
    label.textContent = v.name;
    box.append(canvas, label);
    box.addEventListener('click', (e) => scopes.onClick(v.id, e.shiftKey));
    scopes.root.append(box);
    return { id: v.id, name: v.name, box, canvas, ring: new Int16Array(HISTORY) };
  });
  setMuted(scopes, scopes.muted);
}

export function setMuted(scopes, mask) {
  scopes.muted = mask;
  for (const v of scopes.voices) v.box.classList.toggle('muted', ((mask >> v.id) & 1) === 1);
}

// Samples of the voices from `frame` on, one Int16Array per voice id (mono).
export function pushVoices(scopes, gen, frame, data) {
  if (gen !== scopes.gen) {
    scopes.gen = gen;
    for (const v of scopes.voices) v.ring.fill(0);
  }
  for (const v of scopes.voices) {
    const s = data[v.id];
    if (!s) continue;
    for (let i = 0; i < s.length; ++i) v.ring[(frame + i) & (HISTORY - 1)] = s[i];
  }
}

const at = (ring, f) => ring[f & (HISTORY - 1)];

// The middle and the swing of the frames before `end`: a voice alone swings around a level
// of its own (a YM-2149 channel between 0 and its volume), and may be quiet.
function level(ring, end) {
  let lo = Infinity, hi = -Infinity;
  for (let f = end - WINDOW - SEARCH; f < end; ++f) {
    const s = at(ring, f);
    if (s < lo) lo = s;
    if (s > hi) hi = s;
  }
  return { mid: (lo + hi) / 2, swing: (hi - lo) / 2 };
}

// The start of the window ending at `end`: a rising crossing of the middle in the search
// span, so that a steady wave stands still from one picture to the next.
function triggered(ring, end, mid) {
  for (let f = end - WINDOW; f > end - WINDOW - SEARCH; --f) {
    if (at(ring, f - 1) < mid && at(ring, f) >= mid) return f;
  }
  return end - WINDOW;
}

// The trace fills most of the height; a quiet voice is drawn no larger than 1/16 of full
// scale would be, so that noise stays small.
const MIN_SWING = 2048;

function drawOne(v, end, flat) {
  const g = v.canvas.getContext('2d');
  const { width: w, height: h } = v.canvas;
  g.clearRect(0, 0, w, h);
  g.strokeStyle = flat ? '#3a4252' : '#5fb3f0';
  g.lineWidth = 1.5;
  g.beginPath();
  const { mid, swing } = level(v.ring, end);
  const start = triggered(v.ring, end, mid);
  const scale = ((h / 2) * 0.9) / Math.max(swing, MIN_SWING);
  for (let x = 0; x < w; ++x) {
    const s = flat ? mid : at(v.ring, start + Math.floor((x * WINDOW) / w));
    const y = h / 2 - (s - mid) * scale;
    if (x) g.lineTo(x, y); else g.moveTo(x, y);
  }
  g.stroke();
}

// Draws every scope at the frame heard (`frame` of generation `gen`).
export function drawScopes(scopes, gen, frame) {
  const end = Math.floor(frame);
  for (const v of scopes.voices) {
    const flat = gen !== scopes.gen || ((scopes.muted >> v.id) & 1) === 1;
    drawOne(v, end, flat);
  }
}
