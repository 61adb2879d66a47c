// Helpers for the container, ICE and SNDH tests: counting allocation hooks, the error stack
// as a list, a trace recorder, and builders for crafted containers and ICE blocks.
#pragma once
#include "files/istream.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "tests/files/msg_fixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fx {

using bytes = std::vector<uint8_t>;

// Allocation hooks over malloc/free that count the blocks held and can refuse one size, so
// tests see leaks and allocation failures.
inline int outstanding = 0;
inline int32_t refuse_size = -1;
inline bool refuse_all = false;

inline void *counting_alloc(int32_t size)
{
    if (size < 0 || size == refuse_size || refuse_all)
        return nullptr;
    ++outstanding;
    return std::malloc(size_t(size) + 1);
}

inline int32_t counting_free(void *p)
{
    --outstanding;
    std::free(p);
    return 0;
}

using msgfx::take_errors;

inline std::string trace_text;

inline int32_t record_trace(void *, const char *fmt, va_list list)
{
    char line[512];
    int n = std::vsnprintf(line, sizeof line, fmt, list);
    if (n > 0)
        trace_text.append(line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
    return 0;
}

// Installs the counting hooks and a trace recorder, starts with an empty error stack, and
// checks at the end that every block went back.
class hooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        VEXAset_alloc(counting_alloc);
        VEXAset_free(counting_free);
        debugmsg_set_handler(record_trace);
        VEXAerror_clear();
        outstanding = 0;
        refuse_size = -1;
        refuse_all = false;
        trace_text.clear();
    }
    void TearDown() override
    {
        debugmsg_set_handler(nullptr);
        refuse_size = -1;
        refuse_all = false;
        EXPECT_EQ(outstanding, 0) << "blocks left allocated";
    }
};

inline void put_le32(bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline void put_be32(bytes &b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline void put_text(bytes &b, const char *s)
{
    for (; *s; ++s)
        b.push_back(uint8_t(*s));
}

// A container's chunk area, built chunk by chunk, and the whole file around it.
struct chunks {
    bytes area;

    chunks &raw(const char *code, const bytes &data)
    {
        put_text(area, "VX");
        area.push_back(uint8_t(code[0]));
        area.push_back(uint8_t(code[1]));
        put_le32(area, uint32_t(data.size()));
        area.insert(area.end(), data.begin(), data.end());
        return *this;
    }
    chunks &text(const char *code, const char *s)
    {
        return raw(code, bytes(s, s + std::strlen(s) + 1));
    }
    chunks &num(const char *code, uint32_t v)
    {
        bytes d;
        put_le32(d, v);
        return raw(code, d);
    }
    chunks &mu() { return raw("MU", {}); }
    chunks &ef() { return raw("EF", {}); }

    // Magic, base chunk "VEXA" with its size, then the area.
    bytes file() const
    {
        bytes f;
        put_text(f, "VEXA Music-file / chip music for the emulated machine  ");
        f.push_back(0);
        put_text(f, "VEXA");
        put_le32(f, uint32_t(area.size() + 8));
        f.insert(f.end(), area.begin(), area.end());
        return f;
    }
};

// Builds the packed data of an ICE block in the order the depacker reads it: bits and
// literal bytes are laid out backwards from the block's end, sharing one position.
struct ice_stream {
    bytes seq;        // bytes in reading order: seq[0] is the block's last byte
    size_t cur = 0;   // the byte taking bits
    int used = 0;     // bits already in it
    int room;         // bits it holds

    // `first_bits` bits (0 to 7) go into the block's last byte, above its end marker.
    explicit ice_stream(int first_bits = 7) : room(first_bits)
    {
        seq.push_back(uint8_t(1u << (7 - first_bits)));
    }
    ice_stream &bit(unsigned b)
    {
        if (used == room) {
            seq.push_back(0);
            cur = seq.size() - 1;
            used = 0;
            room = 8;
        }
        if (b)
            seq[cur] |= uint8_t(1u << (7 - used));
        ++used;
        return *this;
    }
    ice_stream &bits(uint32_t v, int n)
    {
        while (n-- > 0)
            bit(v >> n & 1);
        return *this;
    }
    ice_stream &lit(uint8_t b)
    {
        seq.push_back(b);
        return *this;
    }
    // The whole block with its header.
    bytes block(uint32_t unpacked) const
    {
        bytes b = {'I', 'C', 'E', '!'};
        put_be32(b, uint32_t(seq.size() + 12));
        put_be32(b, unpacked);
        b.insert(b.end(), seq.rbegin(), seq.rend());
        return b;
    }
};

// The literal prefix of a run of n bytes (1 to 33037).
inline void literal_prefix(ice_stream &s, size_t n)
{
    if (n == 1) {
        s.bits(0b10, 2);
        return;
    }
    s.bits(0b11, 2);
    if (n < 5) s.bits(uint32_t(n - 2), 2);
    else if (n < 8) s.bits(3, 2).bits(uint32_t(n - 5), 2);
    else if (n < 15) s.bits(3, 2).bits(3, 2).bits(uint32_t(n - 8), 3);
    else if (n < 270) s.bits(3, 2).bits(3, 2).bits(7, 3).bits(uint32_t(n - 15), 8);
    else s.bits(3, 2).bits(3, 2).bits(7, 3).bits(255, 8).bits(uint32_t(n - 270), 15);
}

// A block holding `data` (up to 33037 bytes) as one literal run, without plane pass.
inline bytes ice_store(const bytes &data)
{
    ice_stream s;
    if (data.empty())
        s.bit(0);
    else
        literal_prefix(s, data.size());
    for (size_t i = data.size(); i-- > 0;)
        s.lit(data[i]);
    s.bit(0);
    return s.block(uint32_t(data.size()));
}

// Loads a disk from a memory stream over the bytes; *name receives the stream's name.
inline disk_t *load_bytes(const bytes &in, std::string *name = nullptr)
{
    istream_t *is = istream_mem_create(in.data(), int32_t(in.size()), ISTREAM_READ);
    if (name)
        *name = istream_name(is) ? istream_name(is) : "<nil>";
    disk_t *d = VEXAfile_load(is);
    istream_destroy(is);
    return d;
}

// A file of ../shared/fixtures/; empty when absent.
inline bytes read_fixture(const std::string &name)
{
    std::string path = std::string(TALVIK_SOURCE_DIR) + "/../shared/fixtures/" + name;
    bytes b;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

}   // namespace fx
