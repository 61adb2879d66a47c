// Drawing of the oscilloscope picture.
#include "tools/vexa/scope_draw.h"

#include "player/plyr_stems.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Parts from 0 to 1, as cairo takes them.
struct rgb_t {
    double r, g, b;
};

constexpr rgb_t BACKGROUND = {0.035, 0.04, 0.055};
constexpr rgb_t PANEL = {0.075, 0.085, 0.11};
constexpr rgb_t AXIS = {0.17, 0.19, 0.24};
constexpr rgb_t TEXT = {0.92, 0.93, 0.95};
constexpr rgb_t DIM_TEXT = {0.6, 0.63, 0.7};
constexpr rgb_t YM = {1.0, 0.71, 0.28};
constexpr rgb_t DMA = {0.31, 0.82, 1.0};
constexpr rgb_t PAULA = {1.0, 0.44, 0.69};

constexpr const char *FONT = "DejaVu Sans";
constexpr const char *MONO_FONT = "DejaVu Sans Mono";
constexpr double HEADER = 0.13;       // of the height
constexpr double TRACE_FILL = 0.42;   // of a panel's height: the loudest sample's swing each way

struct voice_look_t {
    const char *label;
    rgb_t colour;
};

// The last Paula voice has no case of its own; the default serves it.
voice_look_t look_of(int stem)
{
    switch (stem) {
    case PLYR_STEM_YM_A: return {"YM-2149 A", YM};
    case PLYR_STEM_YM_B: return {"YM-2149 B", YM};
    case PLYR_STEM_YM_C: return {"YM-2149 C", YM};
    case PLYR_STEM_DMA_L: return {"DMA left", DMA};
    case PLYR_STEM_DMA_R: return {"DMA right", DMA};
    case PLYR_STEM_PAULA_0: return {"Paula 0", PAULA};
    case PLYR_STEM_PAULA_1: return {"Paula 1", PAULA};
    case PLYR_STEM_PAULA_2: return {"Paula 2", PAULA};
    default: return {"Paula 3", PAULA};
    }
}

void set_colour(cairo_t *cr, rgb_t c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Leaves the path for the caller to fill or stroke. The arcs run clockwise from the top right
// corner, and cairo joins each to the next with a straight edge. The new sub-path keeps it from
// also drawing a line from an earlier current point to the first arc.
void rounded_box(cairo_t *cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The distance the pen moves, in the font face and size set on `cr` at the time, so callers set
// those first.
double advance(cairo_t *cr, const std::string &t)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.c_str(), &e);
    return e.x_advance;
}

// Text at (x, y) (the baseline), cut short with an ellipsis to fit `max_w`.
void text_at(cairo_t *cr, const std::string &text, double x, double y, double max_w)
{
    std::string t = text;
    bool cut = false;
    // The first pass measures the whole text alone; once something is cut, the ellipsis is
    // measured with it. If not even one character fits, the ellipsis alone is drawn.
    while (!t.empty() && advance(cr, cut ? t + "\u2026" : t) > max_w) {
        // A whole UTF-8 character: its continuation bytes, then its first byte.
        while (!t.empty()) {
            const unsigned char c = static_cast<unsigned char>(t.back());
            t.pop_back();
            if ((c & 0xC0) != 0x80)
                break;
        }
        cut = true;
    }
    if (cut)
        t += "\u2026";
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, t.c_str());
}

// The chip a stem belongs to: 0 the YM-2149, 1 the DMA sound, 2 Paula.
int chip_of(int stem) { return stem <= PLYR_STEM_YM_C ? 0 : stem <= PLYR_STEM_DMA_R ? 1 : 2; }

// The rows of panels: the voices of one chip stand in a column (two columns for four); with
// two chips each chip has a row of its own.
std::vector<std::vector<int>> rows_of(uint32_t stems)
{
    std::vector<std::vector<int>> chips(3);
    for (int k = 0; k < PLYR_STEMS; ++k)
        if (stems >> k & 1)
            chips[size_t(chip_of(k))].push_back(k);
    std::vector<std::vector<int>> rows;
    for (const auto &c : chips)
        if (!c.empty())
            rows.push_back(c);
    // Several chips keep a row each: three YM voices and two DMA voices give a row of three above
    // a row of two. No stems at all gives no rows.
    if (rows.size() != 1)
        return rows;
    const std::vector<int> only = rows[0];
    rows.clear();
    // One chip alone is split up again: three YM voices become three full-width rows, four Paula
    // voices two rows of two.
    const size_t per_row = only.size() == 4 ? 2 : 1;
    for (size_t i = 0; i < only.size(); i += per_row)
        rows.emplace_back(only.begin() + long(i), only.begin() + long(std::min(only.size(), i + per_row)));
    return rows;
}

