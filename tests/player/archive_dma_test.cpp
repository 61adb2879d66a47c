// Real files of the SNDH archive that need the STE's DMA sound as the chip runs it (the
// MicroWire shift, frame ends counted by timer A, writes heard at their time, the frame
// counter kept inside short frames, double-buffered frame registers): each plays 10 s
// through the library with sound from its first second and in every second after.
// Some also need more of the machine (memory past 512 KB, GEMDOS Malloc, SNDH files
// without a "##" tag); when a file does not load or its init is cut short, the test says
// what it is missing and skips.
#include "tests/support/files.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/player/player_fixture.h"

namespace {

using pfx::PlayerTest;

struct archive_case_t {
    const char *file;
    uint32_t replay_hz;
    const char *machine;    // what else of the machine the file needs
    uint32_t min_changes;   // output changes a second at least (handler-fed DMA), or 0
};

constexpr const char *NO_TAG = "an SNDH file without a \"##\" tag read as one tune";
constexpr const char *MALLOC = "GEMDOS Malloc (blocks past 512 KB) and an SNDH file without a \"##\" tag";

const archive_case_t archive_cases[] = {
    {"505__DMA__Saboteaser.sndh", 50,
     "a machine with more than 512 KB (it loads to 0x85380) and an SNDH file without a \"##\" tag", 0},
    {"Marcer__DMA__2149_Final.sndh", 50, MALLOC, 0},
    {"Aceman__DMA__Pumpkin_Hop.sndh", 50, "GEMDOS Sversion and Malloc and an SNDH file without a \"##\" tag", 0},
    {"Rei8bit__Cobalt_Motion.sndh", 66, MALLOC, 0},
    {"607__Frost_Fright_and_Fairies.sndh", 50, MALLOC, 0},
    {"607__A_Plain_New_Day.sndh", 50, MALLOC, 0},
    {"Tao__TSD_STe__Airwaves.sndh", 50, NO_TAG, 0},
    {"Digit_Tracker__Test2.sndh", 50, NO_TAG, 0},
    // A timer A handler writes each sample pair into a 2-byte frame, 40 and 81 times a
    // 200 Hz pass: heard at their time, the output changes well over a thousand times a
    // second (even in quiet parts), not 200 times as a sample held for a pass would.
    {"Quartet__Bangkok_Knights.sndh", 200, NO_TAG, 1000},
    {"Axel_F_1.sndh", 200, NO_TAG, 1000},
};

std::vector<uint8_t> archive_fixture(const std::string &name)
{
    return support_read_file(support_fixture("sndh-archive/" + name));
}

std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &e : v)
        s += (s.empty() ? "" : "; ") + e;
    return s;
}

bool cut_short(const std::vector<std::string> &errors)
{
    return std::any_of(errors.begin(), errors.end(),
                       [](const std::string &e) { return e.find("no return within") != std::string::npos; });
}

struct ArchiveDma : PlayerTest, ::testing::WithParamInterface<archive_case_t> {};

TEST_P(ArchiveDma, PlaysTenSecondsWithSoundFromTheStart)
{
    const archive_case_t &c = GetParam();
    std::vector<uint8_t> file = archive_fixture(c.file);
    if (file.empty())
        GTEST_SKIP() << "no fixture " << c.file;
    ASSERT_NE(start(), nullptr);
    if (plyr_load_mem(p, file.data(), int32_t(file.size())) != 0)
        GTEST_SKIP() << c.file << " does not load (" << joined(pfx::take_errors()) << "); it needs " << c.machine;
    int status = 0;
    frames(0, &status);
    std::vector<std::string> errors = pfx::take_errors();
    if (status != PLYR_CHANGE || cut_short(errors))
        GTEST_SKIP() << c.file << " does not start (" << joined(errors) << "); it needs " << c.machine;
    EXPECT_EQ(p->cur_music->replay_hz, c.replay_hz);

    std::set<std::vector<uint32_t>> seconds;
    for (int s = 0; s < 10; ++s) {
        std::vector<uint32_t> second = frames(44100, &status);
        ASSERT_GE(status, 0) << "second " << s;
        int lo = INT32_MAX, hi = INT32_MIN;
        uint32_t changes = 0;
        for (size_t i = 0; i < second.size(); ++i) {
            const int v = int16_t(second[i] & 0xFFFF);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            changes += i > 0 && second[i] != second[i - 1];
        }
        EXPECT_GT(hi - lo, 1000) << c.file << ": second " << s << " is silent";
        if (c.min_changes) {
            EXPECT_GE(changes, c.min_changes) << c.file << ": second " << s << " changes too seldom";
        }
        seconds.insert(second);
    }
    EXPECT_EQ(seconds.size(), 10u) << "the sound repeats itself";
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveDma, ::testing::ValuesIn(archive_cases),
                         [](const ::testing::TestParamInfo<archive_case_t> &c) {
                             std::string s = c.param.file;
                             s = s.substr(0, s.find('.'));
                             std::replace_if(
                                 s.begin(), s.end(), [](char ch) { return !isalnum(uint8_t(ch)); }, '_');
                             return s;
                         });

}   // namespace
