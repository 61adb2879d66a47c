#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intro/data/font.h"
#include "intro/data/texts.h"
#include "intro/effects/text_page.h"

namespace {

using image_t = std::vector<uint8_t>;

image_t render(const std::string &text)
{
    image_t image(PAGE_WIDTH * PAGE_HEIGHT * 4, 0xAA);   // not zero: the render must clear
    render_text_page(text.c_str(), image.data());
    return image;
}

const uint8_t *at(const image_t &image, int x, int y) { return &image[(y * PAGE_WIDTH + x) * 4]; }

bool ink(char character, int x, int y)
{
    return x >= 0 && y >= 0 && glyph_pixels(glyph_lookup(static_cast<uint8_t>(character)))[y * FONT_WIDTH + x] != 0;
}

// The embossing colours by (ink, ink diagonally up-left in the same glyph).
void expect_cell(const image_t &image, int column, int line, char character)
{
    static const uint8_t colours[2][2][4] = {
        {{0, 0, 0, 0}, {17, 34, 85, 255}},            // paper: clear, shadow
        {{102, 119, 170, 255}, {51, 68, 119, 255}},   // ink: edge, inside
    };
    for (int y = 0; y < GLYPH_SIZE; y++)
        for (int x = 0; x < GLYPH_SIZE; x++) {
            const uint8_t *want = colours[ink(character, x, y)][ink(character, x - 1, y - 1)];
            const uint8_t *got = at(image, column * GLYPH_SIZE + x, line * GLYPH_SIZE + y);
            for (int k = 0; k < 4; k++)
                ASSERT_EQ(got[k], want[k])
                    << character << " cell " << column << "," << line << " pixel " << x << "," << y << " channel " << k;
        }
}

bool transparent(const image_t &image, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (at(image, x, y)[3] != 0 || at(image, x, y)[2] != 0)
                return false;
    return true;
}

TEST(TextPage, EmbossingRuleAndCellPlacement)
{
    struct {
        std::string text;
        int column, line;
        char character;
    } const cases[] = {
        {"H", 0, 0, 'H'},
        {"AB", 1, 0, 'B'},
        {std::string(20, ' ') + "Q", 0, 1, 'Q'},   // the 21st character starts line 2
        {std::string(19, ' ') + "W", 19, 0, 'W'},
        {std::string(299, ' ') + "8", 19, 14, '8'},   // the image's last cell
        {"?", 0, 0, '?'},
        {":", 0, 0, 'A'},   // unknown: the glyph of cell 0
    };
    for (const auto &c : cases)
        expect_cell(render(c.text), c.column, c.line, c.character);
}

TEST(TextPage, SpacesAndUnusedRowsAreTransparent)
{
    const image_t one = render("H H");
    EXPECT_TRUE(transparent(one, 16, 0, 32, 16));
    EXPECT_TRUE(transparent(one, 48, 0, PAGE_WIDTH, PAGE_HEIGHT / 15));

    const image_t page = render(page_text);
    EXPECT_TRUE(transparent(page, 0, 16, PAGE_WIDTH, 32));   // the blank second line
    EXPECT_TRUE(transparent(page, 0, 192, PAGE_WIDTH, PAGE_HEIGHT));

    // Text past the image's 300 cells is not drawn (and nothing is written outside it).
    const image_t full = render(std::string(320, 'M'));
    expect_cell(full, 19, 14, 'M');
}

}   // namespace
