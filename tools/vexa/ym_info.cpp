// The YM fields of `vexa info`.
#include "tools/vexa/ym_info.h"

#include "files/ym.h"
#include "tools/vexa/text.h"

using namespace vexa;

namespace {

struct effect_name_t {
    uint32_t bit;
    const char *name;   // for people
    const char *key;    // in JSON
};
// The text and the JSON both walk this table, so its order is the order shown, and a new effect
// needs a row here to appear in either.
constexpr effect_name_t effect_names[] = {
    {YM_FX_SID, "SID voice", "sid"},
    {YM_FX_DRUM, "digidrums", "digidrum"},
    {YM_FX_SINUS, "Sinus SID", "sinus_sid"},
    {YM_FX_BUZZER, "Sync Buzzer", "sync_buzzer"},
};

// Joins the names of the bits that are set: the SID and drum bits together give "SID voice,
// digidrums".
std::string effects_text(uint32_t effects)
{
    std::string out;
    for (const effect_name_t &e : effect_names)
        if (effects & e.bit) {
            if (!out.empty())
                out += ", ";
            out += e.name;
        }
    return out.empty() ? "none" : out;
}

// The order of the tests matters. Missing drums come first, then the version, whose third
// character is '2' in a YM2 file, and the count last, so a YM2 file is never described by its
// count alone.
std::string drums_text(const ym_info_t &y)
{
    if (y.drums_missing)
        return "left out: YM2 digidrums come from a fixed bank the file does not carry";
    if (y.version[2] == '2')
        return "none started (YM2 digidrums come from a fixed bank the file does not carry)";
    if (y.drums == 0)
        return "none";
    std::string out =
        std::to_string(y.drums) + (y.drums_8bit ? " (8-bit, reduced to the chip's 16 levels)" : " (4-bit)");
    return out;
}

}   // namespace

std::string ym_info_text(const music_t &m)
{
    if (!m.ym)
        return "";
    const ym_info_t &y = *m.ym;
    std::string out = "    ym:       " + std::string(y.version) + (y.packed ? " (LHA archive)" : "") + ", " +
                      std::to_string(y.frames) + " frames at " + std::to_string(y.rate) + " Hz, clock " +
                      std::to_string(y.clock) + " Hz, loop at frame " + std::to_string(y.loop_frame) + "\n";
    // Without a comment there is no line here, while the JSON keeps the member as null.
    if (y.comment)
        out += "    comment:  " + text_for_terminal(y.comment) + "\n";
    out += "    effects:  " + effects_text(y.effects) + "\n";
    out += "    drums:    " + drums_text(y) + "\n";
    return out;
}

std::string ym_info_json(const music_t &m)
{
    if (!m.ym)
        return "";
    const ym_info_t &y = *m.ym;
    // The closing bracket is added in the return below. A size above 1 means a key already follows
    // the opening bracket, so a comma is due; with no effects the result is [].
    std::string effects = "[";
    for (const effect_name_t &e : effect_names)
        if (y.effects & e.bit) {
            if (effects.size() > 1)
                effects += ",";
            effects += json_quote(e.key);
        }
    // Texts go through json_quote, which adds their quotes; numbers and booleans are written bare.
    return ",\"ym\":{\"version\":" + json_quote(y.version) + ",\"packed\":" + (y.packed ? "true" : "false") +
           ",\"frames\":" + std::to_string(y.frames) + ",\"rate\":" + std::to_string(y.rate) +
           ",\"clock\":" + std::to_string(y.clock) + ",\"loop_frame\":" + std::to_string(y.loop_frame) +
           ",\"comment\":" + json_quote(y.comment) + ",\"effects\":" + effects + "]" +
           ",\"drums\":" + std::to_string(y.drums) + ",\"drums_8bit\":" + (y.drums_8bit ? "true" : "false") +
           ",\"drums_missing\":" + (y.drums_missing ? "true" : "false") + "}";
}