// Appends to `p.panels`, so the caller empties it first. It also needs the picture's size to be
// set.
void layout(scope_picture_t &p, uint32_t stems, const int *peak)
{
    const std::vector<std::vector<int>> rows = rows_of(stems);
    const double margin = std::round(p.height * 0.018);
    const double top = std::round(p.height * HEADER);
    const int nrows = std::max<int>(1, int(rows.size()));
    // The gaps lie above, between and below the rows, hence one more than there are rows. At
    // height 1080 the margin is 19 and the header 140, so three rows get (1080 - 140 - 76) / 3 =
    // 288 pixels each.
    const double cell_h = (p.height - top - margin * (nrows + 1)) / nrows;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int cols = int(rows[r].size());
        const double cell_w = (p.width - margin * (cols + 1)) / cols;
        for (int c = 0; c < cols; ++c) {
            scope_panel_t panel;
            panel.stem = rows[r][size_t(c)];
            panel.x = margin + c * (cell_w + margin);
            panel.y = top + margin + double(r) * (cell_h + margin);
            panel.w = cell_w;
            panel.h = cell_h;
            // The floor of 256 avoids a division by zero for a silent voice and keeps a nearly
            // silent one from being blown up to full height. Without peaks, every panel uses the
            // floor.
            const int loudest = std::max(peak ? peak[panel.stem] : 0, 256);
            // Pixels per sample unit, fixed for the whole video so that loudness changes stay
            // visible. In a panel 288 high, a peak of 12096 gives 0.42 * 288 / 12096 = 0.01.
            panel.gain = TRACE_FILL * cell_h / loudest;
            p.panels.push_back(panel);
        }
    }
}

// Paints what stays the same from frame to frame, once, so that each frame can start as a copy of
// it. The panels must be laid out before this runs.
void draw_static(scope_picture_t &p)
{
    cairo_t *cr = cairo_create(p.background);
    set_colour(cr, BACKGROUND);
    cairo_paint(cr);
    const double h = p.height;
    const double margin = std::round(h * 0.018);
    cairo_select_font_face(cr, FONT, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.043);
    set_colour(cr, TEXT);
    const double text_w = p.width * 0.72;
    text_at(cr, p.title.empty() ? std::string("(untitled)") : p.title, margin * 1.5, h * 0.058, text_w);
    cairo_select_font_face(cr, FONT, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, h * 0.029);
    set_colour(cr, DIM_TEXT);
    text_at(cr, p.composer, margin * 1.5, h * 0.097, text_w);
    for (const scope_panel_t &panel : p.panels) {
        const voice_look_t look = look_of(panel.stem);
        rounded_box(cr, panel.x, panel.y, panel.w, panel.h, h * 0.012);
        set_colour(cr, PANEL);
        cairo_fill(cr);
        set_colour(cr, AXIS);
        cairo_set_line_width(cr, 1.0);
        // The half pixel centres the line, one pixel wide, on a pixel row; on a whole coordinate
        // it would smear over two rows.
        const double mid = std::round(panel.y + panel.h / 2) + 0.5;
        cairo_move_to(cr, panel.x + margin, mid);
        cairo_line_to(cr, panel.x + panel.w - margin, mid);
        cairo_stroke(cr);
        cairo_set_font_size(cr, h * 0.024);
        set_colour(cr, look.colour, 0.85);
        text_at(cr, look.label, panel.x + margin, panel.y + margin + h * 0.022, panel.w - 2 * margin);
    }
    cairo_destroy(cr);
    cairo_surface_flush(p.background);
}

