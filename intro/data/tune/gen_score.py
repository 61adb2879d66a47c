#!/usr/bin/env python3
"""Turns the intro tune's score (score.txt) into 68000 assembly data for replay.s.

    python3 gen_score.py score.txt tune_score.s

The score names waves (sample sets that the replay's init routine generates), instruments,
arpeggio shapes, one-bar patterns per voice and the sections of the song. This script resolves
transpositions and chord shapes, cuts the song into bars, shares identical bars, converts
milliseconds, hertz and cents into the per-tick and per-sample steps the replay uses, and writes
the result as macro calls (WAVE, INSTR, SHAPE) and byte tables that replay.s defines and reads.
It checks the score as it goes and stops with "score.txt:LINE: message" on the first fault.
"""
import io
import math
import re
import sys

PAULA_CLOCK = 3579610       # the chip clock of the emulated Paula, in Hz
TICK_MS = 20                # one replay call per 50 Hz pass
REF_LEN = 32                # the period table is for 32-byte cycles
ENV_FULL = 4096             # envelope level of full volume

NOTE_EMPTY, NOTE_CUT, NOTE_OFF, NOTE_SLIDE = 0x00, 0x7E, 0x7F, 0x80
MAX_NOTE = 119
NOTE_NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}

WAVE_ADDITIVE, WAVE_PULSE, WAVE_KICK, WAVE_SNARE, WAVE_HAT = 1, 2, 3, 4, 5
SPECTRA = {'saw': 0, 'square': 1, 'triangle': 2}
WAVE_MODES = {'once': 0, 'loop': 1, 'pingpong': 2}
FLAG_ONESHOT = 1


class ScoreError(Exception):
    pass


class Score:
    def __init__(self):
        self.tempo = 6
        self.rows = 16
        self.voices = []
        self.waves = {}          # name -> dict(first, count, period, oneshot, length)
        self.wave_records = []   # (comment, [kind, p1..p7])
        self.instruments = {}    # name -> index (1-based)
        self.instr_records = []  # (name, params)
        self.oneshots = set()    # indices of the instruments that play one-shot samples
        self.shapes = {}         # name -> index (1-based)
        self.shape_records = []  # (name, offsets)
        self.hits = {}           # letter -> instrument name
        self.patterns = {}       # name -> dict(name, instr, root, bars=[[cell...]])
        self.sections = {}       # name -> dict(voice -> [(entry, line)])
        self.song = []


def fail(line, msg):
    raise ScoreError(f'{line}: {msg}')


def parse_note(text, line):
    m = re.fullmatch(r'([A-G])([#b]?)(-?\d)', text)
    if not m:
        fail(line, f"'{text}' is not a note (like A4, C#3, Bb2)")
    n = NOTE_NAMES[m.group(1)] + {'': 0, '#': 1, 'b': -1}[m.group(2)] + 12 * (int(m.group(3)) + 1)
    if not 1 <= n <= MAX_NOTE:
        fail(line, f"note '{text}' is out of range")
    return n


def key_values(words, line, allowed):
    out = {}
    for w in words:
        if '=' not in w:
            fail(line, f"expected key=value, got '{w}'")
        k, v = w.split('=', 1)
        if k not in allowed:
            fail(line, f"unknown key '{k}' (known: {', '.join(sorted(allowed))})")
        out[k] = v
    return out


def number(text, line, lo=None, hi=None):
    try:
        v = float(text)
    except ValueError:
        fail(line, f"'{text}' is not a number")
    if (lo is not None and v < lo) or (hi is not None and v > hi):
        fail(line, f'{text} is outside {lo}..{hi}')
    return v


def numbers(text, line):
    return [number(t, line) for t in text.split(',')]


def decay_factor(ms, per_ms):
    """Per-step multiplier (of 65536) that shrinks a value to 1/e in `ms` milliseconds."""
    return min(65535, round(65536 * math.exp(-per_ms / ms)))


# --- waves -----------------------------------------------------------------------------------

