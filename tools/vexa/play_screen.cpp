// Layout of the player's screen. Rows are given out top-down: heading and track first, the
// message and bottom lines always, the voices' panel when the list keeps a few rows, the list
// the rest. Widths are counted in terminal columns, never bytes.
#include "tools/vexa/play_screen.h"

#include "tools/vexa/play_scope.h"

#include <algorithm>

namespace {

// Builds the player's screen as a list of strings, one per terminal row. screen_lines shares out
// the rows, then add_voices and either add_keys or add_list append their parts in order from top
// to bottom. They cut and pad with screen_fit and screen_pad, which measure through escape_length
// and point_width, so colour codes and wide characters do not upset the columns. The view is also
// written to: add_list corrects its choice and scroll position.
constexpr const char *SGR_RESET = "\033[0m";
constexpr const char *SGR_REVERSE = "\033[7m";
constexpr const char *SGR_DIM = "\033[2m";
constexpr int LENGTH_COLUMNS = 6;

// The code point at s[i] (advancing i) and its columns.
int point_width(const std::string &s, size_t &i)
{
    const auto b = uint8_t(s[i]);
    const size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    uint32_t cp = n == 1 ? b : n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
    // A sequence cut off by the end of the text is decoded from the bytes there are. `i` may then
    // end up past the end, so callers loop on i < size.
    for (size_t k = 1; k < n && i + k < s.size(); ++k)
        cp = cp << 6 | (uint8_t(s[i + k]) & 0x3Fu);
    i += n;
    if ((cp >= 0x300 && cp <= 0x36F) || cp == 0x200B)
        return 0;
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x1F300;
    return wide ? 2 : 1;
}

// Length of the escape sequence at s[i] (CSI ... final byte), 0 when there is none.
size_t escape_length(const std::string &s, size_t i)
{
    if (s[i] != '\033' || i + 1 >= s.size() || s[i + 1] != '[')
        return 0;
    size_t j = i + 2;
    while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E))
        ++j;
    // "\033[7m" gives 4. A sequence without a final byte takes the rest of the text, so none of it
    // counts as columns.
    return j < s.size() ? j + 1 - i : s.size() - i;
}

std::string list_line(const screen_view_t &v, size_t i)
{
    const screen_row_t r = v.row(i);
    const int w = v.columns;
    // Taken off are the 2 columns of the marker, the length field and 3 gaps. At 80 columns 69
    // remain: 27 for the name, 24 for the title and 18 for the composer, which also gets what
    // rounding leaves.
    const int rest = std::max(0, w - 2 - LENGTH_COLUMNS - 3);
    const int name_w = rest * 40 / 100, title_w = rest * 35 / 100, composer_w = rest - name_w - title_w;
    std::string line = i == v.playing ? "> " : "  ";
    line += screen_pad(r.name, name_w) + " ";
    if (r.bad) {
        line += screen_pad(r.title, title_w + 1 + composer_w);
    } else {
        line += screen_pad(r.title, title_w) + " " + screen_pad(r.composer, composer_w);
    }
    // Aligns the length to the right: "3:05" takes 4 columns, so 1 + 2 spaces go before it.
    line.append(size_t(1 + std::max(0, LENGTH_COLUMNS - screen_width(r.length))), ' ');
    line += r.length;
    line = screen_fit(line, w);
    // Padding comes before the reset so that the reversed bar spans the full width.
    if (i == v.selected)
        return SGR_REVERSE + screen_pad(line, w) + SGR_RESET;
    return r.bad ? SGR_DIM + line + SGR_RESET : line;
}

void add_list(screen_view_t &v, std::vector<std::string> &out, size_t rows)
{
    if (v.count == 0) {
        out.push_back(rows ? "  (no entry matches)" : "");
        for (size_t k = 1; k < rows; ++k)
            out.push_back("");
        return;
    }
    // The list may have shrunk since the choice was made, so the choice is pulled back to the last
    // entry.
    v.selected = std::min(v.selected, v.count - 1);
    if (v.selected < v.top)
        v.top = v.selected;
    // Scrolls just far enough: with 10 rows and top 0, choosing entry 12 sets top to 3 and shows
    // entries 3 to 12.
    if (rows && v.selected >= v.top + rows)
        v.top = v.selected + 1 - rows;
    // Leaves no empty rows below the last entry while there are entries above to fill them.
    v.top = std::min(v.top, v.count > rows ? v.count - rows : 0);
    for (size_t k = 0; k < rows; ++k)
        out.push_back(v.top + k < v.count ? list_line(v, v.top + k) : "");
}

void add_keys(const screen_view_t &v, std::vector<std::string> &out, size_t rows)
{
    int widest = 0;
    for (const std::string &k : v.keys)
        widest = std::max(widest, screen_width(k));
    const size_t columns = v.keys.size() > rows && v.columns >= 2 * widest + 2 ? 2 : 1;
    // Rounded up, so the first column takes the odd line: 19 lines split into 10 and 9.
    const size_t per = (v.keys.size() + columns - 1) / columns;
    for (size_t k = 0; k < rows; ++k) {
        std::string line = k < v.keys.size() && k < per ? v.keys[k] : "";
        if (columns == 2 && k + per < v.keys.size())
            line = screen_pad(line, widest + 2) + v.keys[k + per];
        if (k + 1 == rows && per > rows)
            line = "  ...";   // the rest needs a taller terminal
        out.push_back(screen_fit(line, v.columns));
    }
}

