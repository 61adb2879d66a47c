// Music container files: the loaded records (a disk and its musics) and the loader.
// A disk is one VEXAalloc block: the disk_t record, then the chunk area (or, for an SNDH
// file, the whole file) followed by zero bytes. Texts and data point into that area or at
// constant texts; release the disk with one VEXAfree.
#pragma once
#include <cstdint>

namespace vexa {
struct istream_t;
}

constexpr int VEXA_MAX_MUSICS = 99;

// The longest length a music may claim: 24 hours. A longer length (a damaged tag, or a
// "for ever" mark such as 0xFFFFFFFF seconds) counts as none, so the song-end search or the
// configured default applies as for any music without a length.
constexpr uint64_t VEXA_MAX_LENGTH_MS = uint64_t(24) * 3600 * 1000;
// A length in milliseconds as a music keeps it: ms itself, or 0 (none) when absurd.
constexpr uint32_t vexa_length_ms(uint64_t ms) { return ms <= VEXA_MAX_LENGTH_MS ? uint32_t(ms) : 0; }

// Hardware flags of a music.
constexpr int32_t VEXA_HW_YM = 1;      // Atari ST YM-2149
constexpr int32_t VEXA_HW_STE = 2;     // STE DMA sound and MicroWire
constexpr int32_t VEXA_HW_PAULA = 4;   // Amiga Paula

// 68000 memory of a music. Containers run on 512 KB unless they ask for more; SNDH files on
// a 4 MB STE. Data accesses reach RAM below 0x800000 only (bit 23 selects I/O), so 8 MB is
// the most a music can use.
constexpr uint32_t VEXA_MEM_DEFAULT = 0x80000;
constexpr uint32_t VEXA_MEM_STE = 0x400000;
constexpr uint32_t VEXA_MEM_MAX = 0x800000;
// A memory size a music may ask for: a power of two from VEXA_MEM_DEFAULT to VEXA_MEM_MAX.
constexpr bool vexa_mem_size_ok(uint32_t size)
{
    return size >= VEXA_MEM_DEFAULT && size <= VEXA_MEM_MAX && (size & (size - 1)) == 0;
}

// Kinds of input that check_header hands on: each a negated four-letter big-endian code.
constexpr int32_t VEXA_KIND_GZIP = -0x677A6970;   // -'gzip'
constexpr int32_t VEXA_KIND_ICE = -0x69636521;    // -'ice!'
constexpr int32_t VEXA_KIND_SNDH = -0x736E6468;   // -'sndh'
constexpr int32_t VEXA_KIND_LHA = -0x6C686120;    // -'lha ': an LHA archive of one member
constexpr int32_t VEXA_KIND_YM = -0x796D2020;     // -'ym  ': YM register dump data

// The YM-2149 master clocks a music may ask for (0: the machine's own).
constexpr uint32_t VEXA_YM_CLOCK_MIN = 1000000;   // the YM-2149 emulation's range
constexpr uint32_t VEXA_YM_CLOCK_MAX = 2500000;
constexpr bool vexa_ym_clock_ok(uint32_t hz) { return hz == 0 || (hz >= VEXA_YM_CLOCK_MIN && hz <= VEXA_YM_CLOCK_MAX); }

constexpr int VEXA_MAGIC_SIZE = 56;
extern const char vexa_magic[VEXA_MAGIC_SIZE];

namespace vexa {
struct ym_info_t;
}

struct music_t {
    int32_t d0;           // D0 at replay initialisation
    int32_t load_addr;    // 68000 address of replay and data
    uint32_t replay_hz;   // replay calls per second
    uint64_t start_ms;    // start within the disk (sum of the earlier musics' time_ms)
    uint32_t time_ms;     // length in milliseconds, at most VEXA_MAX_LENGTH_MS; 0 when unknown
    uint32_t frames;      // length in replay calls (time_ms at the replay rate); 0 when unknown
    bool in_passes;       // the length was given in replay calls: it ends with the last one
    int32_t hwflags;      // VEXA_HW_ bits
    const char *name;
    const char *author;
    const char *composer;
    const char *replay;   // external replay resource; null when the data holds the replay
    int32_t data_size;
    const uint8_t *data;
    const char *features;        // SNDH feature letters ("FLAG": 'e' STE, 'y' YM-2149, ...); null when unknown
    uint32_t mem_size;           // bytes of 68000 memory the music runs on: a power of two,
                                 // VEXA_MEM_DEFAULT to VEXA_MEM_MAX
    uint32_t ym_clock;           // YM-2149 master clock in Hz; 0: the machine's own
    uint32_t loop_passes;        // the passes of the part that repeats after `frames`, when the file
                                 // says (a YM file's loop frame); 0: unknown
    const vexa::ym_info_t *ym;   // what a YM file said of itself; null for other musics
};

struct disk_t {
    int32_t default_music;   // 0-based
    int32_t nb_musics;       // 1 to 99 once loaded
    uint64_t total_ms;       // sum of all musics' time_ms
    int32_t hwflags;         // OR of all musics' hwflags
    const char *name;
    const char *year;                  // SNDH "YEAR" text; null when unknown
    const char *ripper;                // SNDH "RIPP" text; null when unknown
    const char *converter;             // SNDH "CONV" text; null when unknown
    music_t musics[VEXA_MAX_MUSICS];   // slot 0 is track 1
};

// The bytes that follow the record in the disk's block.
inline uint8_t *disk_area(disk_t *disk) { return reinterpret_cast<uint8_t *>(disk + 1); }

// Loads a disk from a stream that is not yet open. On success the stream is left open for
// the caller to close; on failure it has been closed and the reasons are on the error stack.
disk_t *VEXAfile_load(vexa::istream_t *is);
// Loads a disk from bytes in memory; the disk does not refer to them afterwards. Messages
// name the bytes `name` when given, else "memory".
disk_t *VEXAfile_load_memory(const void *addr, int32_t size, const char *name = nullptr);

namespace vexa {
// Reads the start of the input: the chunk area size (> 0), -1 after a message, or one of
// VEXA_KIND_GZIP, VEXA_KIND_ICE, VEXA_KIND_SNDH.
int32_t check_header(istream_t *is);
// Fills defaults and inherited values and computes the totals: 0, or -1 after a message.
int disk_validate(disk_t *disk);
// Offset of "SNDH" within the first n bytes, searched from offset 6; 0 when absent.
int32_t find_sndh_tag(const void *buf, int32_t n);
// Gzip input is not supported: always null, after a message; *size becomes 0 when given.
void *gzip_load(const char *name, int32_t *size);

}   // namespace vexa
