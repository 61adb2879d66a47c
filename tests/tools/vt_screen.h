// A small model of a terminal for the tests that drive `vexa play` through a pseudo-terminal:
// it takes the program's output byte by byte, keeps the cells of a screen of a given size,
// and counts what a layout must never do: write past the last column (which wraps) or move
// below the last row (which scrolls). Understands what the player writes: CSI H, K, J and m,
// the second screen (kept apart from the first, as a terminal does) and cursor modes, CR and LF.
#pragma once
#include <string>
#include <vector>

namespace vx {

struct vt_screen {
    int columns, rows;
    std::vector<std::vector<std::string>> cells;   // one UTF-8 character per cell
    int x = 0, y = 0;
    int overflows = 0, scrolls = 0;
    bool second_screen = false, cursor_hidden = false;
    std::string pending;   // an unfinished escape sequence or character
    std::vector<std::vector<std::string>> first;   // the first screen while the second is shown
    int first_x = 0, first_y = 0;

    vt_screen(int c, int r) : columns(c), rows(r) { clear(0); }

    void resize(int c, int r)
    {
        columns = c, rows = r;
        x = y = 0;
        clear(0);
    }

    // The screen's text, a line per row, trailing spaces dropped.
    std::string text() const
    {
        std::string out;
        for (const auto &row : cells) {
            std::string line;
            for (const std::string &c : row)
                line += c;
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out += line + "\n";
        }
        return out;
    }

    void feed(const std::string &bytes)
    {
        for (char ch : bytes)
            take(ch);
    }

private:
    void clear(int from_row)
    {
        cells.resize(size_t(rows));
        for (int r = from_row; r < rows; ++r)
            cells[size_t(r)].assign(size_t(columns), " ");
    }

    void take(char ch)
    {
        pending += ch;
        if (pending[0] == '\033') {
            if (pending.size() >= 2 && pending[1] != '[') {
                pending.clear();   // a sequence the player does not write
                return;
            }
            if (pending.size() > 2 && ch >= 0x40 && ch <= 0x7E) {
                csi(pending.substr(2, pending.size() - 3), ch);
                pending.clear();
            }
            return;
        }
        const auto lead = static_cast<unsigned char>(pending[0]);
        const size_t need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        if (pending.size() < need)
            return;
        const std::string c = pending;
        pending.clear();
        if (c == "\r") {
            x = 0;
        } else if (c == "\n") {
            if (++y >= rows) {
                ++scrolls;
                y = rows - 1;
            }
        } else if (static_cast<unsigned char>(c[0]) >= 0x20) {
            if (x >= columns) {
                ++overflows;
                return;
            }
            cells[size_t(y)][size_t(x++)] = c;
        }
    }

    void csi(const std::string &params, char final)
    {
        if (params == "?1049") {
            if (final == 'h' && !second_screen) {
                first = cells, first_x = x, first_y = y;
                clear(0);
                second_screen = true;
            } else if (final == 'l' && second_screen) {
                cells = first, x = first_x, y = first_y;
                second_screen = false;
            }
            return;
        }
        if (params == "?25") {
            cursor_hidden = final == 'l';
            return;
        }
        if (final == 'H') {
            int r = 1, c = 1;
            if (!params.empty())
                std::sscanf(params.c_str(), "%d;%d", &r, &c);
            y = std::min(std::max(r, 1), rows) - 1, x = std::min(std::max(c, 1), columns) - 1;
        } else if (final == 'K') {
            for (int c = std::min(x, columns); c < columns; ++c)
                cells[size_t(y)][size_t(c)] = " ";
        } else if (final == 'J' && params == "2") {
            clear(0);
        } else if (final == 'J') {
            for (int c = std::min(x, columns); c < columns; ++c)
                cells[size_t(y)][size_t(c)] = " ";
            clear(y + 1);
        }
    }
};

}   // namespace vx
