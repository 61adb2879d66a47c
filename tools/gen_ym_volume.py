#!/usr/bin/env python3
"""Generates chips/ym2149/ym_volume_table.cpp, the YM-2149 output-stage table for 5-bit levels.

Run from the repository root:  python3 tools/gen_ym_volume.py > chips/ym2149/ym_volume_table.cpp
(the report goes to stderr and into the table's header).

The chip's DAC has 32 steps per channel: the envelope walks all of them, a fixed 4-bit level
n sits on step 2n + 1. The 4-bit table, chips/ym2149/ym_volume_4bit.inc, is kept exactly as it is
(it holds the measured rows); the steps between are made from the model below.

Model. Each channel's 4-bit DAC is a level-dependent conductance g[l] (g[0] = 0) feeding one
common output node; the three conductances add up, G = g[a] + g[b] + g[c]. The node's output
follows the total conductance through a soft-saturating load,

    F(G) = S * (G / (1 + G^n)^(1/n))^q,

which is expansive at low totals (q > 1: two quiet channels give more than twice one) and
compressive near the top (the node saturates: two loud channels give far less than twice one).
g[1..15], S, n and q are fitted by least squares on the logarithm to the four measured rows
(one channel, two equal, three equal, one at 15 plus one), with a penalty that keeps the
conductance sums of the rows' entries in the order of their values. The rows are then held
exactly: every row entry becomes a knot (G, value), and between two neighbouring knots the
table follows the model's curve stretched to pass through both. Since F and the knots rise
with G and G rises with each level, the table is symmetric and non-decreasing in every
level; the script checks these properties and the rows before it writes anything.

Envelope steps and fixed levels. The envelope walks the DAC's 32 steps, a fixed 4-bit level
n sits on step 2n + 1; the table keeps the two apart, as codes 0-31 (envelope step s) and
32 + n (fixed level n; level 0 is silent like step 0), so that each follows its own
measurements: a fixed level keeps the stored 4-bit entry, an envelope step the published
5-bit row measured on a real ST. Each envelope step gets the conductance at which the curve
above gives its published level, scaled so that step 31 is fixed level 15 (the one-channel
row's top); so all 32 steps are distinct levels, step 1 included. An entry whose codes are
all fixed levels (or silent) is the 4-bit table's; any other follows the curve at its
conductance sum. The report gives how far the model's 4-bit table is from the stored one,
and the envelope's one-channel row against the published measurements.
Only the standard library is used.
"""
import math
import os
import re
import sys

ROW_ONE = [0, 110, 230, 355, 582, 801, 1227, 1701, 2471, 3403, 5071, 6940, 10426, 14762, 23799,
           36754]
ROW_TWO = [0, 258, 528, 806, 1221, 1684, 2505, 3369, 4903, 6639, 9705, 13142, 19381, 26964,
           41133, 56457]
ROW_THREE = [0, 414, 832, 1261, 1860, 2616, 3741, 5139, 7224, 9906, 13892, 18898, 26359, 35979,
             50235, 65535]
ROW_TOP_PLUS = [36754, 36757, 36760, 36777, 36780, 36797, 36803, 36828, 36891, 37047, 37567,
                38445, 40473, 43346, 49230, 56457]


def triple(a, b, c):
    """Table index of three levels (A, B, C)."""
    return a << 8 | b << 4 | c


# The telling rows as (levels, value); the levels' conductance sum is the knot position.
def measured():
    for l in range(16):
        yield (l, 0, 0), ROW_ONE[l]
        yield (l, l, 0), ROW_TWO[l]
        yield (l, l, l), ROW_THREE[l]
        yield (15, l, 0), ROW_TOP_PLUS[l]


def total(g, levels):
    """Conductance sum of a level triple, always added in the same (sorted) order."""
    a, b, c = sorted(levels, reverse=True)
    return g[a] + g[b] + g[c]


def model(params, G):
    s, n, q = params
    if G <= 0:
        return 0.0
    return s * (G / (1 + G ** n) ** (1 / n)) ** q


