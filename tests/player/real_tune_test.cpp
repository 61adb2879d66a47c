// Real SNDH tunes on the emulated machine: each fixture is unpacked, its init routine run
// with D0 = 1 and its play routine run for a few seconds of passes with the YM-2149 and the
// MFP attached. Real replay code exercises a broad mix of instructions; a tune must run
// without illegal instructions, without hitting the run bounds, and make sound.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "chips/mfp.h"
#include "chips/mixer.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "cpu/machine.h"
#include "files/istream.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"

namespace {

void *test_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size)); }
int32_t test_free(void *p) { std::free(p); return 0; }

constexpr uint32_t MEMSIZE = MEM68_SIZE;
constexpr uint32_t LOAD = 0x10000;
constexpr uint32_t PASS = PASS_CYCLES_50HZ;

std::string fixture(const char *name)
{
    return std::string(TALVIK_SOURCE_DIR) + "/../shared/fixtures/sndh/" + name;
}

// The YM-2149's tone, noise, mixer and level registers as the 68000 reads them back.
using ym_state = std::array<uint8_t, 11>;

ym_state ym_registers()
{
    ym_state r{};
    for (uint32_t i = 0; i < r.size(); ++i) {
        bus_write_byte(0xFFFF8800, i);
        r[i] = uint8_t(bus_read_byte(0xFFFF8800));
    }
    return r;
}

// Everything left on the emulator's error stack, newest first.
std::vector<std::string> cpu_errors()
{
    std::vector<std::string> out;
    while (const char *m = KORVA_error_get())
        out.push_back(m);
    return out;
}

struct RealTune : ::testing::TestWithParam<const char *> {
    std::vector<uint8_t> memory = std::vector<uint8_t>(MEMSIZE + MEM68_GUARD);

    void SetUp() override
    {
        VEXAset_alloc(test_alloc);
        VEXAset_free(test_free);
        ASSERT_EQ(KORVA_init(memory.data(), MEMSIZE), 0);
        ym_init();
        mfp_init();
        KORVA_ioplug(&ym_io);
        KORVA_ioplug(&mfp_io);
        KORVA_set_interrupt_io(&mfp_io);
        KORVA_reset();
        cpu_errors();
    }
    void TearDown() override
    {
        KORVA_ioplug_unplug_all();
        KORVA_set_interrupt_io(nullptr);
        KORVA_shutdown();
    }
};

TEST_P(RealTune, RunsAndMakesSound)
{
    std::string path = fixture(GetParam());
    if (FILE *f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else
        GTEST_SKIP() << "no fixture " << path;

    istream_t *is = istream_file_create(path.c_str(), ISTREAM_READ);
    disk_t *disk = VEXAfile_load(is);
    istream_destroy(is);
    ASSERT_NE(disk, nullptr);
    const music_t &m = disk->musics[0];
    ASSERT_EQ(KORVA_memput(LOAD, m.data, uint32_t(m.data_size)), 0);
    VEXAfree(disk);

    // Unexpected exceptions return at once through an RTE at address 0.
    korva.mem[0] = 0x4E;
    korva.mem[1] = 0x73;

    reg68_t regs{};
    regs.d[0] = 1;            // first subtune
    regs.a[7] = MEMSIZE - 16;
    regs.sr = 0x2300;
    regs.pc = LOAD;           // init: the first BRA of the header
    KORVA_set_registers(&regs);
    korva.cycle = 0;
    ASSERT_EQ(KORVA_run_frame(0), 0);

    uint32_t *mix = mix_buffer_get();
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    std::set<ym_state> states;
    for (int pass = 0; pass < 150; ++pass) {
        KORVA_get_registers(&regs);
        regs.pc = LOAD + 8;   // play: the third BRA
        KORVA_set_registers(&regs);
        ASSERT_EQ(KORVA_run_frame(PASS), 0) << "pass " << pass;
        states.insert(ym_registers());
        int n = ym_mix(PASS);
        for (int i = 0; i < n; ++i) {
            int32_t v = int16_t(mix[i] & 0xFFFF);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_EQ(cpu_errors(), std::vector<std::string>{});
    EXPECT_GT(hi - lo, 1000) << "the tune stays silent";
    EXPECT_GT(states.size(), 10u) << "the registers hardly change: the play routine does not play";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealTune,
                         ::testing::Values("Lap_27.sndh", "Bla.sndh", "Forever_Ardcore.sndh"),
                         [](const ::testing::TestParamInfo<const char *> &tune) {
                             std::string s = tune.param;
                             return s.substr(0, s.find('.'));
                         });

}  // namespace
