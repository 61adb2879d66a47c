// The track list: one row per track with its number, title, composer and length, the
// current track marked; a click on a row plays that track.

const SOURCE_NOTE = { 0: 'default', 1: '', 2: 'found' };

export function formatTime(ms) {
  const s = Math.max(0, Math.floor(ms / 1000));
  const h = Math.floor(s / 3600);
  const mm = String(Math.floor((s % 3600) / 60));
  const ss = String(s % 60).padStart(2, '0');
  return h ? `${h}:${mm.padStart(2, '0')}:${ss}` : `${mm}:${ss}`;
}

function cell(row, text, className) {
  const td = row.insertCell();
  td.textContent = text;
  if (className) td.className = className;
  return td;
}

// A track's length as shown: the time, with where it comes from when the file gives none.
function lengthCell(row, track, searching) {
  const td = cell(row, formatTime(track.lengthMs), 'len');
  const note = searching && track.lengthSource === 0 ? 'searching' : SOURCE_NOTE[track.lengthSource];
  if (note) {
    const span = document.createElement('span');
    span.className = 'source';
    span.textContent = ` (${note})`;
    td.append(span);
  }
}

// Fills `tbody` with the file's tracks; `searching` says the length search is still on.
export function showTracks(tbody, info, current, searching, onPick) {
  tbody.replaceChildren();
  info.tracks.forEach((track, i) => {
    const row = tbody.insertRow();
    row.dataset.track = String(i + 1);
    if (i + 1 === current) row.className = 'current';
    cell(row, String(i + 1));
    cell(row, track.name || info.name || '(untitled)');
    cell(row, track.composer || track.author || '');
    lengthCell(row, track, searching);
    row.addEventListener('click', () => onPick(i + 1));
  });
}