def unpack(x):
    g = [0.0] + [math.exp(v) for v in x[:15]]
    return g, (math.exp(x[15]), math.exp(x[16]), math.exp(x[17]))


POINTS = [(levels, v) for levels, v in measured() if v > 0]
# The rows' values in rising order: their conductance sums must rise in the same order.
ORDERED = sorted({v: levels for levels, v in POINTS}.items())
MARGIN = 1e-3   # smallest relative gap kept between the sums of neighbouring values


def misorder(g):
    """How far the conductance sums are from the order of the measured values."""
    logs = [math.log(total(g, levels)) for _, levels in ORDERED]
    return sum(max(0.0, lo - hi + MARGIN) ** 2 for lo, hi in zip(logs, logs[1:]))


def cost(x):
    g, params = unpack(x)
    err = 0.0
    for levels, v in POINTS:
        err += (math.log(model(params, total(g, levels))) - math.log(v)) ** 2
    return err + 1e4 * misorder(g)


def nelder_mead(f, x0, scale, iters):
    n = len(x0)
    pts = [list(x0)]
    for i in range(n):
        p = list(x0)
        p[i] += scale
        pts.append(p)
    vals = [f(p) for p in pts]
    for _ in range(iters):
        order = sorted(range(n + 1), key=lambda i: vals[i])
        pts = [pts[i] for i in order]
        vals = [vals[i] for i in order]
        centroid = [sum(p[i] for p in pts[:-1]) / n for i in range(n)]
        worst = pts[-1]

        def along(t):
            return [c + t * (w - c) for c, w in zip(centroid, worst)]

        r = along(-1.0)
        fr = f(r)
        if fr < vals[0]:
            e = along(-2.0)
            fe = f(e)
            pts[-1], vals[-1] = (e, fe) if fe < fr else (r, fr)
        elif fr < vals[-2]:
            pts[-1], vals[-1] = r, fr
        else:
            k = along(0.5)
            fk = f(k)
            if fk < vals[-1]:
                pts[-1], vals[-1] = k, fk
            else:
                for i in range(1, n + 1):
                    pts[i] = [b + 0.5 * (p - b) for b, p in zip(pts[0], pts[i])]
                    vals[i] = f(pts[i])
    best = min(range(n + 1), key=lambda i: vals[i])
    return pts[best], vals[best]


def fit():
    # Start: conductances from the one-channel row through a linear divider (V = G / (G + 1)).
    top = 65535 * 1.2
    x = [math.log((v / top) / (1 - v / top)) for v in ROW_ONE[1:]]
    x += [math.log(top), math.log(2.0), math.log(1.2)]
    err = cost(x)
    for _ in range(6):   # restarts shake the simplex out of flat valleys
        x, err = nelder_mead(cost, x, 0.1, 5000)
    return unpack(x), err


def knots(g):
    pts = {}
    for levels, v in measured():
        G = total(g, levels)
        if G in pts and pts[G] != v:
            sys.exit(f"two rows disagree at one conductance: {levels}")
        pts[G] = v
    pts[0.0] = 0
    ks = sorted(pts.items())
    for (g0, v0), (g1, v1) in zip(ks, ks[1:]):
        if v1 < v0:
            sys.exit(f"fitted conductances put the rows out of order near {g0:.5f}: {v0} > {v1}")
    return ks


def curve(g, params):
    """The table's value at a conductance sum: the model stretched through the knots."""
    ks = knots(g)
    xs = [k[0] for k in ks]

    def level(G):
        lo, hi = 0, len(ks) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if xs[mid] <= G:
                lo = mid
            else:
                hi = mid
        (g0, v0), (g1, v1) = ks[lo], ks[hi]
        if G == g0:
            return v0
        f0, f1 = model(params, g0), model(params, g1)
        return v0 + (v1 - v0) * (model(params, G) - f0) / (f1 - f0)

    return level


def table4(g, params):
    level = curve(g, params)
    t = [0] * 4096
    for a in range(16):
        for b in range(16):
            for c in range(16):
                t[triple(a, b, c)] = int(math.floor(level(total(g, (a, b, c))) + 0.5))
    return t


