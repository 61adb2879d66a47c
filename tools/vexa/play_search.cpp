// Folding for search: Latin-1 and Latin Extended-A letters to their base letters, the
// characters European tune names use; a query typed without accents finds "Lötzsch".
#include "tools/vexa/play_search.h"

#include "tools/vexa/text.h"

#include <cstdint>

namespace {

// U+00C0 to U+017F by base letter; '*' marks the few that fold to two letters.
constexpr const char latin_base[] = "aaaaaa*ceeeeiiii"    // C0
                                    "dnooooo*ouuuuy**"    // D0 (x D7 is folded below)
                                    "aaaaaa*ceeeeiiii"    // E0
                                    "dnooooo*ouuuuy*y"    // F0
                                    "aaaaaaccccccccdd"    // 0100
                                    "ddeeeeeeeeeegggg"    // 0110
                                    "gggghhhhiiiiiiii"    // 0120
                                    "ii**jjkkklllllll"    // 0130
                                    "lllnnnnnnnnnoooo"    // 0140
                                    "oo**rrrrrrssssss"    // 0150
                                    "ssttttttuuuuuuuu"    // 0160
                                    "uuuuwwyyyzzzzzzs";   // 0170

struct two_letters_t {
    uint32_t cp;
    const char *text;
};
constexpr two_letters_t two_letters[] = {
    {0xC6, "ae"}, {0xE6, "ae"},  {0xD7, "x"},   {0xF7, "/"},   {0xDE, "th"},  {0xFE, "th"},
    {0xDF, "ss"}, {0x132, "ij"}, {0x133, "ij"}, {0x152, "oe"}, {0x153, "oe"},
};

// The code point at s[i] and its length; a stray byte stands for itself.
uint32_t next_point(const std::string &s, size_t &i)
{
    const auto b = uint8_t(s[i]);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return b;
    }
    uint32_t cp = n == 1 ? b : n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
    for (size_t k = 1; k < n; ++k)
        cp = cp << 6 | (uint8_t(s[i + k]) & 0x3Fu);
    i += n;
    return cp;
}

void fold_point(std::string &out, uint32_t cp)
{
    if (cp >= 'A' && cp <= 'Z') {
        out += char(cp - 'A' + 'a');
        return;
    }
    if (cp >= 0x300 && cp <= 0x36F)
        return;   // a combining accent
    if (cp < 0xC0 || cp > 0x17F) {
        text_append_utf8(out, cp);
        return;
    }
    const char base = latin_base[cp - 0xC0];
    if (base != '*') {
        out += base;
        return;
    }
    for (const two_letters_t &t : two_letters)
        if (t.cp == cp) {
            out += t.text;
            return;
        }
    text_append_utf8(out, cp);
}

}   // namespace

std::string search_fold(const std::string &utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        fold_point(out, next_point(utf8, i));
    return out;
}

std::vector<std::string> search_words(const std::string &query)
{
    std::vector<std::string> words;
    const std::string folded = search_fold(query);
    size_t i = 0;
    while (i < folded.size()) {
        size_t j = folded.find(' ', i);
        if (j == std::string::npos)
            j = folded.size();
        if (j > i)
            words.push_back(folded.substr(i, j - i));
        i = j + 1;
    }
    return words;
}

bool search_match(const std::string &key, const std::vector<std::string> &words)
{
    for (const std::string &w : words)
        if (key.find(w) == std::string::npos)
            return false;
    return true;
}

std::string search_key(const std::vector<std::string> &fields)
{
    std::string key;
    for (const std::string &f : fields)
        key += search_fold(f) + "\n";
    return key;
}
