#!/usr/bin/env python3
"""Generates chips/ym2149/ym_volume_table.cpp, the YM-2149 output-stage table.

Run from the repository root:  python3 tools/gen_ym_volume.py > chips/ym2149/ym_volume_table.cpp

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
Only the standard library is used.
"""
import math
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


def table(g, params):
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

    t = [0] * 4096
    for a in range(16):
        for b in range(16):
            for c in range(16):
                t[triple(a, b, c)] = int(math.floor(level(total(g, (a, b, c))) + 0.5))
    return t


def check(t):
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


def main():
    (g, params), err = fit()
    t = table(g, params)
    check(t)
    s, n, q = params
    out = sys.stdout
    out.write("// YM-2149 output stage: 4096 levels indexed by a channel word of three 4-bit levels\n")
    out.write("// (A in bits 8-11, B in 4-7, C in 0-3). Generated by tools/gen_ym_volume.py; regenerate\n")
    out.write("// with:  python3 tools/gen_ym_volume.py > chips/ym2149/ym_volume_table.cpp\n")
    out.write("//\n")
    out.write("// Model: each channel's DAC is a conductance g[level] into one common output node; the\n")
    out.write("// node follows the summed conductance G through a soft-saturating load,\n")
    out.write("//   F(G) = S * (G / (1 + G^n)^(1/n))^q,\n")
    out.write("// expansive for quiet mixes (q > 1) and compressive near the top, so channels do not add.\n")
    out.write(f"// Fitted: S = {s:.1f}, n = {n:.4f}, q = {q:.4f} (log-squared error {err:.5f}),\n")
    out.write("// g[1..15] = " + ", ".join(f"{v:.5f}" for v in g[1:8]) + ",\n")
    out.write("//            " + ", ".join(f"{v:.5f}" for v in g[8:]) + ".\n")
    out.write("// The fit keeps the conductance sums of the measured rows (one channel, two and three\n")
    out.write("// equal channels, one at 15 plus one) in the order of their values; the rows are then\n")
    out.write("// held exactly as knots, and between knots the table follows F stretched through them.\n")
    out.write("// Symmetric in the three levels and non-decreasing in each; 0 at 0x000, 65535 at 0xFFF.\n")
    out.write('#include "chips/ym2149/ym_volume_table.h"\n\n')
    out.write("const uint16_t ym_volume_table[4096] = {\n")
    for i in range(0, 4096, 16):
        out.write("    " + ", ".join(str(v) for v in t[i:i + 16]) + ",\n")
    out.write("};\n")


if __name__ == "__main__":
    main()