def check4(t):
    for levels, v in measured():
        assert t[triple(*levels)] == v, levels
    assert t[0] == 0 and t[0xFFF] == 65535
    for a in range(16):
        for b in range(16):
            for c in range(16):
                v = t[triple(a, b, c)]
                for p in ((a, c, b), (b, a, c), (b, c, a), (c, a, b), (c, b, a)):
                    assert t[triple(*p)] == v
                if a < 15:
                    assert t[triple(a + 1, b, c)] >= v


STEPS = 32
# Published single-channel measurements of the 5-bit DAC (a real ST, normalised to 65535).
PUBLISHED_ROW = [0, 369, 438, 521, 619, 735, 874, 1039, 1234, 1467, 1744, 2072, 2463, 2927, 3479,
                 4135, 4914, 5841, 6942, 8250, 9806, 11654, 13851, 16462, 19565, 23253, 27636,
                 32845, 39037, 46395, 55141, 65535]


def stored_table():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "chips", "ym2149", "ym_volume_4bit.inc")
    with open(path) as f:
        text = "".join(line.split("//")[0] for line in f)
    t = [int(v) for v in re.findall(r"\d+", text)]
    if len(t) != 4096:
        sys.exit(f"{path}: {len(t)} entries, not 4096")
    check4(t)
    return t


CODES = 48          # envelope steps 0-31, then fixed levels 0-15
FIXED = 32          # code of fixed level 0


def triple48(a, b, c):
    """Table index of three codes."""
    return (a * CODES + b) * CODES + c


def inverse(level, target, hi):
    """The conductance sum at which the curve gives `target` (0 < target <= level(hi))."""
    lo = 0.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if level(mid) < target:
            lo = mid
        else:
            hi = mid
    return hi


def steps5(g, level):
    """Conductance of each envelope step: the published row, scaled to the one-channel top."""
    top = ROW_ONE[15]
    g5 = [0.0] * STEPS
    for s in range(1, STEPS - 1):
        g5[s] = inverse(level, PUBLISHED_ROW[s] * top / 65535, g[15])
    g5[STEPS - 1] = g[15]
    return g5


def fixed_level(code):
    """The 4-bit level of a code that is silent or fixed, or None for an envelope step."""
    if code == 0:
        return 0
    return code - FIXED if code >= FIXED else None


def table48(g, params, stored):
    level = curve(g, params)
    g5 = steps5(g, level)
    cond = g5 + g
    t = [0] * (CODES ** 3)
    for a in range(CODES):
        for b in range(CODES):
            for c in range(CODES):
                four = [fixed_level(x) for x in (a, b, c)]
                if None not in four:
                    t[triple48(a, b, c)] = stored[triple(*four)]
                else:
                    t[triple48(a, b, c)] = int(math.floor(level(cond[a] + cond[b] + cond[c]) + 0.5))
    return t, g5


def check48(t, stored):
    r = range(CODES)
    for a in r:
        for b in r:
            for c in r:
                v = t[triple48(a, b, c)]
                for p in ((a, c, b), (b, a, c), (b, c, a), (c, a, b), (c, b, a)):
                    assert t[triple48(*p)] == v, (a, b, c)
                if a < STEPS - 1 or FIXED <= a < CODES - 1:
                    assert t[triple48(a + 1, b, c)] >= v, (a, b, c)
                four = [fixed_level(x) for x in (a, b, c)]
                if None not in four:
                    assert v == stored[triple(*four)]
    row = [t[triple48(s, 0, 0)] for s in range(STEPS)]
    assert len(set(row)) == STEPS, "the envelope's 32 steps are not all distinct"
    assert row[STEPS - 1] == t[triple48(CODES - 1, 0, 0)], "step 31 is fixed level 15"


def db(x, ref):
    return 20 * math.log10(x / ref)


