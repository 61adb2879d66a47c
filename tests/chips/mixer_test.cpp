// Output mixers: the left/right blend, mono to stereo, sign masks, the mix buffer.
#include <gtest/gtest.h>

#include <vector>

#include "chips/mixer.h"

using namespace vexa;

namespace {

// Right goes in the high half, left in the low. The casts through uint16_t stop a negative
// sample's sign bits from spilling into the other half: frame(1000, -1000) is 0xFC1803E8.
uint32_t frame(int16_t l, int16_t r) { return (uint32_t{static_cast<uint16_t>(r)} << 16) | static_cast<uint16_t>(l); }

struct BlendCase {
    int16_t l, r;
    // Weight of the opposite side in 65536ths: 0 keeps the sides, 32768 averages them, 65536 swaps
    // them.
    int blend;
    int16_t want_l, want_r;
};

// Each side is (own * (65536 - blend) + other * blend) / 65536, rounded down. At 16384, left 1000
// and right -1000 give 750 - 250 = 500 on the left and -500 on the right.
const BlendCase blend_cases[] = {
    {1000, -1000, 0, 1000, -1000},
    {1000, -1000, 16384, 500, -500},
    {1000, -1000, 32768, 0, 0},
    {1000, -1000, 65536, -1000, 1000},
    {-1, 0, 32768, -1, -1},   // floor, not truncation toward zero
    {32767, -32768, 32768, -1, -1},
    {-32768, -32768, 16384, -32768, -32768},
    {32767, 32767, 49152, 32767, 32767},
    {1000, -1000, -5, 1000, -1000},      // clamped to 0
    {1000, -1000, 70000, -1000, 1000},   // clamped to 65536
};

}   // namespace

TEST(MixerBlend, FramesFollowTheWeightedSum)
{
    for (const BlendCase &c : blend_cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.r << " blend " << c.blend);
        // Odd length: every position of any multi-frame step, and the tail, is visited.
        std::vector<uint32_t> buf(7, frame(c.l, c.r));
        // Copied before the in-place call below overwrites buf, so both calls start from the same
        // frames.
        std::vector<uint32_t> src = buf;
        // The filler differs from every expected frame, so a frame the mixer skips fails the
        // comparison.
        std::vector<uint32_t> dst(7, 0xDEADBEEFu);
        mixer_blend_lr(dst.data(), src.data(), 7, c.blend, 0, 0);
        mixer_blend_lr(buf.data(), buf.data(), 7, c.blend, 0, 0);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(dst[i], frame(c.want_l, c.want_r)) << "frame " << i;
            EXPECT_EQ(buf[i], frame(c.want_l, c.want_r)) << "in place, frame " << i;
            EXPECT_EQ(src[i], frame(c.l, c.r)) << "source untouched, frame " << i;
        }
    }
}

TEST(MixerBlend, SignMasksApplyBeforeAndAfter)
{
    // Flips the top bit of both halves, which converts between signed and offset-binary samples in
    // either direction.
    const uint32_t ob = 0x80008000u;
    struct Case {
        // sign_in is XORed into the frame before the blend and sign_out into the result. Silence
        // 0x80008000 becomes 0, blends to 0 and returns to 0x80008000.
        uint32_t in, sign_in, sign_out, want;
    } cases[] = {
        {0x80008000u, ob, ob, 0x80008000u},   // offset-binary silence
        {frame(1000, -1000) ^ ob, ob, ob, frame(500, -500) ^ ob},
        {frame(1000, -1000), 0, ob, frame(500, -500) ^ ob},   // signed in, offset-binary out
        {frame(1000, -1000) ^ ob, ob, 0, frame(500, -500)},
    };
    for (const Case &c : cases) {
        uint32_t dst = 0;
        mixer_blend_lr(&dst, &c.in, 1, 16384, c.sign_in, c.sign_out);
        EXPECT_EQ(dst, c.want) << std::hex << c.in;
    }
}

TEST(MixerMonoToStereo, LowHalfFillsBothSides)
{
    struct Case {
        // The low half is copied to both sides and the mask is XORed in: 0x0001 gives 0x00010001,
        // then 0x80018001.
        uint32_t in, sign, want;
    } cases[] = {
        {0x1234ABCDu, 0, 0xABCDABCDu},
        {0xFFFF0001u, 0, 0x00010001u},   // the high half is ignored
        {0x00000001u, 0x80008000u, 0x80018001u},
        {0x00008000u, 0x80008000u, 0x00000000u},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> buf(5, c.in);
        std::vector<uint32_t> dst(5, 0);
        // This call must come before the in-place one, which replaces the input.
        mixer_mono_to_stereo(dst.data(), buf.data(), 5, c.sign);
        mixer_mono_to_stereo(buf.data(), buf.data(), 5, c.sign);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(dst[i], c.want) << std::hex << c.in;
            EXPECT_EQ(buf[i], c.want) << std::hex << c.in << " in place";
        }
    }
}

TEST(Mixer, CountZeroOrLessWritesNothing)
{
    const uint32_t src[2] = {frame(1000, -1000), frame(1, 2)};
    // The count is signed; -1 taken as unsigned would run far past these two frames.
    for (int count : {0, -1}) {
        uint32_t dst[2] = {0xDEADBEEFu, 0xDEADBEEFu};
        // A full swap would turn the first frame into (-1000, 1000), so even one stray write
        // shows.
        mixer_blend_lr(dst, src, count, 65536, 0, 0);
        mixer_mono_to_stereo(dst, src, count, 0);
        EXPECT_EQ(dst[0], 0xDEADBEEFu);
        EXPECT_EQ(dst[1], 0xDEADBEEFu);
    }
}

TEST(Mixer, BufferIsOneProcessWideArrayOfFullCapacity)
{
    uint32_t *buf = mix_buffer_get();
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(mix_buffer_get(), buf);
    EXPECT_GE(MIX_BUFFER_FRAMES, 10002);
    buf[MIX_BUFFER_FRAMES - 1] = 0x12345678u;   // the last frame is writable
    // Runs in place over the full capacity, so the last frame is reached by the mixer too: its low
    // half 0x5678 ends up on both sides.
    mixer_mono_to_stereo(buf, buf, MIX_BUFFER_FRAMES, 0);
    EXPECT_EQ(buf[MIX_BUFFER_FRAMES - 1], 0x56785678u);
}
