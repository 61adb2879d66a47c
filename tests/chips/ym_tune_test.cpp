// The YM-2149's output stage on real tunes: over a long render of a fixture the output has
// no DC, and once the tune falls silent the output settles to exactly 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chips/mfp.h"
#include "chips/mixer.h"
#include "chips/shifter.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "files/istream.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"

namespace {

void *test_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size)); }
int32_t test_free(void *p) { std::free(p); return 0; }

constexpr uint32_t MEMSIZE = 0x80000, LOAD = 0x10000, PASS = 160256;

struct YmTune : ::testing::TestWithParam<const char *> {
    std::vector<uint8_t> memory = std::vector<uint8_t>(MEMSIZE + 3);

    // Loads the fixture and runs its init routine; false when the fixture is absent.
    bool start(const char *name) {
        const std::string path = std::string(TALVIK_SOURCE_DIR) + "/../shared/fixtures/sndh/" + name;
        FILE *f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        std::fclose(f);
        VEXAset_alloc(test_alloc);
        VEXAset_free(test_free);
        istream_t *is = istream_file_create(path.c_str(), ISTREAM_READ);
        disk_t *disk = VEXAfile_load(is);
        istream_destroy(is);
        EXPECT_NE(disk, nullptr);
        if (!disk) return false;
        KORVA_init(memory.data(), MEMSIZE);
        ym_init();
        ym_sampling_rate(44100);
        mfp_init();
        KORVA_ioplug(&shifter_io);
        KORVA_ioplug(&ym_io);
        KORVA_ioplug(&mfp_io);
        KORVA_set_interrupt_io(&mfp_io);
        KORVA_reset();
        KORVA_memput(LOAD, disk->musics[0].data, uint32_t(disk->musics[0].data_size));
        VEXAfree(disk);
        korva.mem[0] = 0x4E;   // RTE: unexpected exceptions return at once
        korva.mem[1] = 0x73;
        reg68_t regs{};
        regs.d[0] = 1;
        regs.a[7] = MEMSIZE - 16;
        regs.sr = 0x2300;
        regs.pc = LOAD;
        KORVA_set_registers(&regs);
        korva.cycle = 0;
        KORVA_run_frame(0);
        return true;
    }
    // One pass of the play routine; its output values are added to `out`.
    static void play(std::vector<int32_t> *out) {
        reg68_t regs;
        KORVA_get_registers(&regs);
        regs.pc = LOAD + 8;
        regs.sr = 0x2300;
        KORVA_set_registers(&regs);
        KORVA_run_frame(PASS);
        const int n = ym_mix(PASS);
        const int32_t *v = reinterpret_cast<const int32_t *>(mix_buffer_get());
        out->insert(out->end(), v, v + n);
    }
    void TearDown() override {
        KORVA_ioplug_unplug_all();
        KORVA_set_interrupt_io(nullptr);
        KORVA_shutdown();
    }
};

// Over a minute of the tune the mean output is 0 to within a thousandth of full scale.
TEST_P(YmTune, HasNoDc) {
    if (!start(GetParam())) GTEST_SKIP() << "no fixture " << GetParam();
    std::vector<int32_t> out;
    for (int pass = 0; pass < 50 * 60; ++pass) play(&out);
    double sum = 0, sq = 0;
    for (int32_t v : out) {
        sum += v;
        sq += double(v) * v;
    }
    const double mean = sum / double(out.size());
    ASSERT_GT(std::sqrt(sq / double(out.size())), 500) << "the tune makes sound";
    EXPECT_LT(std::abs(mean), 32768 * 1e-3);
}

// The tune plays for ten seconds, then its levels are set to 0 as a replay's stop routine
// does, and the chip runs on: within half a second every value is exactly 0.
TEST_P(YmTune, SettlesToZeroWhenSilenced) {
    if (!start(GetParam())) GTEST_SKIP() << "no fixture " << GetParam();
    std::vector<int32_t> out;
    for (int pass = 0; pass < 500; ++pass) play(&out);
    for (uint32_t r = 8; r <= 10; ++r) {
        bus_write_byte(0xFFFF8800, r);
        bus_write_byte(0xFFFF8802, 0);
    }
    std::vector<int32_t> after;
    for (int pass = 0; pass < 50; ++pass) {
        const int n = ym_mix(PASS);
        ym_io.adjust_cycle(PASS);
        const int32_t *v = reinterpret_cast<const int32_t *>(mix_buffer_get());
        after.insert(after.end(), v, v + n);
    }
    for (size_t i = 22050; i < after.size(); ++i) ASSERT_EQ(after[i], 0) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, YmTune,
                         ::testing::Values("Lap_27.sndh", "Bla.sndh", "Forever_Ardcore.sndh"),
                         [](const ::testing::TestParamInfo<const char *> &tune) {
                             std::string s = tune.param;
                             return s.substr(0, s.find('.'));
                         });

}  // namespace
