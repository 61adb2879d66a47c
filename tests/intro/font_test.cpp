/*
 * Checks the intro's built-in data against the code that reads it, so that a changed glyph sheet,
 * text or logo shows up without drawing a frame. A character goes through glyph_lookup to a cell
 * and the cell through glyph_pixels to its ink; the texts are then held to the characters the
 * lookup knows. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "intro/data/font.h"
#include "intro/data/logo.h"
#include "intro/data/texts.h"

namespace {

bool cell_has_ink(int column)
{
    // glyph_pixels points into the whole sheet, so the next row of a glyph lies FONT_WIDTH bytes
    // on, not GLYPH_SIZE.
    const uint8_t *p = glyph_pixels({column, 0});
    for (int y = 0; y < GLYPH_SIZE; y++)
        for (int x = 0; x < GLYPH_SIZE; x++)
            if (p[y * FONT_WIDTH + x])
                return true;
    return false;
}

TEST(GlyphLookup, CharactersToCells)
{
    struct {
        int character;
        int column;
    } const cases[] = {
        {'A', 0},
        {'M', 12},
        {'Z', 25},
        {'1', 26},
        {'9', 34},
        {'0', 35},
        {'?', 36},
        {'!', 37},
        {'-', 38},
        {'.', 39},
        {' ', 40},
        // Not in the table: the glyph of cell 0.
        {':', 0},
        {'a', 0},
        {'\0', 0},
        {0xFF, 0},
        {'@', 0},
    };
    for (const auto &c : cases) {
        const glyph_cell_t cell = glyph_lookup(static_cast<uint8_t>(c.character));
        EXPECT_EQ(cell.column, c.column) << "character " << c.character;
        EXPECT_EQ(cell.row, 0) << "character " << c.character;
    }
}

TEST(Font, GlyphCellsInkedAndTheRestEmpty)
{
    for (int k = 0; k < FONT_CELLS; k++)
        EXPECT_EQ(cell_has_ink(k), k < FONT_GLYPHS) << "cell " << k;
}

// Every byte the intro shows must have a glyph of its own (or be the pause code).
TEST(Texts, UseOnlyCharactersOfTheGlyphTable)
{
    const char *texts[] = {scroll_message, page_text};
    for (const char *text : texts)
        for (const char *p = text; *p; p++) {
            const auto c = static_cast<uint8_t>(*p);
            // An unknown byte also gets column 0, the cell of 'A', so a real 'A' cannot be told
            // from a missing glyph and is left out.
            if (c == 0xFF || c == 'A')
                continue;
            EXPECT_NE(glyph_lookup(c).column, 0) << "byte " << int(c) << " at " << (p - text);
        }
}

TEST(Texts, PageIsTwelveLinesOfTwenty)
{
    EXPECT_EQ(std::strlen(page_text), size_t(PAGE_TEXT_COLUMNS * PAGE_TEXT_LINES));
    const char *hyphens = " ------------------ ";
    // The text has no line breaks: row n starts at n * PAGE_TEXT_COLUMNS, and the comparison has
    // to stop after one row.
    EXPECT_EQ(std::strncmp(page_text + 5 * PAGE_TEXT_COLUMNS, hyphens, PAGE_TEXT_COLUMNS), 0);
    EXPECT_EQ(std::strncmp(page_text + 8 * PAGE_TEXT_COLUMNS, hyphens, PAGE_TEXT_COLUMNS), 0);
}

TEST(Logo, UsesTheFourColoursOnly)
{
    const uint8_t colours[4][3] = {{0, 0, 0}, {102, 119, 170}, {51, 68, 119}, {17, 34, 85}};
    for (int i = 0; i < LOGO_WIDTH * LOGO_HEIGHT; i++) {
        bool known = false;
        for (const auto &c : colours)
            known = known || std::memcmp(&logo_rgb[3 * i], c, 3) == 0;
        EXPECT_TRUE(known) << "pixel " << i;
    }
}

}   // namespace