std::string meter(const screen_voice_t &voice, int width)
{
    std::string m = voice.name + " ";
    const int cells = std::max(0, width - screen_width(m));
    if (!voice.heard)
        return screen_pad(m + "muted", width);
    // Level 15 fills the bar; level 8 over 10 cells lights 80 / 15 = 5.
    const int on = voice.level * cells / 15;
    for (int c = 0; c < cells; ++c)
        m += c < on ? "\xE2\x96\x88" : "\xC2\xB7";   // a full block, a middle dot
    return m;
}

// The voices side by side: scope rows (when `scope_rows`), then a meter line.
void add_voices(const screen_view_t &v, std::vector<std::string> &out, int scope_rows)
{
    const int n = int(v.voices.size());
    // The blank line fills the row screen_lines has set aside for the meters.
    if (n == 0) {
        out.push_back("");
        return;
    }
    // One column separates neighbours: 4 voices in 80 columns get 77 / 4 = 19 each.
    const int cw = std::max(1, (v.columns - (n - 1)) / n);
    std::vector<std::vector<std::string>> pictures;
    for (const screen_voice_t &voice : v.voices) {
        // A voice without a picture still gets scope_rows empty strings, because the loop below
        // indexes every voice by row; padding them keeps the others in place.
        if (voice.wave.empty() || !voice.heard)
            pictures.push_back(std::vector<std::string>(size_t(scope_rows), std::string()));
        else
            pictures.push_back(scope_braille(voice.wave.data(), voice.wave.size(), cw, scope_rows, voice.scale));
    }
    for (int r = 0; r < scope_rows; ++r) {
        std::string line;
        for (int k = 0; k < n; ++k)
            line.append(k ? " " : "").append(screen_pad(pictures[size_t(k)][size_t(r)], cw));
        out.push_back(screen_fit(line, v.columns));
    }
    std::string line;
    for (int k = 0; k < n; ++k)
        line.append(k ? " " : "").append(meter(v.voices[size_t(k)], cw));
    out.push_back(screen_fit(line, v.columns));
}

}   // namespace

int screen_width(const std::string &s)
{
    int w = 0;
    for (size_t i = 0; i < s.size();) {
        if (const size_t e = escape_length(s, i)) {
            i += e;
            continue;
        }
        w += point_width(s, i);
    }
    return w;
}

std::string screen_fit(const std::string &s, int width)
{
    if (screen_width(s) <= width)
        return s;
    // Under 8 columns the dots would take too much of the text, so it is cut without them.
    const int keep = width >= 8 ? width - 3 : width;
    std::string out;
    bool escapes = false;
    int w = 0;
    for (size_t i = 0; i < s.size();) {
        if (const size_t e = escape_length(s, i)) {
            out.append(s, i, e);
            escapes = true;
            i += e;
            continue;
        }
        size_t j = i;
        const int cw = point_width(s, j);
        // An accent of width 0 still passes when the text is full, so it stays with its letter. A
        // wide character that would overshoot is dropped whole, which can leave the text a column
        // short.
        if (w + cw > keep)
            break;
        out.append(s, i, j - i);
        w += cw;
        i = j;
    }
    if (keep < width)
        out += "...";
    // The cut may have removed the sequence that ends a colour, so a reset is added.
    return escapes ? out + SGR_RESET : out;
}

std::string screen_pad(const std::string &s, int width)
{
    std::string out = screen_fit(s, width);
    const int w = screen_width(out);
    return w < width ? out + std::string(size_t(width - w), ' ') : out;
}

std::vector<std::string> screen_lines(screen_view_t &v, size_t &list_rows)
{
    std::vector<std::string> out;
    const int h = v.rows;
    const bool heading = h >= 6;
    const int fixed = (heading ? 1 : 0) + 2 + 2;   // heading, track, message and bottom
    int rest = h - fixed;
    int panel = 0, scope_rows = 0;
    if (rest >= 4) {
        panel = 1;   // a line of meters
        if (v.scopes && !v.voices.empty() && rest >= 12 && !v.keys_shown) {
            // With 24 rows and a heading, rest is 19: (19 - 6) / 3 = 4 scope rows and the meter
            // line leave 14 for the list.
            scope_rows = std::clamp((rest - 6) / 3, 2, 8);
            panel += scope_rows;
        }
    }
    rest = std::max(0, rest - panel);
    if (heading)
        out.push_back(screen_fit(SGR_REVERSE + screen_pad(v.heading, v.columns), v.columns));
    out.push_back(screen_fit(v.now, v.columns));
    out.push_back(screen_fit(v.detail, v.columns));
    if (panel)
        add_voices(v, out, scope_rows);
    list_rows = size_t(rest);
    if (v.keys_shown)
        add_keys(v, out, list_rows);
    else
        add_list(v, out, list_rows);
    out.push_back(screen_fit(v.message, v.columns));
    out.push_back(screen_fit(v.bottom, v.columns));
    while (int(out.size()) > std::max(h, 1))
        out.erase(out.begin());   // a terminal of one or two rows: the last lines
    return out;
}
