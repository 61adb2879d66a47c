// The logo as text art: '.' black, '#' light, '+' middle and ':' dark blue.
#include "intro/data/logo.h"

namespace {

// Turns rows of symbols into packed RGB bytes during compilation. Each symbol is looked up in a
// small colour table, and a static_assert run over the same table stops the build when the art
// holds a symbol the lookup could not translate.
constexpr const char *logo_art[LOGO_HEIGHT] = {
    "::++++++++++++++++++++++++++++++++++++::", "..........###..#..#...#.#.#.#.#.........",
    "...........#..###.#...#.#.#.##..........", "...........#..#.#.###..#..#.#.#.........",
    "::++++++++++++++++++++++++++++++++++++::",
};

struct logo_colour_t {
    char symbol;
    uint8_t r, g, b;
};

constexpr logo_colour_t logo_colours[] = {
    {'.', 0, 0, 0},
    {'#', 102, 119, 170},
    {'+', 51, 68, 119},
    {':', 17, 34, 85},
};

constexpr bool art_is_well_formed()
{
    for (const char *line : logo_art) {
        for (int x = 0; x < LOGO_WIDTH; x++) {
            bool known = false;
            for (const logo_colour_t &c : logo_colours)
                known = known || c.symbol == line[x];
            if (!known)
                return false;
        }
        // A longer row still has a symbol here. A shorter one has already failed above, since its
        // terminator is no known symbol, so no read goes past the string.
        if (line[LOGO_WIDTH] != '\0')
            return false;
    }
    return true;
}
static_assert(art_is_well_formed(), "every logo line holds 40 known symbols");

constexpr std::array<uint8_t, LOGO_WIDTH * LOGO_HEIGHT * 3> build_logo()
{
    std::array<uint8_t, LOGO_WIDTH * LOGO_HEIGHT * 3> rgb{};
    for (int y = 0; y < LOGO_HEIGHT; y++)
        for (int x = 0; x < LOGO_WIDTH; x++)
            for (const logo_colour_t &c : logo_colours)
                if (c.symbol == logo_art[y][x]) {
                    // Row by row, three bytes a pixel: x = 2, y = 1 starts at (40 + 2) * 3 = 126.
                    uint8_t *p = &rgb[(y * LOGO_WIDTH + x) * 3];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                }
    return rgb;
}

}   // namespace

// constinit refuses a run-time initialiser, so static constructors elsewhere can already read the
// finished pixels.
constinit const std::array<uint8_t, LOGO_WIDTH *LOGO_HEIGHT * 3> logo_rgb = build_logo();
