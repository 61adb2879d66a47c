// YM6 dumps: the passes recorded by the library, the header (frames, attributes "interleaved",
// no digidrums, clock, rate, loop frame), the three texts, the 16 register planes and "End!".
#include "tools/vexa/ym_write.h"

#include "chips/ym2149.h"
#include "player/plyr_ym_dump.h"
#include "tools/vexa/output_file.h"
#include "tools/vexa/song_length.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace vexa;

namespace {

constexpr uint32_t NO_R13 = 0xFF;       // R13 of a frame that did not write it
constexpr uint32_t INTERLEAVED = 1;     // the song attributes
constexpr uint32_t RATE_MAX = 0xFFFF;   // the header's rate field
constexpr uint32_t DUMP_REGS = 16;

// What to record: the number of frames in the file and the frame, counted from 0, where a player
// starts again.
struct dump_plan_t {
    uint32_t passes = 0;
    uint32_t loop = 0;
};

// Passes of `ms` at `hz`, rounded up: the inverse of the library's passes-to-ms, which rounds
// down.
uint32_t passes_of(uint64_t ms, uint32_t hz) { return uint32_t((ms * hz + 999) / 1000); }

// A given length is used as it stands and leaves the loop at frame 0. Otherwise the song-end
// search gives both, and its failure ends the dump with its reason.
bool plan(session_t &s, uint32_t length_ms, dump_plan_t &p, std::string &reason)
{
    const uint32_t hz = s.plyr->cur_music->replay_hz;
    if (length_ms) {
        p.passes = passes_of(length_ms, hz);
        return true;
    }
    song_length_t l;
    if (!song_length_find(s, false, l, reason))
        return false;
    // Other sources give a length but no point to return to, so the loop stays at frame 0.
    const bool looping = std::strcmp(l.source, "loop") == 0 || std::strcmp(l.source, "repeat") == 0;
    // Rounding up undoes the loss of the rounded-down time: one pass at 60 Hz is told as 16 ms,
    // and (960 + 999) / 1000 gives 1 again, where plain division would give 0.
    p.passes = passes_of(l.ms, hz);
    // The loop must name a frame that exists, so it is held to the last one. The test for 0 passes
    // keeps the unsigned `passes - 1` from wrapping round.
    p.loop = looping ? std::min(passes_of(l.found.loop_start_ms, hz), p.passes ? p.passes - 1 : 0) : 0;
    return true;
}

// Writes the low `bytes` bytes of `v`, highest first: 50 in 2 bytes is 00 32. Higher bits are
// dropped without notice, so the caller must check the range.
void put_be(std::vector<uint8_t> &out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The terminator is not written, as the file's marks need; put_text adds one for the header's
// texts.
void put_bytes(std::vector<uint8_t> &out, const char *bytes)
{
    for (; *bytes; ++bytes)
        out.push_back(uint8_t(*bytes));
}

void put_text(std::vector<uint8_t> &out, const std::string &text)
{
    put_bytes(out, text.c_str());
    out.push_back(0);
}

std::string base_name(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<uint8_t> header(const plyr_t *p, const std::string &input, const dump_plan_t &plan)
{
    const music_t &m = *p->cur_music;
    std::vector<uint8_t> out;
    put_bytes(out, "YM6!LeOnArD!");
    put_be(out, plan.passes, 4);
    put_be(out, INTERLEAVED, 4);
    put_be(out, 0, 2);             // digidrums
    put_be(out, ym_clock(0), 4);   // the clock the track plays on
    put_be(out, m.replay_hz, 2);
    put_be(out, plan.loop, 4);
    put_be(out, 0, 2);   // additional data
    put_text(out, m.name ? m.name : "");
    // An empty composer counts as none and the author takes its place. With neither, an empty text
    // is still written, because a reader finds the three texts by their zero bytes.
    put_text(out, m.composer && *m.composer ? m.composer : m.author ? m.author : "");
    put_text(out, "dumped from " + (input == "-" ? std::string("standard input") : base_name(input)) + " by vexa");
    return out;
}

// The passes as planes: all values of R0, then of R1, ... R14 and R15 (no effects) stay 0.
struct dump_losses_t {
    uint32_t overwritten = 0;   // passes whose writes a frame cannot hold
    uint32_t dma = 0;           // passes with the STE's DMA sound playing
};

// Value `f` of register `r` goes to r * passes + f: with 100 passes, R7 of frame 3 is byte 703.
// Once the dump has started, every way out must call plyr_ym_dump_stop.
bool record(session_t &s, int track, const dump_plan_t &plan, std::vector<uint8_t> &planes, dump_losses_t &lost,
            std::string &reason)
{
    planes.assign(size_t(plan.passes) * DUMP_REGS, 0);
    if (plyr_ym_dump_start(s.plyr, track) < 0) {
        reason = "the track cannot start";
        return false;
    }
    lost = {};
    for (uint32_t f = 0; f < plan.passes; ++f) {
        plyr_ym_pass_t pass;
        if (plyr_ym_dump_pass(s.plyr, &pass) < 0) {
            plyr_ym_dump_stop(s.plyr);
            reason = "the track failed at pass " + std::to_string(f + 1);
            return false;
        }
        for (int r = 0; r < 13; ++r)
            planes[size_t(r) * plan.passes + f] = pass.reg[r];
        // A write to R13 restarts the chip's envelope even when the value is the same, so a frame
        // without a write must be marked. 0xFF cannot be mistaken for a shape, which has four
        // bits.
        planes[size_t(13) * plan.passes + f] = uint8_t(pass.r13_written ? pass.reg[13] : NO_R13);
        lost.overwritten += pass.overwritten;
        lost.dma += pass.dma_sound;
    }
    plyr_ym_dump_stop(s.plyr);
    return true;
}

}   // namespace

bool ym_dump_name(const std::string &path)
{
    if (path.size() < 3)
        return false;
    std::string ext = path.substr(path.size() - 3);
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // above 0x7F can be in a plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ym";
}

// Plans, records and builds the whole file in memory before the output is opened, so a track that
// fails never touches `path`. `frames` stays 0 unless the commit succeeds.
bool ym_dump_write(session_t &s, const std::string &input, const std::string &path, uint32_t length_ms,
                   std::string &warning, std::string &reason, uint32_t &frames)
{
    frames = 0;
    const music_t &m = *s.plyr->cur_music;
    if (!(m.hwflags & VEXA_HW_YM)) {
        reason = "a YM dump holds YM-2149 music only (this track plays on " +
                 std::string(m.hwflags & VEXA_HW_PAULA ? "Paula" : "the STE's DMA sound") + ")";
        return false;
    }
    // The rate field has two bytes: 65536 would be written as 0.
    if (m.replay_hz > RATE_MAX) {
        reason = "a " + std::to_string(m.replay_hz) + " Hz replay is faster than a YM file can say";
        return false;
    }
    // Taken before plan, which may hand the session to the length search; record then starts this
    // track by number.
    const int track = s.plyr->cur_track;
    dump_plan_t p;
    if (!plan(s, length_ms, p, reason))
        return false;
    // Reached when the search succeeds with a length of 0 ms.
    if (p.passes == 0) {
        reason = "the track has no length; give one with --length";
        return false;
    }
    std::vector<uint8_t> planes;
    dump_losses_t lost;
    if (!record(s, track, p, planes, lost, reason))
        return false;
    // The header, the planes and the 4-byte end mark follow each other without gaps.
    std::vector<uint8_t> out = header(s.plyr, input, p);
    out.reserve(out.size() + planes.size() + 4);
    for (uint8_t b : planes)
        out.push_back(b);
    put_bytes(out, "End!");
    const std::string of = " of " + std::to_string(p.passes) + " passes ";
    if (lost.overwritten)
        warning = std::to_string(lost.overwritten) + of +
                  "write a register more than once (timer effects or samples): the dump keeps each pass's last "
                  "values only";
    // Both losses can occur in one dump; the second is then joined to the first with a semicolon.
    if (lost.dma)
        warning += (warning.empty() ? "" : "; ") + std::to_string(lost.dma) + of +
                   "play the STE's DMA sound, which a YM dump cannot hold";
    output_file_t f;
    // The first step that fails skips the rest, and the output is aborted, also when output_begin
    // itself failed.
    if (!output_begin(f, path, reason) || !output_write(f, out.data(), out.size(), reason) ||
        !output_commit(f, reason)) {
        output_abort(f);
        return false;
    }
    frames = p.passes;
    return true;
}
