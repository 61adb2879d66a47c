// The example programs: render_wav writes what vexa_render gives, as a WAV file; tracks
// lists the tracks.
#include "tests/api/api_fixture.h"

#include <sys/wait.h>

namespace {

using api::Api;

// A file that can't be opened gives an empty string, not an error, so the callers' size and text
// checks are what catch a missing output.
std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The caller must make sure that four bytes exist from `at`; the WAV test asserts a 44-byte file
// first.
uint32_t le32(const std::string &s, size_t at)
{
    // Each char goes through uint8_t because a signed char of 0x80 or more would spread its sign
    // over the higher bytes. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

struct Examples : Api {
    // Runs a command with the test's user folder: exit status, output in `out`.
    int run(const std::string &cmd, std::string &out)
    {
        std::string log = (dir / "log").string();
        // stdout is redirected before stderr is joined to it, so both land in the log, and each
        // run overwrites the last one's log.
        int raw = std::system((cmd + " >" + log + " 2>&1").c_str());
        out = slurp(log);
        // A command that did not exit by itself, such as one ended by a signal, gives -1, which
        // matches no expected status.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string write_container()
    {
        api::tune_t t1 = api::paula(100), t2 = api::ym(0);
        t1.name = "One";
        t2.name = "Two";
        std::vector<uint8_t> bytes = api::container({t1, t2}, "Two Tunes");
        std::string path = (dir / "two.vexa").string();
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a command is given the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

TEST_F(Examples, RenderWavWritesTheFramesOfVexaRender)
{
    const std::string tune = write_container(), wav = (dir / "out.wav").string();
    std::string out;
    // A whole track (100 passes), then 1.5 seconds of track 2.
    struct wav_case_t {
        std::string args;
        // The default track is 1, so the first case passes no track; 1.5 s at 44100 Hz is 66150
        // frames.
        int track;
        int64_t frames;   // -1: to the end
    } cases[] = {{"", 1, -1}, {" 1.5 2", 2, 66150}};
    for (const wav_case_t &c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(run(std::string(RENDER_WAV_PATH) + " " + tune + " " + wav + c.args, out), 0) << out;
        const std::string file = slurp(wav);
        ASSERT_GE(file.size(), 44u);
        EXPECT_EQ(file.substr(0, 4), "RIFF");
        EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le32(file, 24), 44100u);
        EXPECT_EQ(le32(file, 40), file.size() - 44);
        ASSERT_NE(open_file(tune), nullptr);
        ASSERT_EQ(vexa_select_track(p, c.track), 0);
        std::vector<int16_t> want = c.frames < 0 ? api::render_all(p) : api::render(p, c.frames);
        vexa_close(p);
        p = nullptr;
        ASSERT_EQ(file.size() - 44, want.size() * 2);
        // Samples are compared as raw bytes after the 44-byte header, so this counts on a
        // little-endian host, as WAV data is.
        EXPECT_EQ(file.compare(44, std::string::npos, reinterpret_cast<const char *>(want.data()), want.size() * 2), 0);
    }
    EXPECT_EQ(run(std::string(RENDER_WAV_PATH) + " " + (dir / "none").string() + " " + wav, out), 1);
    EXPECT_NE(out.find("No such file"), std::string::npos) << out;
    EXPECT_EQ(run(std::string(RENDER_WAV_PATH) + " " + tune + " " + wav + " 1 3", out), 1);
    EXPECT_NE(out.find("track 3: out of range 1..2"), std::string::npos) << out;
}

TEST_F(Examples, TracksListsEveryTrack)
{
    std::string out;
    ASSERT_EQ(run(std::string(TRACKS_PATH) + " " + write_container(), out), 0) << out;
    // Searching backwards from position 0 can match only at the very start, so this line must come
    // first in the output.
    EXPECT_EQ(out.rfind("Two Tunes (-): 2 track(s), default 1\n", 0), 0u) << out;
    EXPECT_NE(out.find(" 1  One / ???  50 Hz  Paula   0:02.002 (tag)\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" 2  Two / ???  50 Hz  YM   3:00.000 (default)\n"), std::string::npos) << out;
}

}   // namespace
