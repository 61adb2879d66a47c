// The oscilloscope picture (vexa scope), drawn with Cairo: a header with the title, the
// composer, the time and a time bar, and below it one panel per voice the track uses, each
// with its trace in its chip's colour (YM-2149 amber, STE DMA sound cyan, Paula pink).
// Panels stand in one column for up to three voices, else in two. The static parts are
// drawn once; a frame copies them and draws the traces, the time and the bar.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

struct scope_panel_t {
    int stem;            // PLYR_STEM_
    double x, y, w, h;   // the panel's box
    double gain;         // trace height per sample unit
};

struct scope_picture_t {
    int width = 0, height = 0;
    std::vector<scope_panel_t> panels;
    std::string title, composer;
    double length_s = 0;   // the time bar's whole
    cairo_surface_t *background = nullptr;
    cairo_surface_t *frame = nullptr;
    cairo_t *cr = nullptr;
};

// Lays out and draws the static parts for the voices in `stems` (bit k: stem k), each scaled
// so that its loudest sample `peak[k]` fills most of its panel. False when Cairo fails.
bool scope_picture_open(scope_picture_t &p, int width, int height, uint32_t stems, const int *peak);
void scope_picture_close(scope_picture_t &p);
// Draws a frame: traces[i] holds `len` samples of panels[i]'s voice; `time_s` the time shown.
void scope_picture_draw(scope_picture_t &p, const int16_t *const *traces, int len, double time_s);
// Releases what Cairo and fontconfig keep for the process's whole life (their font caches),
// once no picture is left: the process then ends with nothing of theirs held.
void scope_fonts_release();
// The frame's pixels: `height` rows of `width` 32-bit pixels (B, G, R, A bytes), no padding.
const uint8_t *scope_picture_pixels(scope_picture_t &p);
