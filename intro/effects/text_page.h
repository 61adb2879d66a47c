// The title page: twelve lines of twenty characters rendered once with an embossed look
// into a 320 x 240 image and drawn as a transparent overlay at twice its size.
#pragma once
#include <cstdint>

constexpr int PAGE_WIDTH = 320;
constexpr int PAGE_HEIGHT = 240;
constexpr int PAGE_COLUMNS = 20;
constexpr int PAGE_LINES = 15;   // room in the image; the page text fills the first 12

// Clears the RGBA image (PAGE_WIDTH x PAGE_HEIGHT) and renders the text into it, twenty
// characters to a line, up to the zero byte or the image's last cell.
void render_text_page(const char *text, uint8_t *image);

void build_text_page();   // creates and fills the texture on the first call
void draw_text_page();
