// vexa render's outputs and lengths: tags read back from every format, folders made for
// outputs, --format, WAV on standard output, the song end found and --loops, the length
// sources in info, and a render process killed outright leaving nothing behind.
#include "vexa_run.h"

#include <signal.h>

#include <cstring>

M68K_BLOB(song_end);

namespace {

using vx::q;
using vx::read_sound;
using vx::run_result;
using vx::sound_t;

constexpr int RATE = 44100;

class VexaOutput : public vx::VexaTest {
protected:
    // "ends.vexa": the song-end test tune as a loop (2 s + 20 s), a repeat of its writes
    // (every 30 s) and a track that falls silent after 3 s, then one with a tag of 4 s.
    void ends_container()
    {
        vx::spill(path("ends.bin"), std::string(reinterpret_cast<const char *>(m68k_song_end), m68k_song_end_size));
        std::string desc = "name = Ends\n";
        for (int mode : {1, 2, 3, 1})
            desc += "[music]\nname = Mode " + std::to_string(mode) + "\nd0 = " + std::to_string(mode) +
                    "\nhardware = ym\ndata = ends.bin\n";
        desc += "seconds = 4\n";
        vx::spill(path("ends.txt"), desc);
        ASSERT_EQ(run("pack ends.txt -o ends.vexa").status, 0);
    }
};

std::string tag(SNDFILE *f, int type)
{
    const char *s = sf_get_string(f, type);
    return s ? s : "";
}

// Title, artist (the composer), album, date, track number and a comment with the number of
// tracks, the ripper (none here: the file says "Not ripped") and the converter, in WAV
// (LIST/INFO), FLAC and Ogg (Vorbis comments).
TEST_F(VexaOutput, TagsInEveryFormat)
{
    VX_NEED_FIXTURES();
    for (const char *out : {"t.wav", "t.flac", "t.ogg"}) {
        ASSERT_EQ(run("render " + q(vx::fixture("Forever_Ardcore.sndh")) + " --length 1 -o " + out).status, 0);
        SF_INFO info = {};
        SNDFILE *f = sf_open(path(out).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << out;
        EXPECT_EQ(tag(f, SF_STR_TITLE), "Forever 'Ardcore") << out;
        EXPECT_EQ(tag(f, SF_STR_ARTIST), "gwEm (Jeff Wayne remix)") << out;
        EXPECT_EQ(tag(f, SF_STR_ALBUM), "Forever 'Ardcore") << out;
        EXPECT_EQ(tag(f, SF_STR_DATE), "2005") << out;
        EXPECT_EQ(tag(f, SF_STR_TRACKNUMBER), "1") << out;
        EXPECT_EQ(tag(f, SF_STR_COMMENT), "track 1 of 1; converted by maxYMiser by Gareth Morris (c)2005") << out;
        sf_close(f);
    }
    // A name the file does not give ("???" in info) is no tag at all.
    ends_container();
    ASSERT_EQ(run("render ends.vexa -t 4 -q -o anon.flac").status, 0);
    SF_INFO info = {};
    SNDFILE *f = sf_open(path("anon.flac").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(tag(f, SF_STR_TITLE), "Mode 1");
    EXPECT_EQ(tag(f, SF_STR_ARTIST), "") << "no composer, no author";
    sf_close(f);
}

// -o DIR/ makes the folder (and those above it); several files make it too; --format sets
// the outputs' format there and for the default names.
TEST_F(VexaOutput, FoldersAndFormat)
{
    tone_container({1});
    ASSERT_EQ(run("render tones.vexa -o made/deeper/ --format flac").status, 0);
    EXPECT_EQ(read_sound(path("made/deeper/tones.flac")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    run_result r = run("pack tones.txt -o more.vexa");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run("render tones.vexa more.vexa -o several --format ogg");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *name : {"several/tones.ogg", "several/more.ogg"})
        EXPECT_EQ(read_sound(path(name)).format, SF_FORMAT_OGG | SF_FORMAT_VORBIS) << name;
    ASSERT_EQ(run("render tones.vexa --format flac").status, 0);
    EXPECT_EQ(read_sound(path("tones.flac")).frames(), size_t(RATE));
    // A folder that cannot be made is named in the message.
    vx::spill(path("plain"), "x");
    r = run("render tones.vexa -o plain/sub/");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("vexa: plain/sub/: cannot create the folder"), 0u) << r.err;
}

// -o - writes the same WAV as a file would hold, header first, through a pipe.
TEST_F(VexaOutput, WavOnStandardOutput)
{
    tone_container({0});
    ASSERT_EQ(run("render tones.vexa --length 1.5 -o file.wav").status, 0);
    run_result r = run("render tones.vexa --length 1.5 -o -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "standard output: 0:01.5, WAV, 44100 Hz\n") << "the line for the output, on stderr";
    vx::spill(path("piped.wav"), r.out);
    sound_t file = read_sound(path("file.wav")), piped = read_sound(path("piped.wav"));
    EXPECT_EQ(piped.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(piped.frames(), size_t(1.5 * RATE));
    EXPECT_EQ(piped.samples, file.samples);
    EXPECT_EQ(r.out.size(), 44 + size_t(1.5 * RATE) * 4) << "a plain 44-byte header, then the samples";
}

// The output rules: --format on standard output, and where it disagrees with a name; a sound
// file's name for several inputs; outputs replaced unless -n; one line per output unless -q;
// standard input as the music file.
TEST_F(VexaOutput, NamesFormatsAndOverwriting)
{
    tone_container({1});
    run_result r = run("render tones.vexa -l 1 --format flac -o -");
    ASSERT_EQ(r.status, 0) << r.err;
    vx::spill(path("piped.flac"), r.out);
    EXPECT_EQ(read_sound(path("piped.flac")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(read_sound(path("piped.flac")).frames(), size_t(RATE));
    EXPECT_EQ(r.err, "standard output: 0:01.0, FLAC, 44100 Hz\n");

    struct {
        const char *args;
        int status;
        const char *err;   // the first line of stderr
    } cases[] = {
        {"render tones.vexa --format flac -o x.wav", 2,
         "vexa render: --format flac disagrees with the output's name 'x.wav'"},
        {"render tones.vexa --format wav -o x.ym", 2,
         "vexa render: --format wav disagrees with the output's name 'x.ym' (a YM register dump)"},
        {"render tones.vexa --loops 2 -o x.ym", 2,
         "vexa render: --loops: a YM register dump holds one play of the track and its loop frame, not a sound to "
         "loop or fade"},
        {"render tones.vexa --fade 2 -o x.ym", 2,
         "vexa render: --fade: a YM register dump holds one play of the track and its loop frame, not a sound to "
         "loop or fade"},
        {"render tones.vexa tones.txt -o two.wav", 2,
         "vexa render: 'two.wav' names one sound file, but 2 files are given: name a folder (ending with /) for "
         "their outputs"},
        {"render tones.vexa -o x.mp3", 2, "vexa render: 'x.mp3': no sound format for this name (.wav, .flac, .ogg, or .ym for a register dump)"},
        {"render tones.vexa --lenght 3", 2, "vexa render: The following argument was not expected: --lenght"},
        {"render tones.vexa -o kept.wav", 0, "kept.wav: 0:01.0, WAV, 44100 Hz"},
        {"render tones.vexa -o kept.wav -n", 1, "vexa: kept.wav: exists already (not overwritten: --no-overwrite)"},
        {"render tones.vexa -o kept.wav -q", 0, ""},
    };
    for (const auto &c : cases) {
        vx::spill(path("kept.wav"), "old");
        r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        const std::string &text = c.status == 0 ? r.out : r.err;
        EXPECT_EQ(text.substr(0, text.find('\n')), c.err) << c.args;
        EXPECT_FALSE(vx::exists(path("two.wav"))) << c.args;
        EXPECT_EQ(vx::slurp(path("kept.wav")) == "old", c.status != 0 || strstr(c.args, "kept") == nullptr)
            << c.args << ": replaced unless -n or a mistake";
    }
    r = run("render - -t 1 -o in.wav < tones.vexa");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_sound(path("in.wav")).frames(), size_t(RATE));
    r = run("info - < tones.txt");
    EXPECT_EQ(r.err, "vexa: standard input: not a music file (no SNDH, YM or container header)\n");
}

// A terminal on standard output gets no sound (script(1) gives the program one).
TEST_F(VexaOutput, StandardOutputOnATerminalIsRefused)
{
    tone_container({1});
    const std::string cmd = "cd " + q(dir) + " && VEXA_HOME=" + q(dir) + " script -qec " +
                            q(q(VEXA_PATH) + " render tones.vexa -o -") + " /dev/null > " + q(path("tty.txt")) +
                            " 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    const std::string text = vx::slurp(path("tty.txt"));
    EXPECT_EQ(text.rfind("vexa render: standard output is a terminal", 0), 0u) << text;
}

// Lengths found: one play of the loop (or --loops N of its period, then the fade), the
// repeat and the silence, and a tag that still wins; info --scan gives their sources (the
// tracks searched side by side), plain info searches nothing.
TEST_F(VexaOutput, FoundLengthsAndLoops)
{
    ends_container();
    run_result r = run("render ends.vexa --all -o one.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t one[] = {22 * RATE, 30 * RATE, 3 * RATE, 4 * RATE};
    for (int t = 0; t < 4; ++t) {
        sound_t s = read_sound(path("one-0" + std::to_string(t + 1) + ".wav"));
        EXPECT_NEAR(double(s.frames()), double(one[t]), t == 2 ? 0.2 * RATE : 0) << "track " << t + 1;
    }
    ASSERT_EQ(run("render ends.vexa --track 1 --loops 3 --fade 2 -o three.wav").status, 0);
    sound_t three = read_sound(path("three.wav"));
    EXPECT_EQ(three.frames(), size_t((2 + 3 * 20 + 2) * RATE)) << "start, three periods, the fade";
    EXPECT_FALSE(vx::silent(std::vector<int16_t>(three.samples.end() - 2 * RATE, three.samples.end() - RATE)))
        << "the fade plays the loop on";

    r = run("info --json --scan ends.vexa");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *s :
         {"\"length_ms\":22000,\"length_source\":\"found\",\"found_length_ms\":22000,\"found_source\":\"loop\"",
          "\"length_ms\":30000,\"length_source\":\"found\",\"found_length_ms\":30000,\"found_source\":\"repeat\"",
          "\"length_source\":\"found\",\"found_length_ms\":3080,\"found_source\":\"silence\"",
          "\"length_ms\":4000,\"length_source\":\"tag\""})
        EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    EXPECT_NE(
        r.out.find("\"length_ms\":4000,\"length_source\":\"tag\",\"found_length_ms\":22000,\"found_source\":\"loop\","
                   "\"loop_start_ms\":2000,\"loop_ms\":20000"),
        std::string::npos)
        << r.out;
    r = run("info --scan ends.vexa");
    EXPECT_NE(r.out.find("    length:   0:22 (loop found)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    length:   0:30 (repeat found)\n"), std::string::npos) << r.out;
    r = run("info ends.vexa");
    EXPECT_EQ(r.out.find("found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    length:   3:00 (default (not searched))\n"), std::string::npos) << r.out;
}

// --loops applies to every track whose loop is found, a tagged one too; without it the tag
// holds. info --scan says so for a tagged track with a loop.
TEST_F(VexaOutput, LoopsWinOverATag)
{
    ends_container();
    struct {
        const char *loops;
        size_t seconds;
    } cases[] = {{"", 4}, {"--loops 1", 2 + 20}, {"--loops 2", 2 + 2 * 20}};
    for (const auto &c : cases) {
        run_result r = run(std::string("render ends.vexa --track 4 -q -o t.wav ") + c.loops);
        ASSERT_EQ(r.status, 0) << c.loops << "\n" << r.err;
        EXPECT_EQ(read_sound(path("t.wav")).frames(), c.seconds * RATE) << c.loops;
    }
    run_result r = run("info --scan ends.vexa");
    EXPECT_NE(r.out.find("    found:    0:22 (loop from 0:02, every 0:20); render --loops N plays it in place of the "
                         "tag\n"),
              std::string::npos)
        << r.out;
}

// A render process killed by a signal it cannot catch leaves no file: the others go on, the
// run fails and names the output's input.
TEST_F(VexaOutput, KilledChildLeavesNothing)
{
    tone_container({0, 0});
    pid_t pid = start("render tones.vexa --all --length 60:00 -j 2 -o long.flac");
    ASSERT_GT(pid, 0);
    std::vector<pid_t> children;
    ASSERT_TRUE(vx::wait_for([&] {
        std::string list = vx::slurp("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        children.clear();
        for (size_t at = 0; at < list.size();) {
            children.push_back(pid_t(std::atoi(list.c_str() + at)));
            at = list.find(' ', at);
            at = at == std::string::npos ? list.size() : at + 1;
        }
        return children.size() == 2;
    }));
    kill(children[0], SIGKILL);
    kill(children[1], SIGKILL);
    run_result r = finish(pid);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("render process ended by signal 9"), std::string::npos) << r.err;
    EXPECT_EQ(vx::names_in(dir, [](const std::string &n) { return n.find("long") != std::string::npos; }),
              std::vector<std::string>());
}

}   // namespace
