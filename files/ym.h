// YM files: register dumps of the YM-2149, one record per replay pass, as an archive of one
// member (LHA) or as plain data. The loader turns one into a disk of one music that the
// built-in replay "ym_replay" plays on the emulated ST: the frames, decoded into the replay's
// own form, and the digidrum samples go into the 68000's memory as the music's data.
#pragma once
#include <cstdint>

struct disk_t;

namespace vexa {

// The external replay that plays YM data.
extern const char ym_replay_name[];

// Effects a YM file uses (ym_info_t::effects).
constexpr uint32_t YM_FX_SID = 1;      // SID voice: a volume toggled by a timer
constexpr uint32_t YM_FX_DRUM = 2;     // digidrum: sample levels played by a timer
constexpr uint32_t YM_FX_SINUS = 4;    // Sinus SID: a volume stepped through a sine table
constexpr uint32_t YM_FX_BUZZER = 8;   // Sync Buzzer: the envelope restarted by a timer

// What a YM file said of itself, kept for showing it.
struct ym_info_t {
    char version[5];       // the tag: "YM2!", "YM3!", "YM3b", "YM5!" or "YM6!"
    bool packed;           // it came out of an LHA archive
    bool drums_missing;    // YM2: digidrums from a bank the file does not carry, left out
    bool drums_8bit;       // the samples were 8-bit and got reduced to the chip's 16 levels
    uint32_t frames;       // frames (replay passes)
    uint32_t loop_frame;   // where playing goes on after the last frame
    uint32_t rate;         // frames per second
    uint32_t clock;        // the YM-2149's master clock in Hz
    uint32_t attributes;   // YM5/YM6 song attributes
    uint32_t drums;        // digidrum samples the file carries
    uint32_t effects;      // YM_FX_ bits of the effects its frames start
    const char *comment;   // its third text (title and author are the music's)
};

// The replay's data, big-endian as the 68000 reads it:
//   0 long frames N, 4 long loop frame, 8 long offset of frame 0, 12 long offset of the drum
//   table, 16 word drums D, 18 word 0; frames of YM_FRAME_BYTES; D x (long offset, long
//   length) of the samples, whose bytes are levels 0-15.
// A frame: R0-R13 masked to the chip's bits, a byte that is 1 when R13 is written, a zero
// byte, then two effect slots of four bytes: kind (YM_KIND_), voice 0-2, timer control
// (prescaler 1-7), timer count (1-255). The effect's parameter is R8 + voice.
constexpr int32_t YM_HEAD_BYTES = 20;
constexpr int32_t YM_FRAME_BYTES = 24;
constexpr int32_t YM_SLOT_AT = 16;
enum ym_kind_t : uint8_t { YM_KIND_NONE, YM_KIND_SID, YM_KIND_DRUM, YM_KIND_SINUS, YM_KIND_BUZZER };
// The 68000 memory a YM music takes besides its data: the system area below the load
// address, the replay and the stack.
constexpr uint32_t YM_LOAD_ADDR = 0x8000;
constexpr uint32_t YM_REPLAY_ROOM = 0x1000;
constexpr uint32_t YM_STACK_ROOM = 0x1000;

// Builds the disk of a YM music from the n bytes of unpacked YM data (`packed`: they came
// out of an archive). Null after a message when the data is no YM data that plays.
disk_t *ym_import(const uint8_t *data, int32_t n, bool packed);
// Whether the first n bytes start with a YM tag (also those that are refused).
bool ym_is_data(const uint8_t *data, int32_t n);

}   // namespace vexa
