// An STE tune in an SNDH file through `vexa render`: its init finds the sound cookie and
// starts a DMA sample, the YM-2149 plays a tone beside it, and both reach the sound file.
#include "vexa_run.h"

#include <cmath>
#include <numbers>

M68K_BLOB(os_ste_tune);

namespace {

// An SNDH file around the tune's code: three branches into it (init, exit, play), the
// header tags, then the code, which is position-independent.
std::string ste_sndh()
{
    static const char tag_bytes[] = "SNDHTITLSTE test\0##01\0TC50\0HDNS";
    const std::string tags(tag_bytes, sizeof tag_bytes - 1);
    std::string file(12, '\0');
    file += tags;
    if (file.size() % 2)
        file += '\0';
    const size_t body = file.size();
    for (size_t i = 0; i < 3; ++i) {
        const size_t disp = body + 4 * i - (4 * i + 2);   // a branch counts from its own word + 2
        file[4 * i] = '\x60';
        file[4 * i + 1] = '\0';
        file[4 * i + 2] = char(disp >> 8);
        file[4 * i + 3] = char(disp);
    }
    return file + std::string(reinterpret_cast<const char *>(m68k_os_ste_tune), m68k_os_ste_tune_size);
}

// Amplitude of the left channel's sine components between lo and hi Hz over one second.
double band_amplitude(const vx::sound_t &s, int lo, int hi)
{
    const size_t n = size_t(s.rate);
    double power = 0;
    for (int hz = lo; hz <= hi; ++hz) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * hz * double(i) / double(n);
            re += s.samples[2 * i] * std::cos(a);
            im -= s.samples[2 * i] * std::sin(a);
        }
        power += 2 * (re * re + im * im) / (double(n) * double(n));
    }
    return std::sqrt(2 * power);
}

class VexaSte : public vx::VexaTest {};

TEST_F(VexaSte, DmaSampleAndYmToneBothReachTheSoundFile)
{
    vx::spill(path("ste.sndh"), ste_sndh());
    const vx::run_result r = run("render ste.sndh --length 2 -o ste.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    const vx::sound_t s = vx::read_sound(path("ste.wav"));
    ASSERT_EQ(s.rate, 44100);
    ASSERT_EQ(s.channels, 2);
    ASSERT_GE(s.frames(), size_t(2 * 44100));
    // The second second: the output stage has settled.
    vx::sound_t later = s;
    later.samples.assign(s.samples.begin() + 2 * 44100, s.samples.begin() + 4 * 44100);
    EXPECT_GT(band_amplitude(later, 765, 790), 1000) << "the DMA sample (782 Hz) is missing";
    EXPECT_GT(band_amplitude(later, 480, 496), 1000) << "the YM-2149 tone (488 Hz) is missing";
    size_t mismatched = 0;
    for (size_t i = 0; i + 1 < s.samples.size(); i += 2)
        mismatched += s.samples[i] != s.samples[i + 1];
    EXPECT_EQ(mismatched, 0u) << "a mono sample and the YM play alike on both sides";
}

}   // namespace
