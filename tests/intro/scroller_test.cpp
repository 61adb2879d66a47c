#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "intro/data/font.h"
#include "intro/data/tables.h"
#include "intro/effects/scroller.h"

namespace {

std::unique_ptr<scroller_t> fresh(const std::string &message)
{
    auto s = std::make_unique<scroller_t>();
    scroller_reset(*s, message.c_str());
    return s;
}

// The message must outlive the scroller, which only keeps a pointer to it.
struct scroll_t {
    std::string message;
    std::unique_ptr<scroller_t> s;
    explicit scroll_t(std::string m) : message(std::move(m)), s(fresh(message)) {}
    void steps(int n)
    {
        for (int k = 0; k < n; k++)
            scroller_step(*s);
    }
};

bool ink(char character, int x, int y)
{
    return glyph_pixels(glyph_lookup(static_cast<uint8_t>(character)))[y * FONT_WIDTH + x] != 0;
}

// Columns 400 to 415 of the line buffer hold the glyph, as 0xFF and 0.
bool fed(const scroller_t &s, char character)
{
    for (int y = 0; y < SCROLL_ROWS; y++)
        for (int x = 0; x < GLYPH_SIZE; x++)
            if (s.line[y][SCROLL_FEED_COLUMN + x] != (ink(character, x, y) ? 0xFF : 0))
                return false;
    return true;
}

bool line_is_empty(const scroller_t &s)
{
    for (const auto &row : s.line)
        for (uint8_t v : row)
            if (v)
                return false;
    return true;
}

const std::string SPACES(40, ' ');

TEST(ScrollStep, FeedsEveryEighthStepStartingWithTheNinth)
{
    struct {
        std::string message;
        int steps;
        char expected;   // glyph in the feed columns; 0: the line is still empty
    } const cases[] = {
        {"HI", 8, 0},  {"HI", 9, 'H'}, {"HI", 17, 'I'}, {"HI", 25, 'H'},   // wraps to the start without a gap
        {":", 9, 'A'},                                                     // not in the table: cell 0
    };
    for (const auto &c : cases) {
        scroll_t t(c.message);
        t.steps(c.steps);
        if (c.expected == 0)
            EXPECT_TRUE(line_is_empty(*t.s)) << c.message << " after " << c.steps;
        else
            EXPECT_TRUE(fed(*t.s, c.expected)) << c.message << " after " << c.steps;
    }
}

// A glyph fed at step 9 has moved 2 m pixels m steps later; the strip shows line columns
// 16 to 335, so it enters at the right edge 33 steps after the feed.
TEST(ScrollStep, GlyphCrossesTheStripTwoPixelsPerStep)
{
    for (int m : {32, 33, 34, 40, 100, 192, 200}) {
        scroll_t t("H" + SPACES + SPACES + SPACES + SPACES + SPACES);
        t.steps(9 + m);
        const int glyph_left = SCROLL_FEED_COLUMN - 2 * m - STRIP_FIRST_COLUMN;   // in strip columns
        for (int y = 0; y < SCROLL_ROWS; y++)
            for (int c = 0; c < STRIP_WIDTH; c++) {
                const int x = c - glyph_left;
                const bool want = x >= 0 && x < GLYPH_SIZE && ink('H', x, y);
                ASSERT_EQ(t.s->strip[y][c] != 0, want) << "m " << m << " row " << y << " col " << c;
            }
    }
}

TEST(ScrollStep, PauseCodeHoldsTheLineFor255Steps)
{
    scroll_t t("H\xFF" + SPACES);
    t.steps(17);   // H fed at 9; the pause code is read at 17, after that step's shift
    uint8_t held[SCROLL_ROWS][SCROLL_LINE_WIDTH];
    std::memcpy(held, t.s->line, sizeof held);
    for (int k = 0; k < 255; k++) {
        t.steps(1);
        ASSERT_EQ(std::memcmp(held, t.s->line, sizeof held), 0) << "held step " << k;
    }
    t.steps(1);
    for (int y = 0; y < SCROLL_ROWS; y++)
        ASSERT_EQ(std::memcmp(t.s->line[y], held[y] + 2, SCROLL_LINE_WIDTH - 2), 0) << "row " << y;
    EXPECT_EQ(t.s->text_position, 2);   // the pause code itself was consumed
}

// --- render ----------------------------------------------------------------------------

struct rgba_t {
    uint8_t r, g, b, a;
    bool operator==(const rgba_t &) const = default;
};

std::ostream &operator<<(std::ostream &o, const rgba_t &c)
{
    return o << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

rgba_t pixel(const scroller_t &s, int x, int y)
{
    const uint8_t *p = &s.image[(y * SCROLLER_WIDTH + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int wave_offset(int i, int phase_a, int phase_b)
{
    return wave_table[(i / 2 + phase_b) & 255] + wave_table[(phase_a + i - 1) & 255];
}

rgba_t band(int d)
{
    uint8_t rgb[3];
    band_colour(d & 31, rgb);
    return {rgb[0], rgb[1], rgb[2], 255};
}

enum class kind_t { band, edge, shadow, clear };

TEST(RenderScroller, FrontAndReflectionPixelRules)
{
    struct {
        const char *name;
        int i, j;                // probed strip pixel
        bool here, up_left;      // ink at (i, j) and at (i - 1, j - 1)
        bool other_neighbours;   // also ink at (i - 1, j) and (i, j - 1), which must not count
        kind_t front;
        rgba_t reflection;
    } const cases[] = {
        {"ink below ink", 40, 6, true, true, false, kind_t::band, {0, 0, 122, 255}},
        {"ink alone", 40, 6, true, false, true, kind_t::edge, {0, 0, 177, 255}},
        {"paper below ink", 40, 6, false, true, false, kind_t::shadow, {0, 0, 70, 255}},
        {"paper alone", 40, 6, false, false, true, kind_t::clear, {0, 0, 0, 0}},
        {"column 0", 0, 6, true, false, true, kind_t::edge, {0, 0, 177, 255}},
        {"row 0", 40, 0, true, false, true, kind_t::edge, {0, 0, 177, 255}},
    };
    for (const auto &c : cases) {
        auto s = fresh("");
        // Phases chosen so that d = offset + j is odd (this row is the last to write its
        // reflection row) and small enough for both the front and the reflection.
        s->phase_b = 128;
        auto d_for = [&](int a) { return wave_offset(c.i, a, s->phase_b) + c.j; };
        while (d_for(s->phase_a) % 2 == 0 || d_for(s->phase_a) > 89)
            s->phase_a++;
        const int d = d_for(s->phase_a);
        s->strip[c.j][c.i] = c.here ? 0xFF : 0;
        if (c.i > 0 && c.j > 0)
            s->strip[c.j - 1][c.i - 1] = c.up_left ? 0xFF : 0;
        if (c.other_neighbours) {
            if (c.i > 0)
                s->strip[c.j][c.i - 1] = 0xFF;
            if (c.j > 0)
                s->strip[c.j - 1][c.i] = 0xFF;
        }
        scroller_render(*s);
        const rgba_t front = c.front == kind_t::band     ? band(d)
                             : c.front == kind_t::edge   ? rgba_t{0, 0, 216, 255}
                             : c.front == kind_t::shadow ? rgba_t{0, 0, 104, 255}
                                                         : rgba_t{0, 0, 0, 0};
        EXPECT_EQ(pixel(*s, c.i, d + 100), front) << c.name;
        EXPECT_EQ(pixel(*s, c.i, 240 - d / 2), c.reflection) << c.name;
    }
}

TEST(RenderScroller, FrontStaysInRows100To195AndPhasesAdvance)
{
    auto s = fresh("");
    std::memset(s->strip, 0xFF, sizeof s->strip);
    for (int frame = 0; frame < 256; frame++) {
        const uint8_t a = s->phase_a, b = s->phase_b;
        scroller_clear_image(*s);
        scroller_render(*s);
        ASSERT_EQ(s->phase_a, uint8_t(a - 2));
        ASSERT_EQ(s->phase_b, uint8_t(b - 4));
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < SCROLLER_WIDTH; x++)
                ASSERT_EQ(pixel(*s, x, y).a, 0) << "frame " << frame << " at " << x << ", " << y;
        // Rows 196 on are the reflection's: only its blues, never the colour band.
        for (int y = 196; y < SCROLLER_HEIGHT; y++)
            for (int x = 0; x < SCROLLER_WIDTH; x++) {
                const rgba_t p = pixel(*s, x, y);
                ASSERT_TRUE(p.b == 177 || p.b == 122 || p.b == 70 || p.a == 0)
                    << "frame " << frame << " at " << x << ", " << y << ": " << p;
            }
    }
}

}   // namespace