// "m:ss", seconds rounded down.
std::string mss(double seconds)
{
    // Negative times count as 0. Minutes are not carried into hours: 3661 seconds reads "61:01".
    const long s = long(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

void draw_time(scope_picture_t &p, double time_s)
{
    cairo_t *cr = p.cr;
    const double h = p.height, w = p.width;
    const double margin = std::round(h * 0.018);
    const std::string text = mss(time_s) + " / " + mss(p.length_s);
    cairo_select_font_face(cr, MONO_FONT, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, h * 0.034);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    set_colour(cr, TEXT);
    // Set against the right margin by its measured advance. With a monospaced font the text stays
    // put while its digits change, and moves only when their number grows.
    cairo_move_to(cr, w - margin * 1.5 - e.x_advance, h * 0.058);
    cairo_show_text(cr, text.c_str());
    // The bar: the whole dim, the time played bright.
    const double bar_y = h * HEADER - std::round(h * 0.012), bar_h = std::max(2.0, std::round(h * 0.006));
    const double bar_w = w - 3 * margin;
    // A track without a length shows an empty bar instead of dividing by zero, and times outside
    // the track stop at the bar's ends.
    const double played = p.length_s > 0 ? std::clamp(time_s / p.length_s, 0.0, 1.0) : 0.0;
    set_colour(cr, AXIS);
    cairo_rectangle(cr, margin * 1.5, bar_y, bar_w, bar_h);
    cairo_fill(cr);
    set_colour(cr, TEXT, 0.8);
    cairo_rectangle(cr, margin * 1.5, bar_y, bar_w * played, bar_h);
    cairo_fill(cr);
}

// Reads `len` samples from `x`, which the caller has already moved to the trigger point.
void draw_trace(cairo_t *cr, const scope_panel_t &panel, const int16_t *x, int len, double line)
{
    const double margin = std::round(panel.h * 0.04);
    const double left = panel.x + margin, width = panel.w - 2 * margin;
    // Half the line's width would be enough to stay inside the panel; taking all of it leaves a
    // little room at the edge.
    const double mid = panel.y + panel.h / 2, limit = panel.h / 2 - line;
    // A point per sample, or per pixel column when there are more samples than columns.
    const int points = std::min(len, int(width));
    for (int i = 0; i < points; ++i) {
        // Picks evenly spaced samples, widened to 64 bits for the product. With 1440 samples on
        // 900 columns, points 1, 2 and 899 take samples 1, 3 and 1438. When every sample has its
        // point, j equals i.
        const int j = int(int64_t(i) * len / points);
        const double dy = std::clamp(x[j] * panel.gain, -limit, limit);
        // Dividing by points - 1 puts the first and last points exactly on the two ends, which
        // takes at least two points. Cairo's y grows downwards, so a positive sample is subtracted
        // to go up.
        const double px = left + width * i / (points - 1), py = mid - dy;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    set_colour(cr, look_of(panel.stem).colour);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

}   // namespace

// The order matters: the layout sets the panels that the background draws, and both surfaces are
// checked before anything is drawn on them.
bool scope_picture_open(scope_picture_t &p, int width, int height, uint32_t stems, const int *peak)
{
    p.width = width;
    p.height = height;
    p.panels.clear();
    layout(p, stems, peak);
    p.background = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    p.frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // The pixels are handed on as one block of width * height * 4 bytes, so rows with padding at
    // their ends would shift the picture; such a surface is refused.
    if (cairo_surface_status(p.background) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(p.frame) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(p.frame) != width * 4) {
        scope_picture_close(p);
        return false;
    }
    draw_static(p);
    p.cr = cairo_create(p.frame);
    // The default mitred joins would put long spikes on the sharp turns of a trace.
    cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_BEVEL);
    // The traces antialiased the faster way: four times faster than the default, and alike
    // to the eye at these sizes; the text keeps the default.
    cairo_set_antialias(p.cr, CAIRO_ANTIALIAS_FAST);
    return cairo_status(p.cr) == CAIRO_STATUS_SUCCESS;
}

// Works on a picture that is only partly open, as when a surface could not be made, and may be
// called again since the pointers are cleared.
void scope_picture_close(scope_picture_t &p)
{
    if (p.cr)
        cairo_destroy(p.cr);
    if (p.frame)
        cairo_surface_destroy(p.frame);
    if (p.background)
        cairo_surface_destroy(p.background);
    p.cr = nullptr;
    p.frame = p.background = nullptr;
}

void scope_picture_draw(scope_picture_t &p, const int16_t *const *traces, int len, double time_s)
{
    cairo_t *cr = p.cr;
    // The SOURCE operator replaces the previous frame's pixels outright with the background, which
    // erases the old traces and time. OVER is then put back so that antialiased edges and the
    // translucent bar blend with what lies under them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, p.background, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw_time(p, time_s);
    // In proportion to the height, but never thinner than 1.5: 2.7 pixels at 1080, and 1.5 at 600
    // and below.
    const double line = std::max(1.5, p.height / 400.0);
    for (size_t i = 0; i < p.panels.size(); ++i)
        draw_trace(cr, p.panels[i], traces[i], len, line);
    // Completes any pending drawing before the pixels are read directly through
    // scope_picture_pixels.
    cairo_surface_flush(p.frame);
}

// Call it only once the picture is closed: cairo's reset requires that no cairo objects are still
// in use. Cairo goes first because its font caches hold fontconfig objects, which must be let go
// before fontconfig shuts down.
void scope_fonts_release()
{
    cairo_debug_reset_static_data();
    FcFini();
}

// The memory belongs to the frame surface: it is valid until the picture is closed, and the next
// draw overwrites it. Each pixel is a 32-bit word in the machine's byte order, alpha in the top
// byte, so on a little-endian machine the bytes run blue, green, red, alpha.
const uint8_t *scope_picture_pixels(scope_picture_t &p) { return cairo_image_surface_get_data(p.frame); }