def report(model4, stored, t):
    """Lines of the report: the fit at the 4-bit points, the envelope's one-channel row
    against the published one (both normalised to 65535 at step 31)."""
    diffs = [abs(m - s) for m, s in zip(model4, stored)]
    differing = sum(1 for d in diffs if d)
    lines = [f"model against the stored 4-bit table: {differing} of 4096 entries differ, "
             f"largest difference {max(diffs)}"]
    top = t[triple48(STEPS - 1, 0, 0)]
    row = [t[triple48(s, 0, 0)] * 65535 / top for s in range(STEPS)]
    errs = [db(row[s], PUBLISHED_ROW[s]) for s in range(1, STEPS)]
    rms = math.sqrt(sum(e * e for e in errs) / len(errs))
    lines.append("envelope, one channel, normalised, step: table / published (dB)")
    for s in range(STEPS):
        e = f"{db(row[s], PUBLISHED_ROW[s]):+.2f}" if s >= 1 else "-"
        lines.append(f"  {s:2d}: {row[s]:8.0f} / {PUBLISHED_ROW[s]:5d}  {e}")
    lines.append(f"steps 1-31: rms {rms:.3f} dB, largest {max(errs, key=abs):+.3f} dB; "
                 f"{len(set(t[triple48(s, 0, 0)] for s in range(STEPS)))} distinct levels")
    return lines


def main():
    (g, params), err = fit()
    stored = stored_table()
    model4 = table4(g, params)
    t, g5 = table48(g, params, stored)
    check48(t, stored)
    lines = report(model4, stored, t)
    for line in lines:
        print(line, file=sys.stderr)
    s, n, q = params
    out = sys.stdout
    out.write("// YM-2149 output stage: 48 x 48 x 48 levels indexed by three channel codes (A, B, C:\n")
    out.write("// index (a x 48 + b) x 48 + c), 0 to 65535: codes 0-31 are the envelope's DAC steps,\n")
    out.write("// 32 + n the fixed 4-bit level n. Generated by tools/gen_ym_volume.py; regenerate with:\n")
    out.write("//   python3 tools/gen_ym_volume.py > chips/ym2149/ym_volume_table.cpp\n")
    out.write("//\n")
    out.write("// Model: each channel's DAC is a conductance into one common output node; the node\n")
    out.write("// follows the summed conductance G through a soft-saturating load,\n")
    out.write("//   F(G) = S * (G / (1 + G^n)^(1/n))^q,\n")
    out.write("// expansive for quiet mixes (q > 1) and compressive near the top, so channels do not add.\n")
    out.write(f"// Fitted to the 4-bit table: S = {s:.1f}, n = {n:.4f}, q = {q:.4f} (log-squared error {err:.5f}),\n")
    out.write("// fixed levels g[0..15] = " + ", ".join(f"{v:.5f}" for v in g[:4]) + ",\n")
    for i in range(4, 16, 4):
        end = ",\n" if i + 4 < 16 else ".\n"
        out.write("//     " + ", ".join(f"{v:.5f}" for v in g[i:i + 4]) + end)
    out.write("// Envelope steps: the conductance at which F, stretched through the knots of the\n")
    out.write("// measured rows, gives the published 5-bit row (scaled: step 31 is fixed level 15):\n")
    for i in range(0, STEPS, 8):
        lead = "// g5[0..31] = " if i == 0 else "//              "
        end = ",\n" if i + 8 < STEPS else ".\n"
        out.write(lead + ", ".join(f"{v:.5f}" for v in g5[i:i + 8]) + end)
    out.write("// Entries of fixed levels only are the 4-bit table (chips/ym2149/ym_volume_4bit.inc)\n")
    out.write("// exactly; the others follow the stretched F. Symmetric in the three codes and\n")
    out.write("// non-decreasing in each, the envelope's 32 steps distinct.\n")
    out.write("//\n")
    for line in lines:
        out.write("// " + line + "\n")
    out.write('#include "chips/ym2149/ym_volume_table.h"\n\nnamespace vexa {\n\n')
    out.write("const uint16_t ym_volume_table[YM_VOLUME_ENTRIES] = {\n")
    for i in range(0, len(t), CODES):
        out.write("    " + ", ".join(str(v) for v in t[i:i + CODES]) + ",\n")
    out.write("};\n\n}   // namespace vexa\n")


if __name__ == "__main__":
    main()