def additive_peak(length, harmonics, spectrum):
    """Largest magnitude of one cycle, in the units the replay sums (sine 32767, weight 16384/k)."""
    best = 0.0
    for i in range(length):
        s = 0.0
        for k, w in harmonic_weights(harmonics, spectrum):
            s += math.sin(2 * math.pi * k * i / length) * 32767 * w / 16384
        best = max(best, abs(s))
    return best


def harmonic_weights(harmonics, spectrum):
    """(k, weight) pairs as the replay computes them: 16384/k (saw, square), ±16384/k² (triangle)."""
    out = []
    for k in range(1, harmonics + 1):
        if spectrum == 0:
            out.append((k, 16384 // k))
        elif k % 2 == 1:
            if spectrum == 1:
                out.append((k, 16384 // k))
            else:
                out.append((k, (16384 // (k * k)) * (1 if k % 4 == 1 else -1)))
    return out


def add_wave(score, name, words, line):
    kind = words[0] if words else ''
    kv = key_values(words[1:], line, {
        'len', 'spectrum', 'peak', 'harmonics', 'high', 'period', 'ms', 'f0', 'f1', 'sweep',
        'decay', 'tone', 'tonedecay', 'tonepeak'})
    first = len(score.wave_records) + 1   # sample 0 is the replay's silence
    wave = {'first': first, 'period': 0, 'oneshot': False, 'length': 0}

    def need(k):
        if k not in kv:
            fail(line, f"wave '{name}' ({kind}) needs {k}=")
        return kv[k]

    if kind == 'additive':
        length = int(number(need('len'), line, 4, 256))
        if length & (length - 1):
            fail(line, 'an additive cycle is a power of two long')
        spectrum = need('spectrum')
        if spectrum not in SPECTRA:
            fail(line, f"unknown spectrum '{spectrum}' (saw, square, triangle)")
        sp = SPECTRA[spectrum]
        counts = [int(x) for x in numbers(need('harmonics'), line)]
        if any(c < 1 or c > length // 2 for c in counts):
            fail(line, f'harmonic counts must be 1..{length // 2} for {length}-byte cycles')
        peak = number(need('peak'), line, 1, 127)
        # One gain for the whole set, from its brightest cycle, so that darker cycles are quieter.
        top = max(additive_peak(length, c, sp) for c in counts)
        gain = round(peak * 16384 * 4 / top)
        for c in counts:
            score.wave_records.append((f'{name}: {spectrum}, {c} harmonics',
                                       [WAVE_ADDITIVE, length, c, sp, gain, 0, 0, 0]))
        wave['length'] = length
    elif kind == 'pulse':
        length = int(number(need('len'), line, 4, 256))
        if length % 2:
            fail(line, 'a pulse cycle has an even length')
        peak = number(need('peak'), line, 1, 127)
        for h in [int(x) for x in numbers(need('high'), line)]:
            if not 1 <= h < length:
                fail(line, f'high must be 1..{length - 1}')
            # DC-free: the high and low levels keep the same step, weighted by the duty cycle.
            hi = round(2 * peak * (length - h) / length)
            lo = hi - round(2 * peak)
            score.wave_records.append((f'{name}: pulse {h}/{length}',
                                       [WAVE_PULSE, length, h, hi & 0xFFFF, lo & 0xFFFF, 0, 0, 0]))
        wave['length'] = length
    elif kind in ('kick', 'snare', 'hat'):
        period = int(number(need('period'), line, 64, 4096))
        rate = PAULA_CLOCK / period
        per_ms = 1000.0 / rate
        length = 2 * round(rate * number(need('ms'), line, 5, 2000) / 2000)
        if not 128 <= length <= 65534:
            fail(line, f'{length} bytes: a drum is 128 to 65534 bytes long')
        peak = number(need('peak'), line, 1, 127)
        amp = round(32767 * peak / 128)
        decay = decay_factor(number(need('decay'), line, 0.1), per_ms)
        if kind == 'kick':
            inc0 = 65536 * number(need('f0'), line, 10, 2000) / rate
            inc1 = 65536 * number(need('f1'), line, 10, 2000) / rate
            sweep = decay_factor(number(need('sweep'), line, 0.1), per_ms)
            rec = [WAVE_KICK, length, round(inc1), round(inc0 - inc1), sweep, amp, decay, 0]
        elif kind == 'snare':
            tinc = round(65536 * number(need('tone'), line, 10, 4000) / rate)
            tamp = round(32767 * number(need('tonepeak'), line, 0, 127) / 128)
            tdecay = decay_factor(number(need('tonedecay'), line, 0.1), per_ms)
            rec = [WAVE_SNARE, length, amp, decay, tinc, tamp, tdecay, 0]
        else:
            rec = [WAVE_HAT, length, amp, decay, 0, 0, 0, 0]
        score.wave_records.append((f'{name}: {kind}, {length} bytes at period {period}', rec))
        wave.update(period=period, oneshot=True, length=length)
    else:
        fail(line, f"unknown wave kind '{kind}' (additive, pulse, kick, snare, hat)")
    wave['count'] = len(score.wave_records) + 1 - first
    if len(score.wave_records) > 63:
        fail(line, 'more than 63 samples')
    score.waves[name] = wave


# --- instruments ------------------------------------------------------------------------------

def add_instrument(score, name, words, line):
    kv = key_values(words, line, {'wave', 'vol', 'attack', 'decay', 'sustain', 'release',
                                  'step', 'mode', 'vib', 'glide', 'period'})
    if 'wave' not in kv or kv['wave'] not in score.waves:
        fail(line, f"instrument '{name}' needs wave= naming a wave defined before it")
    w = score.waves[kv['wave']]
    vol = int(number(kv.get('vol', '64'), line, 0, 64))
    attack_ms = number(kv.get('attack', '0'), line, 0)
    attack = min(ENV_FULL, max(1, round(ENV_FULL * TICK_MS / attack_ms))) if attack_ms > 0 else ENV_FULL

    def env_coef(key, default):
        ms = number(kv.get(key, default), line, 0)
        if ms == 0:
            return 255
        return max(1, min(255, round(256 * (1 - math.exp(-TICK_MS / ms)))))

    decay = env_coef('decay', '0')
    release = env_coef('release', '0')
    sustain = round(ENV_FULL * number(kv.get('sustain', '100'), line, 0, 100) / 100)
    step = int(number(kv.get('step', '1'), line, 1, 255))
    mode = kv.get('mode', 'once')
    if mode not in WAVE_MODES:
        fail(line, f"unknown mode '{mode}' (once, loop, pingpong)")
    octave = 0
    if not w['oneshot']:
        octave = round(12 * math.log2(w['length'] / REF_LEN))
    period = int(number(kv.get('period', str(w['period'])), line, 0, 65535))
    vib = [0, 0, 0]
    if 'vib' in kv:
        v = numbers(kv['vib'], line)
        if len(v) != 3:
            fail(line, 'vib=DELAY_MS,CENTS,HZ')
        depth = round(16384 * (2 ** (v[1] / 1200) - 1))
        vib = [min(255, round(v[0] / TICK_MS)), min(255, depth), min(255, round(256 * v[2] * TICK_MS / 1000))]
    glide = int(number(kv.get('glide', '0'), line, 0, 8))
    flags = FLAG_ONESHOT if w['oneshot'] else 0
    if len(score.instr_records) >= 31:
        fail(line, 'more than 31 instruments')
    score.instr_records.append((name, [attack, decay, release, sustain, vol, w['first'], w['count'],
                                       step, WAVE_MODES[mode], octave & 0xFF, period, flags, glide]
                                + vib))
    score.instruments[name] = len(score.instr_records)
    if w['oneshot']:
        score.oneshots.add(len(score.instr_records))


# --- patterns ---------------------------------------------------------------------------------

def parse_token(score, pat, tok, line):
    """One pattern cell: ('empty',), ('off',), ('cut',), ('hit', instrument) or
    ('note', slide, note number, shape name or '*' or None, instrument)."""
    if tok == '.':
        return ('empty',)
    if tok == '-':
        return ('off',)
    if tok == '^':
        return ('cut',)
    if tok in score.hits:
        return ('hit', score.hits[tok])
    m = re.fullmatch(r'(~?)([A-G][#b]?-?\d)(?::([^@]+))?(?:@(\w+))?', tok)
    if not m:
        fail(line, f"'{tok}' is not a cell (note, '.', '-', '^' or a hit letter)")
    instr = m.group(4) or pat['instr']
    if instr not in score.instruments:
        fail(line, f"unknown instrument '{instr}'")
    shape = m.group(3)
    if shape and shape != '*' and shape not in score.shapes:
        fail(line, f"unknown shape '{shape}'")
    return ('note', bool(m.group(1)), parse_note(m.group(2), line), shape, instr)


def chord_of(score, text, line):
    """'Am' -> (root pitch class, shape name); the shape is the chord's quality ('' is major)."""
    m = re.fullmatch(r'([A-G][#b]?)(.*)', text)
    if not m:
        fail(line, f"'{text}' is not a chord")
    root = parse_note(m.group(1) + '4', line) % 12
    quality = m.group(2) or 'M'
    if quality not in score.shapes:
        fail(line, f"chord '{text}': no shape named '{quality}'")
    return root, quality


def resolve_bar(score, pat, bar, chord, line):
    """Bytes of one bar: (note, info) per row, transposed to the chord."""
    shift, chord_shape = 0, None
    if chord:
        if pat['root'] is None:
            fail(line, f"pattern '{pat['name']}' has no root= and cannot follow a chord")
        root, chord_shape = chord
        shift = (root - pat['root']) % 12
        if shift > 5:
            shift -= 12            # the nearest transposition, 6 down to 5 up
    out = []
    for cell in bar:
        if cell[0] == 'empty':
            out += [NOTE_EMPTY, 0]
        elif cell[0] == 'off':
            out += [NOTE_OFF, 0]
        elif cell[0] == 'cut':
            out += [NOTE_CUT, 0]
        elif cell[0] == 'hit':     # drums sound at their fixed period; others at C4
            out += [60, score.instruments[cell[1]]]
        else:
            _, slide, note, shape, instr = cell
            note += shift
            if not 1 <= note <= MAX_NOTE:
                fail(line, f'transposed note {note} is out of range')
            if shape == '*':
                if not chord_shape:
                    fail(line, f"pattern '{pat['name']}' uses ':*' but the entry names no chord")
                shape = chord_shape
            s = score.shapes[shape] if shape else 0
            out += [note | (NOTE_SLIDE if slide else 0), score.instruments[instr] | (s << 5)]
    return out


# --- the score file ---------------------------------------------------------------------------

def parse(path):
    score = Score()
    pattern = section = None
    with open(path, encoding='utf-8') as f:
        lines = f.read().splitlines()
    for no, raw in enumerate(lines, 1):
        line = f'{path}:{no}'
        text = re.sub(r'(^|\s)#.*', '', raw).rstrip()   # '#' also sharpens notes: G#4
        if not text.strip():
            continue
        words = text.split()
        if raw[0] in ' \t':
            if pattern:
                if len(words) != score.rows:
                    fail(line, f'a bar has {score.rows} cells, this one {len(words)}')
                pattern['bars'].append([parse_token(score, pattern, t, line) for t in words])
            elif section is not None:
                m = re.fullmatch(r'(\w+):', words[0])
                if not m or m.group(1) not in score.voices:
                    fail(line, f"expected 'VOICE:' with a voice of: {' '.join(score.voices)}")
                section.setdefault(m.group(1), []).extend((e, line) for e in words[1:])
            else:
                fail(line, 'indented line outside a pattern or section')
            continue
        pattern = section = None
        cmd, args = words[0], words[1:]
        if cmd == 'tempo':
            score.tempo = int(number(args[0], line, 1, 255))
        elif cmd == 'rows':
            score.rows = int(number(args[0], line, 1, 64))
        elif cmd == 'voices':
            if len(args) != 4:
                fail(line, 'four voices, in Paula order')
            score.voices = args
        elif cmd == 'wave':
            add_wave(score, args[0], args[1:], line)
        elif cmd == 'instrument':
            add_instrument(score, args[0], args[1:], line)
        elif cmd == 'shape':
            offs = [int(number(a, line, 0, 36)) for a in args[1:]]
            if not 2 <= len(offs) <= 4 or offs[0] != 0:
                fail(line, 'a shape is 2 to 4 offsets starting with 0')
            if len(score.shape_records) >= 7:
                fail(line, 'more than 7 shapes')
            score.shape_records.append((args[0], offs))
            score.shapes[args[0]] = len(score.shape_records)
        elif cmd == 'hit':
            if not re.fullmatch(r'[a-z]', args[0]) or args[1] not in score.instruments:
                fail(line, 'hit LETTER INSTRUMENT (a lower-case letter, a defined instrument)')
            score.hits[args[0]] = args[1]
        elif cmd == 'pattern':
            kv = key_values(args[2:], line, {'root'})
            if args[1] not in score.instruments:
                fail(line, f"unknown instrument '{args[1]}'")
            root = parse_note(kv['root'] + '4', line) % 12 if 'root' in kv else None
            pattern = {'name': args[0], 'instr': args[1], 'root': root, 'bars': []}
            score.patterns[args[0]] = pattern
        elif cmd == 'section':
            section = {}
            score.sections[args[0]] = section
        elif cmd == 'song':
            score.song = args
        else:
            fail(line, f"unknown directive '{cmd}'")
    return score


def arrange(score):
    """The song as bars: for each bar, one resolved 2*rows-byte pattern per voice."""
    if len(score.voices) != 4:
        raise ScoreError('no voices line')
    if not score.song:
        raise ScoreError('no song line')
    bars = []
    for name in score.song:
        if name not in score.sections:
            raise ScoreError(f"song: no section '{name}'")
        sec = score.sections[name]
        lengths = {}
        per_voice = {}
        for v in score.voices:
            out = []
            for entry, line in sec.get(v, []):
                m = re.fullmatch(r'(\w+)(?:@([A-G][#b]?\w*))?(?:\*(\d+))?', entry)
                if not m or m.group(1) not in score.patterns:
                    fail(line, f"'{entry}' is not PATTERN[@CHORD][*COUNT] with a known pattern")
                pat = score.patterns[m.group(1)]
                chord = chord_of(score, m.group(2), line) if m.group(2) else None
                for _ in range(int(m.group(3) or 1)):
                    for bar in pat['bars']:
                        out.append(resolve_bar(score, pat, bar, chord, line))
            per_voice[v] = out
            lengths[v] = len(out)
        if len(set(lengths.values())) != 1 or not lengths[score.voices[0]]:
            raise ScoreError(f"section '{name}': voices have different lengths {lengths}")
        for i in range(lengths[score.voices[0]]):
            bars.append([per_voice[v][i] for v in score.voices])
    return bars


def check_loop_start(score, bars):
    """The song loops from its last bar to its first. So that everything from the second bar
    on sounds the same on every round, whatever the last bar left ringing, every voice must
    restart afresh in the first bar: its first event there is a cut or a note that the replay
    cannot play legato (a one-shot, or another instrument than the voice's last note of the
    song), and no slide."""
    for v in range(len(score.voices)):
        cells = [(bar[v][i], bar[v][i + 1]) for bar in bars for i in range(0, len(bar[v]), 2)]
        events = [c for c in cells if c[0] not in (NOTE_EMPTY, NOTE_OFF)]
        first = next((c for c in cells[:score.rows] if c[0] not in (NOTE_EMPTY, NOTE_OFF)), None)
        last = events[-1] if events else None
        name = score.voices[v]
        if first is None or first[0] & NOTE_SLIDE:
            raise ScoreError(f"first bar: voice '{name}' must start with a note or a cut")
        if first[0] == NOTE_CUT or last is None or last[0] == NOTE_CUT:
            continue
        instr = first[1] & 31
        if instr not in score.oneshots and instr == last[1] & 31:
            raise ScoreError(f"first bar: voice '{name}' would play its first note legato from "
                             "the song's last; cut it or change the instrument")


def emit(score, bars, out):
    pool, order = {}, []
    for bar in bars:
        for pat in bar:
            order.append(pool.setdefault(tuple(pat), len(pool)))
    if len(pool) > 256:
        raise ScoreError(f'{len(pool)} different bars; at most 256')
    w = out.write
    w('| The intro tune\'s score, generated by gen_score.py from score.txt: do not edit.\n')
    w(f'\t.equ\tSPEED, {score.tempo}\t\t| ticks per row\n')
    w(f'\t.equ\tROWS, {score.rows}\t\t| rows per bar\n')
    w(f'\t.equ\tBARS, {len(bars)}\t\t| {len(bars) * score.rows * score.tempo * TICK_MS / 1000:.2f} s\n')
    w('\n')
    w('| Bar by bar, the pattern of each voice.\nscore_order:\n')
    for i in range(0, len(order), 4):
        w('\t.byte\t' + ', '.join(str(x) for x in order[i:i + 4]) + f'\t| bar {i // 4}\n')
    w('\t.even\n| Patterns: per row a note (0 none, 0x7E cut, 0x7F release, bit 7 slide) and\n')
    w('| instrument (bits 0-4) with arpeggio shape (bits 5-7).\nscore_patterns:\n')
    for pat in pool:
        w('\t.byte\t' + ', '.join(f'0x{b:02x}' for b in pat) + '\n')
    w('\n| Instruments, numbered from 1.\nscore_instruments:\n')
    for name, p in score.instr_records:
        w('\tINSTR\t' + ', '.join(str(x) for x in p) + f'\t| {name}\n')
    w('\n| Arpeggio shapes, numbered from 1: note count, then the offsets after the first.\nscore_shapes:\n')
    for name, offs in score.shape_records:
        rest = (offs[1:] + [0, 0, 0])[:3]
        w(f'\tSHAPE\t{len(offs)}, ' + ', '.join(str(x) for x in rest) + f'\t| {name}\n')
    w('\n| Waves the init routine generates, in sample order from 1.\nscore_waves:\n')
    for comment, rec in score.wave_records:
        w('\tWAVE\t' + ', '.join(str(x) for x in rec) + f'\t| {comment}\n')
    w('\t.word\t0\n')
    w(f'\n| Equal-tempered periods of 32-byte cycles at the {PAULA_CLOCK} Hz chip clock, notes 0-127.\n')
    w('score_periods:\n')
    per = [min(65535, round(PAULA_CLOCK / (440 * 2 ** ((n - 69) / 12) * REF_LEN))) for n in range(128)]
    for i in range(0, 128, 8):
        w('\t.word\t' + ', '.join(str(p) for p in per[i:i + 8]) + '\n')
    w('\n| A quarter of a sine wave, 65 steps of a 256-step turn, full scale 32767.\nscore_sine:\n')
    q = [round(32767 * math.sin(2 * math.pi * i / 256)) for i in range(65)]
    for i in range(0, 65, 13):
        w('\t.word\t' + ', '.join(str(x) for x in q[i:i + 13]) + '\n')


def main(argv):
    if len(argv) != 3:
        sys.stderr.write('usage: gen_score.py SCORE OUTPUT\n')
        return 2
    try:
        score = parse(argv[1])
        bars = arrange(score)
        check_loop_start(score, bars)
        text = io.StringIO()
        emit(score, bars, text)
        with open(argv[2], 'w', encoding='utf-8') as out:   # only once the score is sound
            out.write(text.getvalue())
    except (ScoreError, OSError) as e:
        sys.stderr.write(f'gen_score.py: {e}\n')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
