// Decoding file texts into code points and writing them out for a terminal or for JSON.
#include "tools/vexa/text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Length of the UTF-8 sequence at s (at most `left` bytes), or 0 when it is not valid
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF).
size_t utf8_sequence(const uint8_t *s, size_t left, uint32_t &cp)
{
    uint8_t b = s[0];
    size_t n;
    // The smallest code point that needs this many bytes. The last test uses it to refuse overlong
    // forms: C0 AF decodes to 0x2F, which is below 0x80.
    uint32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, cp = b & 0x1Fu, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, cp = b & 0x0Fu, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, cp = b & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    // Tested first so that the loop never reads beyond the `left` bytes.
    if (n > left)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = cp << 6 | (s[i] & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Decodes as UTF-8 until a sequence fails, then starts over with the whole text as Latin-1, so one
// text never mixes the two readings. "caf" and a final byte E9 fails at that byte and gives four
// code points, the last 0xE9.
std::vector<uint32_t> code_points(const char *text)
{
    const uint8_t *s = reinterpret_cast<const uint8_t *>(text);
    size_t len = std::strlen(text);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < len;) {
        uint32_t cp;
        size_t n = utf8_sequence(s + i, len - i, cp);
        if (!n) {
            out.clear();
            for (size_t j = 0; j < len; ++j)
                out.push_back(s[j]);   // Latin-1: the byte is the code point
            return out;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The second range is DEL and the C1 controls, where bytes 0x80 to 0x9F of a Latin-1 text land.
bool is_control(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}   // namespace

std::string text_for_terminal(const char *text)
{
    std::string out;
    if (!text)
        return out;
    for (uint32_t cp : code_points(text))
        text_append_utf8(out, is_control(cp) ? uint32_t('?') : cp);
    return out;
}

std::string json_quote(const char *text)
{
    if (!text)
        return "null";
    std::string out = "\"";
    for (uint32_t cp : code_points(text)) {
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += char(cp);
        } else if (is_control(cp)) {
            // Holds six characters and the terminator: a control is below 0xA0, so four hex digits
            // are enough.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(cp));
            out += esc;
        } else {
            text_append_utf8(out, cp);
        }
    }
    return out + "\"";
}

// Does no range check, so `cp` must be a valid code point. 0xE9 takes the second branch and
// becomes C3 A9.
void text_append_utf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
