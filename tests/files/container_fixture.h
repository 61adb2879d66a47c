// Helpers for the container, ICE and SNDH tests: counting allocation hooks, the error stack
// as a list, a trace recorder, and builders for crafted containers and ICE blocks.
#pragma once
#include "files/istream.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "tests/files/msg_fixture.h"
#include "tests/support/files.h"
#include "tests/support/ice_bits.h"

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
        vexa::debugmsg_set_handler(record_trace);
        VEXAerror_clear();
        outstanding = 0;
        refuse_size = -1;
        refuse_all = false;
        trace_text.clear();
    }
    void TearDown() override
    {
        vexa::debugmsg_set_handler(nullptr);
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
    chunks &text(const char *code, const char *s) { return raw(code, bytes(s, s + std::strlen(s) + 1)); }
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

// A block holding `data` (up to 33037 bytes) as one literal run, without plane pass.
inline bytes ice_store(const bytes &data)
{
    ice_bits_t s;
    ice_literal_code(s, data.size());
    for (size_t i = data.size(); i-- > 0;)
        s.lit(data[i]);
    s.bit(0);
    return s.block(uint32_t(data.size()));
}

// Loads a disk from a memory stream over the bytes; *name receives the stream's name.
inline disk_t *load_bytes(const bytes &in, std::string *name = nullptr)
{
    vexa::istream_t *is = vexa::istream_mem_create(in.data(), int32_t(in.size()), vexa::ISTREAM_READ);
    if (name)
        *name = vexa::istream_name(is) ? vexa::istream_name(is) : "<nil>";
    disk_t *d = VEXAfile_load(is);
    vexa::istream_destroy(is);
    return d;
}

// A file of ../shared/fixtures/; empty when absent.
inline bytes read_fixture(const std::string &name) { return support_read_file(support_fixture(name)); }

}   // namespace fx
