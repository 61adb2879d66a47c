// The processor side of the scroller: line buffer, glyph feed and the wave rendering.
#include <cstring>

#include "intro/data/font.h"
#include "intro/data/tables.h"
#include "intro/data/texts.h"
#include "intro/effects/rgba.h"
#include "intro/effects/scroller.h"

namespace {

// Pixel colours by (ink here, ink diagonally up-left): front and reflection.
constexpr rgba_t FRONT_EDGE = {0, 0, 216, 255};
constexpr rgba_t FRONT_SHADOW = {0, 0, 104, 255};
constexpr rgba_t REFLECT_EDGE = {0, 0, 177, 255};
constexpr rgba_t REFLECT_INSIDE = {0, 0, 122, 255};
constexpr rgba_t REFLECT_SHADOW = {0, 0, 70, 255};
constexpr rgba_t CLEAR = {0, 0, 0, 0};

constexpr int FRONT_TOP = 100;    // image row of d = 0
constexpr int FRONT_LAST = 195;   // the front is cut off below this row
constexpr int REFLECT_FIRST = 196;
constexpr int REFLECT_BASE = 240;   // reflection row = 240 - d / 2

void use_message(scroller_t &state, const char *message)
{
    // Keeps the pointer, not a copy, so the text must outlive its use by the state.
    state.message = message ? message : scroll_message;
    state.message_length = static_cast<int32_t>(std::strlen(state.message));
}

// The glyph enters right of the visible strip: ink at column 400 first shows after 33 shifts, at
// column 334.
void feed_glyph(scroller_t &state, uint8_t character)
{
    const uint8_t *glyph = glyph_pixels(glyph_lookup(character));
    for (int y = 0; y < GLYPH_SIZE; y++)
        for (int x = 0; x < GLYPH_SIZE; x++)
            state.line[y][SCROLL_FEED_COLUMN + x] = glyph[y * FONT_WIDTH + x] ? 0xFF : 0;
}

void feed_next(scroller_t &state)
{
    state.step = 0;
    // An empty message must stop here, before the modulo below would divide by zero.
    if (state.message_length == 0)
        return;
    const auto byte = static_cast<uint8_t>(state.message[state.text_position]);
    if (byte == SCROLL_PAUSE_CODE)
        state.pause = SCROLL_PAUSE_FRAMES;
    else
        feed_glyph(state, byte);
    state.text_position = (state.text_position + 1) % state.message_length;
}

void put(scroller_t &state, int x, int y, rgba_t c) { put_rgba(&state.image[(y * SCROLLER_WIDTH + x) * 4], c); }

// Ink without ink up-left is an edge, and a blank pixel with ink up-left is shadow. The band
// follows the height d, and the mask also handles negative values: d = -1 gives entry 31.
rgba_t front_colour(bool ink, bool up_left, int d)
{
    if (ink && up_left) {
        uint8_t rgb[3];
        band_colour(d & 31, rgb);
        return {rgb[0], rgb[1], rgb[2], 255};
    }
    if (ink)
        return FRONT_EDGE;
    return up_left ? FRONT_SHADOW : CLEAR;
}

rgba_t reflection_colour(bool ink, bool up_left)
{
    if (ink)
        return up_left ? REFLECT_INSIDE : REFLECT_EDGE;
    return up_left ? REFLECT_SHADOW : CLEAR;
}

void render_column(scroller_t &state, int i)
{
    const int a = wave_table[(i / 2 + state.phase_b) & 255];
    // The mask wraps below zero too: column 0 with phase_a 0 reads entry 255.
    const int b = wave_table[(state.phase_a + i - 1) & 255];
    const int offset = a + b;
    for (int j = 0; j < SCROLL_ROWS; j++) {
        const int d = offset + j;
        const bool ink = state.strip[j][i] != 0;
        const bool up_left = j > 0 && i > 0 && state.strip[j - 1][i - 1] != 0;
        if (d + FRONT_TOP >= 0 && d + FRONT_TOP <= FRONT_LAST)
            put(state, i, d + FRONT_TOP, front_colour(ink, up_left, d));
        // Halving d squeezes the mirrored text to half height: d = 60 and 61 both land on row 210,
        // where the later one wins. The limits below admit d from 2 to 89, so the reflection never
        // touches the front's rows.
        const int r = REFLECT_BASE - d / 2;
        if (r >= REFLECT_FIRST && r < SCROLLER_HEIGHT)
            put(state, i, r, reflection_colour(ink, up_left));
    }
}

}   // namespace

void scroller_reset(scroller_t &state, const char *message)
{
    std::memset(&state, 0, sizeof state);
    use_message(state, message);
}

void scroller_clear_image(scroller_t &state) { std::memset(state.image, 0, sizeof state.image); }

void scroller_step(scroller_t &state)
{
    // A state that starts all zero picks up the default message on its first step.
    if (!state.message)
        use_message(state, nullptr);
    // Columns 414 and 415 keep their old bytes; the next glyph overwrites the copies this leaves
    // behind. The feed must therefore follow the shift.
    if (state.pause == 0)
        for (auto &row : state.line)
            std::memmove(row, row + 2, SCROLL_LINE_WIDTH - 2);
    if (state.step >= GLYPH_SIZE)
        feed_next(state);
    // A pause read in this step drops from 256 to 255 at once, so the line then stands still for
    // the next 255 steps.
    if (state.pause != 0)
        state.pause--;
    else
        state.step += 2;
    for (int y = 0; y < SCROLL_ROWS; y++)
        std::memcpy(state.strip[y], &state.line[y][STRIP_FIRST_COLUMN], STRIP_WIDTH);
}

void scroller_render(scroller_t &state)
{
    for (int i = 0; i < STRIP_WIDTH; i++)
        render_column(state, i);
    // The bytes wrap at 256 just as the table index does, so the waves run on without a jump.
    state.phase_a = static_cast<uint8_t>(state.phase_a - 2);
    state.phase_b = static_cast<uint8_t>(state.phase_b - 4);
}

void band_colour(int c, uint8_t rgb[3])
{
    const band_bgr4_t &v = band_bgr4[c & (BAND_COLOURS - 1)];
    // Spreads 0 to 15 over 15 to 255, so the darkest component is 15, not 0.
    rgb[0] = static_cast<uint8_t>(16 * v.red + 15);
    rgb[1] = static_cast<uint8_t>(16 * v.green + 15);
    rgb[2] = static_cast<uint8_t>(16 * v.blue + 15);
}
