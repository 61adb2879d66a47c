// The bold 16 x 16 font shared by the scroller and the text page, and its glyph table.
#pragma once
#include <array>
#include <cstdint>

constexpr int GLYPH_SIZE = 16;
constexpr int FONT_CELLS = 48;   // cells 0 to 39 hold glyphs, 40 to 47 are empty
constexpr int FONT_GLYPHS = 40;
constexpr int FONT_WIDTH = FONT_CELLS * GLYPH_SIZE;   // 768: the row stride of the font image
constexpr int FONT_HEIGHT = GLYPH_SIZE;
constexpr int GLYPH_TABLE_SIZE = 41;

struct glyph_entry_t {
    uint8_t character;
    uint8_t column;   // cell column in the font image
    uint8_t row;      // cell row, always 0
};

struct glyph_cell_t {
    int column;
    int row;
};

// One byte per pixel, row after row; a pixel is ink when its byte is not 0.
extern const std::array<uint8_t, FONT_WIDTH * FONT_HEIGHT> font_image;
extern const glyph_entry_t glyph_table[GLYPH_TABLE_SIZE];

// The cell of the first table entry for the character; unknown characters get cell (0, 0).
glyph_cell_t glyph_lookup(uint8_t character);

// The top-left pixel of a cell; rows are FONT_WIDTH bytes apart.
const uint8_t *glyph_pixels(glyph_cell_t cell);
