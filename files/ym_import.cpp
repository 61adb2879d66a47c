// YM data: the tag decides the layout; every length the file gives is checked against the
// bytes it holds before anything is read. The disk is one block: the record, the info, the
// three texts and the replay's data.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "files/internal/vexafile_scan.h"
#include "files/internal/ym_parse.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"

namespace vexa {

// Turns the bytes of a YM file into a disk of one music. The tag picks a parse function, which
// fills an ym_parse_t with values and with pointers into the input, copying nothing. Then plan
// computes the offsets of one block and checks the size limit, and build allocates the block and
// copies or decodes everything into it. The order matters: build and its helpers repeat no length
// checks and rely on the parser and plan having made them. The input must stay in memory until
// build returns.
const char ym_replay_name[] = "ym_replay";

namespace {

constexpr uint32_t DEFAULT_CLOCK = 2000000;   // the Atari ST's
constexpr uint32_t DEFAULT_RATE = 50;
constexpr int32_t TAG = 4;
constexpr int32_t YM5_HEAD = 34;
constexpr char CHECK[] = "LeOnArD!";
// Bit 0 is interleaved frames, and ym_drum_level reads bit 1 as signed samples and bit 2 as 4-bit
// samples.
constexpr uint32_t KNOWN_ATTRIBUTES = 7;
// Some real files end their frames early, by less than 96 bytes; a larger shortfall is a
// truncated file.
constexpr uint32_t SHORT_TOLERATED = 128;
// The replay's data must fit in the largest 68000 memory with the replay and its stack.
constexpr uint32_t DATA_MAX = VEXA_MEM_MAX - YM_LOAD_ADDR - YM_REPLAY_ROOM - YM_STACK_ROOM;

// The casts matter: a byte promotes to int, and shifting one of 0x80 or more by 24 would not fit
// it.
uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t be16(const uint8_t *p) { return uint32_t(p[0]) << 8 | p[1]; }

// A read cursor over the file. pos never passes n, so n - pos is the number of bytes left and
// cannot wrap.
struct input_t {
    const uint8_t *d;
    uint32_t n;
    uint32_t pos;
};

// The library's trace keeps "YM data : ..."; a person is told the same words about the file.
int fail(const char *what)
{
    // Returns a negative result, so a parser can end with "return fail(...)".
    VEXAerror_add("YM data : %s", what);
    return VEXAerror_say("YM file: %s", what);
}

// As fail, with the details formatted.
[[gnu::format(printf, 1, 2)]] int failf(const char *fmt, ...)
{
    char what[VEXA_ERROR_LEN];
    va_list list;
    va_start(list, fmt);
    std::vsnprintf(what, sizeof what, fmt, list);
    va_end(list);
    return fail(what);
}

// ---- headerless versions ----

int parse_planes(input_t &in, ym_parse_t &p, uint32_t tail)
{
    // Cannot wrap: find_tag has made sure of the 4 tag bytes, and parse_ym3b of the 4 in its tail.
    const uint32_t body = in.n - TAG - tail;
    p.regs = 14;
    p.interleaved = true;
    // The frame count is not stored, it follows from the size. Bytes beyond a multiple of 14 are
    // ignored: 1404 bytes in all give 1400 / 14 = 100 frames. A count of 0 passes here and is
    // refused by plan.
    p.info.frames = body / 14;
    p.frames = in.d + TAG;
    p.frames_have = p.info.frames * 14;
    p.info.clock = DEFAULT_CLOCK;
    p.info.rate = DEFAULT_RATE;
    return 0;
}

int parse_ym2(input_t &in, ym_parse_t &p)
{
    p.layout = YM_LAYOUT_2;
    return parse_planes(in, p, 0);
}

int parse_ym3(input_t &in, ym_parse_t &p)
{
    p.layout = YM_LAYOUT_3;
    return parse_planes(in, p, 0);
}

// The loop frame follows the planes, little-endian unlike everything else in the family.
int parse_ym3b(input_t &in, ym_parse_t &p)
{
    p.layout = YM_LAYOUT_3;
    if (in.n < TAG + 4)
        return fail("YM3b data without its loop frame");
    // The result needs no test, as parse_planes returns 0 in every case. The tail of 4 keeps the
    // loop frame out of the register planes.
    parse_planes(in, p, 4);
    p.info.loop_frame = vexa_le32(in.d + in.n - 4);
    return 0;
}

// ---- YM5! and YM6! ----

bool take(input_t &in, uint32_t bytes)
{
    // Compared with what is left rather than as pos + bytes, which could wrap for a huge length
    // from the file. On failure pos stays put, so messages can still tell how much is left.
    if (bytes > in.n - in.pos)
        return false;
    in.pos += bytes;
    return true;
}

// A text up to its zero, or to the end of the data when the zero is missing.
ym_text_t read_text(input_t &in)
{
    const char *at = reinterpret_cast<const char *>(in.d + in.pos);
    const uint32_t len = uint32_t(strnlen(at, in.n - in.pos));
    // Steps over the zero only when there is one. Without it pos stops exactly at the end, and the
    // texts after it come out empty.
    in.pos += len < in.n - in.pos ? len + 1 : len;
    return {at, len};
}

int read_drums(input_t &in, ym_parse_t &p)
{
    p.drums = in.d + in.pos;
    // Walks the samples, each a 32-bit length and then its bytes, to prove that they lie within
    // the file. drums_bytes and fill_data later take the same walk without checks.
    for (uint32_t i = 0; i < p.info.drums; ++i) {
        if (!take(in, 4))
            return failf("digidrum %u of %u cut off", i + 1, p.info.drums);
        const uint32_t len = be32(in.d + in.pos - 4);
        if (!take(in, len))
            return failf("digidrum %u says %u bytes, the file holds %u", i + 1, len, in.n - in.pos);
    }
    return 0;
}

int read_frames(input_t &in, ym_parse_t &p)
{
    // 64 bits, since a frame count from the file times 16 can exceed 32.
    const uint64_t want = uint64_t(p.info.frames) * 16;
    uint32_t have = in.n - in.pos;
    if (have < want && have >= 4 && std::memcmp(in.d + in.n - 4, "End!", 4) == 0)
        have -= 4;   // the end mark written early: no frame data
    // With 100 frames 1600 bytes are wanted: 1472 are accepted, 1471 refused.
    if (have + uint64_t(SHORT_TOLERATED) < want)
        return failf("the frames end after %u of %llu bytes", have, (unsigned long long)want);
    if (have < want)
        debugmsg("YM data : %llu bytes of frames missing, read as 0\n", (unsigned long long)(want - have));
    p.frames = in.d + in.pos;
    // ym_reg reads 0 at and past this count, which is what makes a short file playable. Bytes
    // beyond the wanted ones are left out.
    p.frames_have = uint32_t(have < want ? have : want);
    return 0;
}

int parse_header(input_t &in, ym_parse_t &p)
{
    const uint8_t *d = in.d;
    if (in.n < YM5_HEAD)
        return fail("truncated header");
    if (std::memcmp(d + 4, CHECK, 8) != 0)
        return fail("no \"LeOnArD!\" check string after the tag");
    p.info.frames = be32(d + 12);
    p.info.attributes = be32(d + 16);
    p.info.drums = be16(d + 20);
    p.info.clock = be32(d + 22);
    p.info.rate = be16(d + 26);
    p.info.loop_frame = be32(d + 28);
    in.pos = YM5_HEAD;
    // The last header field is the length of extra data, skipped here so that pos lands on the
    // first digidrum.
    if (!take(in, be16(d + 32)))
        return fail("truncated header");
    if (p.info.attributes & ~KNOWN_ATTRIBUTES)
        debugmsg("YM data : unknown attribute bits %08X ignored\n", p.info.attributes);
    // Refused because build divides by the rate to get the playing time.
    if (p.info.rate == 0)
        return fail("frame rate 0");
    if (p.info.clock == 0)
        p.info.clock = DEFAULT_CLOCK;
    if (!vexa_ym_clock_ok(p.info.clock))
        return failf("master clock %u Hz is not from %u to %u Hz", p.info.clock, VEXA_YM_CLOCK_MIN, VEXA_YM_CLOCK_MAX);
    return 0;
}

int parse_ym56(input_t &in, ym_parse_t &p, ym_layout_t layout)
{
    p.layout = layout;
    p.regs = 16;
    // These parts have no offsets in the file: each starts where the one before it ended, so
    // drums, texts and frames must be read in this order.
    if (parse_header(in, p) < 0 || read_drums(in, p) < 0)
        return -1;
    p.interleaved = p.info.attributes & 1;
    p.title = read_text(in);
    p.author = read_text(in);
    p.comment = read_text(in);
    return read_frames(in, p);
}

int parse_ym5(input_t &in, ym_parse_t &p) { return parse_ym56(in, p, YM_LAYOUT_5); }
int parse_ym6(input_t &in, ym_parse_t &p) { return parse_ym56(in, p, YM_LAYOUT_6); }

// The refused tags have parsers too, so that such a file is recognized as YM and gets a precise
// reason instead of "no YM tag".
int refuse_ym4(input_t &, ym_parse_t &)
{
    return fail("YM4! is an obsolete version that is not supported (convert the file to YM5 or YM6)");
}

int refuse_mix(input_t &, ym_parse_t &)
{
    return fail("MIX1 is a sample remix, not a YM-2149 register dump: not supported");
}

int refuse_ymt(input_t &, ym_parse_t &)
{
    return fail("YMT1 and YMT2 are sample tracker music, not YM-2149 register dumps: not supported");
}

struct ym_tag_t {
    char tag[5];
    int (*parse)(input_t &, ym_parse_t &);
};

constexpr ym_tag_t ym_tags[] = {
    {"YM2!", parse_ym2},  {"YM3!", parse_ym3},  {"YM3b", parse_ym3b}, {"YM5!", parse_ym5},  {"YM6!", parse_ym6},
    {"YM4!", refuse_ym4}, {"MIX1", refuse_mix}, {"YMT1", refuse_ymt}, {"YMT2", refuse_ymt},
};

const ym_tag_t *find_tag(const uint8_t *d, int32_t n)
{
    // Also turns away a negative n, before ym_import makes it unsigned.
    if (n < TAG)
        return nullptr;
    for (const ym_tag_t &t : ym_tags)
        if (std::memcmp(d, t.tag, TAG) == 0)
            return &t;
    return nullptr;
}

// ---- the disk ----

struct layout_t {
    // Offsets from the start of the area behind the disk record, and its total size.
    uint32_t info_at, texts_at, data_at, area;
    // Offsets from the start of the replay's data, as the 68000 side sees them.
    uint32_t frames_at, table_at, samples_at, data_size;
};

uint32_t drums_bytes(const ym_parse_t &p)
{
    // Cannot overflow: read_drums has shown that all samples fit in the file, whose size is an
    // int32_t.
    uint32_t total = 0;
    const uint8_t *at = p.drums;
    for (uint32_t i = 0; i < p.info.drums; ++i) {
        const uint32_t len = be32(at);
        total += len;
        at += 4 + len;
    }
    return total;
}

int plan(const ym_parse_t &p, layout_t &l)
{
    if (p.info.frames == 0)
        return fail("no frames");
    const uint64_t frames = uint64_t(p.info.frames) * YM_FRAME_BYTES;
    // Summed in 64 bits and tested before anything is narrowed. 3 frames and one drum of 10 bytes
    // take 20 + 72 + 8 + 10 = 110 bytes, with the table at 92 and the samples at 100.
    const uint64_t data = YM_HEAD_BYTES + frames + uint64_t(p.info.drums) * 8 + drums_bytes(p);
    if (data > DATA_MAX)
        return failf("%u frames and %u digidrums take more than the machine's 8 MB", p.info.frames, p.info.drums);
    l.info_at = 0;
    l.texts_at = (uint32_t(sizeof(ym_info_t)) + 7) & ~7u;
    // The 3 is for the zero that put_text adds to each text, even an empty one. Rounding up to 4
    // then aligns the data: texts of 5, 3 and 0 characters need 11 bytes and get 12.
    l.data_at = l.texts_at + p.title.len + p.author.len + p.comment.len + 3;
    l.data_at = (l.data_at + 3) & ~3u;
    l.frames_at = YM_HEAD_BYTES;
    l.table_at = l.frames_at + uint32_t(frames);
    l.samples_at = l.table_at + p.info.drums * 8;
    l.data_size = uint32_t(data);
    l.area = l.data_at + l.data_size;
    return 0;
}

void put_be32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The text copied to `to`; null when it is empty, so that the disk's defaults show.
const char *put_text(char *&to, const ym_text_t &t)
{
    const char *text = to;
    if (t.len)   // the headerless versions have no texts at all
        std::memcpy(to, t.at, t.len);
    to[t.len] = 0;
    // Moves the caller's pointer on, so successive calls pack the texts one behind the other.
    to += t.len + 1;
    return t.len ? text : nullptr;
}

uint32_t fill_data(const ym_parse_t &p, const layout_t &l, uint8_t *data)
{
    put_be32(data, p.info.frames);
    put_be32(data + 4, p.info.loop_frame);
    // Offsets, not pointers: they count from the start of the data, so they hold wherever it is
    // loaded.
    put_be32(data + 8, l.frames_at);
    put_be32(data + 12, l.table_at);
    data[16] = uint8_t(p.info.drums >> 8);
    data[17] = uint8_t(p.info.drums);
    uint32_t effects = 0;
    // Each call fills one frame and returns the effects it starts; together they tell what the
    // whole file uses.
    for (uint32_t f = 0; f < p.info.frames; ++f)
        effects |= ym_decode_frame(p, f, data + l.frames_at + f * YM_FRAME_BYTES);
    const uint8_t *src = p.drums;
    uint32_t at = l.samples_at;
    for (uint32_t i = 0; i < p.info.drums; ++i) {
        const uint32_t len = be32(src);
        put_be32(data + l.table_at + i * 8, at);
        put_be32(data + l.table_at + i * 8 + 4, len);
        // One byte in, one level out, so the lengths taken from the file hold for the converted
        // samples too.
        for (uint32_t k = 0; k < len; ++k)
            data[at + k] = ym_drum_level(src[4 + k], p.info.attributes);
        at += len;
        src += 4 + len;
    }
    return effects;
}

// The music's memory: the smallest power of two from the default that holds it all.
uint32_t memory_for(uint32_t data_size)
{
    // The fixed parts add up to 0xA000 bytes. Data of 500000 bytes needs 540960, more than 512 KB,
    // and gets 1 MB. plan's limit keeps this within the largest memory, so the loop ends there at
    // the latest.
    const uint32_t need = YM_LOAD_ADDR + YM_REPLAY_ROOM + data_size + YM_STACK_ROOM;
    uint32_t mem = VEXA_MEM_DEFAULT;
    while (mem < need)
        mem <<= 1;
    return mem;
}

disk_t *build(ym_parse_t &p, const layout_t &l)
{
    const int32_t record = int32_t(sizeof(disk_t));
    disk_t *disk = static_cast<disk_t *>(VEXAalloc(record + int32_t(l.area)));
    if (!disk) {
        VEXAerror_add("YM data : out of memory");
        return nullptr;
    }
    // Fields not set below, the padding and the unused word in the data's head all rely on this.
    std::memset(disk, 0, size_t(record) + l.area);
    uint8_t *area = disk_area(disk);
    ym_info_t *info = reinterpret_cast<ym_info_t *>(area + l.info_at);
    char *texts = reinterpret_cast<char *>(area + l.texts_at);
    uint8_t *data = area + l.data_at;
    *info = p.info;
    const uint32_t effects = fill_data(p, l, data);
    // The bank drum bit is internal to the decoder; it is taken out here and shown as
    // drums_missing instead.
    info->effects = effects & ~YM_FX_BANK_DRUM;
    info->drums_missing = effects & YM_FX_BANK_DRUM;
    info->drums_8bit = p.info.drums && !(p.info.attributes & 4);
    music_t &m = disk->musics[0];
    // These three calls share the moving pointer and together fill just the room that plan set
    // aside.
    m.name = put_text(texts, p.title);
    m.author = put_text(texts, p.author);
    info->comment = put_text(texts, p.comment);
    disk->name = m.name;
    m.replay = ym_replay_name;
    m.data = data;
    m.data_size = int32_t(l.data_size);
    m.load_addr = int32_t(YM_LOAD_ADDR);
    m.replay_hz = p.info.rate;
    m.frames = p.info.frames;
    // 1500 frames at 50 Hz give 30000 ms; the product is 64-bit because a large count times 1000
    // would wrap.
    m.time_ms = uint32_t(uint64_t(p.info.frames) * 1000 / p.info.rate);
    // At least 1, since ym_import has brought the loop frame below the frame count: 1000 frames
    // looping at 200 repeat the last 800.
    m.loop_passes = p.info.frames - p.info.loop_frame;
    m.hwflags = VEXA_HW_YM;
    m.mem_size = memory_for(l.data_size);
    m.ym_clock = p.info.clock;
    m.ym = info;
    disk->nb_musics = 1;
    return disk;
}

}   // namespace

bool ym_is_data(const uint8_t *data, int32_t n) { return find_tag(data, n) != nullptr; }

disk_t *ym_import(const uint8_t *data, int32_t n, bool packed)
{
    const ym_tag_t *t = find_tag(data, n);
    if (!t) {
        fail("no YM tag");
        return nullptr;
    }
    // Reading starts behind the tag, which find_tag has already matched.
    input_t in = {data, uint32_t(n), TAG};
    ym_parse_t p = {};
    // Copies 4 of the 5 bytes; the zeroed struct supplies the end of the string.
    std::memcpy(p.info.version, t->tag, TAG);
    p.info.packed = packed;
    if (t->parse(in, p) < 0)
        return nullptr;
    // Must come after parsing and before build, which subtracts the loop frame from the count.
    if (p.info.loop_frame >= p.info.frames)
        p.info.loop_frame = 0;   // real files give the frame count itself
    layout_t l = {};
    if (plan(p, l) < 0)
        return nullptr;
    debugmsg("YM data : %s, %u frames at %u Hz, %u Hz clock, loop at %u, %u drums\n", p.info.version, p.info.frames,
             p.info.rate, p.info.clock, p.info.loop_frame, p.info.drums);
    return build(p, l);
}

}   // namespace vexa
