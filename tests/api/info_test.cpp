// What the file says: the disk and each track, as containers and SNDH files give it.
#include "tests/api/api_fixture.h"

#include <cstring>
#include <vector>

namespace {

using api::Api;

// Building a std::string from a null pointer is undefined, so a missing text becomes a visible
// word and the comparison fails readably.
std::string or_null(const char *s) { return s ? s : "(null)"; }

TEST_F(Api, ContainerInfoAndTracks)
{
    api::tune_t first = api::paula(10), second = api::ym(0);
    first.name = "First";
    first.author = "Someone";
    second.name = "Second";
    // The last argument picks the default track counting from 0, while the interface counts from
    // 1: the 1 here comes back as track 2.
    ASSERT_NE(open(api::container({first, second}, "The Disk", 1)), nullptr) << vexa_last_error(nullptr);
    vexa_info info;
    ASSERT_EQ(vexa_get_info(p, &info), 0);
    EXPECT_EQ(or_null(info.name), "The Disk");
    EXPECT_EQ(info.year, nullptr);
    EXPECT_EQ(info.track_count, 2);
    EXPECT_EQ(info.default_track, 2);
    EXPECT_EQ(info.rate, 44100u);
    EXPECT_EQ(vexa_current_track(p), 2) << "the open starts the default track";

    vexa_track_info t;
    ASSERT_EQ(vexa_get_track_info(p, 1, &t), 0);
    EXPECT_EQ(or_null(t.name), "First");
    EXPECT_EQ(or_null(t.author), "Someone");
    EXPECT_EQ(or_null(t.composer), "Someone") << "the composer defaults to the author";
    EXPECT_EQ(t.ripper, nullptr);
    EXPECT_EQ(t.hardware, uint32_t(VEXA_HARDWARE_PAULA));
    EXPECT_EQ(t.replay_hz, 50u);
    // Ten passes at 50 Hz, 20 ms each, make 200 ms.
    EXPECT_EQ(t.length_ms, 200u);
    EXPECT_EQ(t.length_source, VEXA_LENGTH_TAGGED);
    ASSERT_EQ(vexa_get_track_info(p, 2, &t), 0);
    EXPECT_EQ(or_null(t.name), "Second");
    EXPECT_EQ(t.hardware, uint32_t(VEXA_HARDWARE_YM2149));
    // A tune made with 0 passes carries no length, so the default of 3 minutes stands in and the
    // source says so.
    EXPECT_EQ(t.length_ms, 180000u);
    EXPECT_EQ(t.length_source, VEXA_LENGTH_DEFAULT);

    // Track 1 is selected first so that selecting 0 has to move the player; it already stood on
    // track 2 after the open.
    ASSERT_EQ(vexa_select_track(p, 1), 0);
    EXPECT_EQ(vexa_current_track(p), 1);
    ASSERT_EQ(vexa_select_track(p, 0), 0);
    EXPECT_EQ(vexa_current_track(p), 2) << "track 0 is the default";
}

// A small SNDH file whose routines only return, with every text tag.
std::vector<uint8_t> sndh_with_texts()
{
    // Three entries of four bytes, each an rts and a nop, so every routine returns at once and the
    // tags start at byte 12.
    static const uint8_t code[] = {0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x75, 0x4E, 0x71};
    const char tags[] = "SNDH"
                        "TITLSynthetic\0"
                        "COMMSomeone\0"
                        "RIPPA Ripper\0"
                        "CONVA Converter\0"
                        "YEAR1999\0"
                        "##01\0"
                        "TC50\0"
                        "HDNS\0\0\0";
    // sizeof counts the zeros inside the tags and the closing one, where strlen would stop after
    // the title. The extra 64 bytes stay zero.
    std::vector<uint8_t> file(sizeof code + sizeof tags + 64, 0);
    std::memcpy(file.data(), code, sizeof code);
    std::memcpy(file.data() + sizeof code, tags, sizeof tags);
    return file;
}

TEST_F(Api, SndhTextsReachTheTrackInfo)
{
    ASSERT_NE(open(sndh_with_texts()), nullptr) << vexa_last_error(nullptr);
    vexa_info info;
    ASSERT_EQ(vexa_get_info(p, &info), 0);
    EXPECT_EQ(or_null(info.name), "Synthetic");
    EXPECT_EQ(or_null(info.year), "1999");
    vexa_track_info t;
    ASSERT_EQ(vexa_get_track_info(p, 1, &t), 0);
    EXPECT_EQ(or_null(t.author), "Someone");
    // A tag's name is its first four letters, so "RIPPA Ripper" is RIPP followed by "A Ripper";
    // CONV below splits the same way.
    EXPECT_EQ(or_null(t.ripper), "A Ripper");
    EXPECT_EQ(or_null(t.converter), "A Converter");
    // Both chips are reported although the routines touch no hardware, so the bits do not depend
    // on what the tune plays.
    EXPECT_EQ(t.hardware, uint32_t(VEXA_HARDWARE_YM2149 | VEXA_HARDWARE_STE));
    EXPECT_EQ(t.replay_hz, 50u);
}

TEST_F(Api, SndhFixtureInfo)
{
    API_NEED_FIXTURE("Forever_Ardcore.sndh");
    ASSERT_NE(open_file(api::fixture("Forever_Ardcore.sndh")), nullptr) << vexa_last_error(nullptr);
    vexa_info info;
    ASSERT_EQ(vexa_get_info(p, &info), 0);
    EXPECT_EQ(or_null(info.name), "Forever 'Ardcore");
    EXPECT_EQ(or_null(info.year), "2005");
    vexa_track_info t;
    ASSERT_EQ(vexa_get_track_info(p, 1, &t), 0);
    EXPECT_EQ(t.replay_hz, 70u);
    EXPECT_EQ(t.length_ms, 184000u);
    EXPECT_EQ(t.length_source, VEXA_LENGTH_TAGGED);
}

// A tune without a length tag: the song end is searched, and the selected track then ends
// there; a tagged track keeps its tag.
TEST_F(Api, FindLengthOfAnUntaggedTrack)
{
    API_NEED_FIXTURE("Lap_27.sndh");
    ASSERT_NE(open_file(api::fixture("Lap_27.sndh")), nullptr) << vexa_last_error(nullptr);
    vexa_track_info t;
    ASSERT_EQ(vexa_get_track_info(p, 1, &t), 0);
    // This must be checked before the search: a tagged file would make the rest of the test prove
    // nothing about finding an end.
    EXPECT_EQ(t.length_source, VEXA_LENGTH_DEFAULT);
    ASSERT_EQ(vexa_find_length(p, 1, &t), 0) << vexa_last_error(p);
    EXPECT_EQ(t.length_source, VEXA_LENGTH_FOUND);
    EXPECT_GT(t.length_ms, 160000u);
    EXPECT_LT(t.length_ms, 170000u);
    // The search must not leave the player at the place where it found the end.
    EXPECT_EQ(vexa_position(p), 0u) << "the track starts again";
    // Seeking to one second before the found end keeps the render short. It would also fail if the
    // new length had not reached the player and the track still ended before that point.
    ASSERT_EQ(vexa_seek(p, t.length_ms - 1000), 0) << "the track now ends at the found length";
    std::vector<int16_t> buf(2 * 44100 * 2);
    // Two seconds are asked for but only about one is left, so the short count shows where the
    // track ends. For a length of 165 s, 8250 passes each 0.021 ms short end about 0.17 s early,
    // leaving some 0.83 s or 36500 frames, inside the bounds of 33075 and 66150.
    int64_t n = vexa_render(p, buf.data(), 44100 * 2);
    // The end is counted in passes of the replay, 19.979 ms each here (the PAL frame) against
    // the 20 ms a pass counts in the figure: so a little earlier than the figure says.
    EXPECT_GT(n, 44100 * 3 / 4);
    EXPECT_LT(n, 44100 * 3 / 2);
    // Asking for a track the file does not have is an error, not a fall back to the default track.
    EXPECT_EQ(vexa_find_length(p, 2, &t), -1) << "no track 2";
}

TEST_F(Api, FindLengthKeepsATag)
{
    API_NEED_FIXTURE("Forever_Ardcore.sndh");
    ASSERT_NE(open_file(api::fixture("Forever_Ardcore.sndh")), nullptr) << vexa_last_error(nullptr);
    vexa_track_info t;
    ASSERT_EQ(vexa_find_length(p, 1, &t), 0);
    // The call succeeds on a tagged track too, and the source must stay TAGGED rather than turn to
    // FOUND, with the length unchanged.
    EXPECT_EQ(t.length_source, VEXA_LENGTH_TAGGED);
    EXPECT_EQ(t.length_ms, 184000u);
}

TEST_F(Api, VersionAndVoiceNames)
{
    // More than four characters is the least that a version of three numbers with dots takes, as
    // in "1.2.3".
    EXPECT_GT(std::strlen(vexa_version()), 4u);
    EXPECT_EQ(or_null(vexa_voice_name(VEXA_VOICE_YM_A)), "ym-a");
    EXPECT_EQ(or_null(vexa_voice_name(VEXA_VOICE_DMA)), "dma");
    EXPECT_EQ(or_null(vexa_voice_name(VEXA_VOICE_PAULA_3)), "paula-3");
    // VEXA_VOICES is the count, so it is the first number past the last voice. Both ends of the
    // range must give null rather than read outside the names.
    EXPECT_EQ(vexa_voice_name(VEXA_VOICES), nullptr);
    EXPECT_EQ(vexa_voice_name(-1), nullptr);
}

}   // namespace
