// The wavy scroll text with its reflection: a one-line message moving left two pixels per
// frame, rippled by two sine waves and rendered on the processor into a 320 x 240 image.
#pragma once
#include <cstdint>

constexpr int SCROLL_ROWS = 16;
constexpr int SCROLL_LINE_WIDTH = 416;   // the line buffer; glyphs enter at columns 400 to 415
constexpr int SCROLL_FEED_COLUMN = 400;
constexpr int STRIP_WIDTH = 320;   // the visible part: line buffer columns 16 to 335
constexpr int STRIP_FIRST_COLUMN = 16;
constexpr int SCROLLER_WIDTH = 320;
constexpr int SCROLLER_HEIGHT = 240;
constexpr int SCROLL_PAUSE_FRAMES = 256;   // set by a 0xFF byte, counted down in the same step
constexpr uint8_t SCROLL_PAUSE_CODE = 0xFF;

// The scroller's state; the intro's own is process-wide and all zero at start.
struct scroller_t {
    uint8_t line[SCROLL_ROWS][SCROLL_LINE_WIDTH];   // 0 or 0xFF per pixel
    uint8_t strip[SCROLL_ROWS][STRIP_WIDTH];
    uint8_t image[SCROLLER_HEIGHT * SCROLLER_WIDTH * 4];   // RGBA, row after row
    int32_t step;                                          // pixels scrolled since the last feed: 0 to 16, even
    int32_t pause;                                         // frames left to hold still
    int32_t text_position;                                 // index of the next message byte
    uint8_t phase_a, phase_b;
    const char *message;   // null: the intro's own scroll message
    int32_t message_length;
};

// A zeroed record reading the given message (null: the intro's own).
void scroller_reset(scroller_t &state, const char *message);
void scroller_clear_image(scroller_t &state);

// Shifts the line buffer two pixels (unless paused), feeds the next glyph or pause every
// 16 pixels, and refreshes the strip.
void scroller_step(scroller_t &state);

// Draws the strip into the image (front and reflection) and advances the wave phases.
void scroller_render(scroller_t &state);

// The same two steps on the intro's own scroller.
void scroll_step();
void render_scroller();

// Colour band entry c (0 to 31) as R, G, B.
void band_colour(int c, uint8_t rgb[3]);

// Once per frame: creates the texture on the first call, from then on scrolls, renders,
// uploads and draws the image stretched to 640 x 480 with its top at screen row y.
void draw_scroller(int y);
