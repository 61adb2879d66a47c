// The processor side of the text page: the embossing rule over the shared font.
#include <cstring>

#include "intro/data/font.h"
#include "intro/effects/rgba.h"
#include "intro/effects/text_page.h"

namespace {

// By (ink here, ink diagonally up-left within the same glyph).
constexpr rgba_t PAGE_EDGE = {102, 119, 170, 255};
constexpr rgba_t PAGE_INSIDE = {51, 68, 119, 255};
constexpr rgba_t PAGE_SHADOW = {17, 34, 85, 255};
constexpr rgba_t PAGE_CLEAR = {0, 0, 0, 0};

// Ink with no ink up-left forms the edge; a blank pixel with ink up-left takes the shadow.
rgba_t page_colour(bool ink, bool up_left)
{
    if (ink)
        return up_left ? PAGE_INSIDE : PAGE_EDGE;
    return up_left ? PAGE_SHADOW : PAGE_CLEAR;
}

void render_cell(uint8_t character, int column, int line, uint8_t *image)
{
    const uint8_t *glyph = glyph_pixels(glyph_lookup(character));
    for (int y = 0; y < GLYPH_SIZE; y++)
        for (int x = 0; x < GLYPH_SIZE; x++) {
            const bool ink = glyph[y * FONT_WIDTH + x] != 0;
            // The first row and column count as having no neighbour, so a shadow never crosses
            // into the next cell.
            const bool up_left = x > 0 && y > 0 && glyph[(y - 1) * FONT_WIDTH + x - 1] != 0;
            put_rgba(&image[((line * GLYPH_SIZE + y) * PAGE_WIDTH + column * GLYPH_SIZE + x) * 4],
                     page_colour(ink, up_left));
        }
}

}   // namespace

void render_text_page(const char *text, uint8_t *image)
{
    std::memset(image, 0, PAGE_WIDTH * PAGE_HEIGHT * 4);
    for (int n = 0; n < PAGE_COLUMNS * PAGE_LINES && text[n] != '\0'; n++)
        render_cell(static_cast<uint8_t>(text[n]), n % PAGE_COLUMNS, n / PAGE_COLUMNS, image);
}
