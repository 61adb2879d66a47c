// How vexa ends: 0 when the work was done, 2 for a wrong command line (nothing is done),
// 1 when the work failed, with one line on stderr naming the file, and no output left.
#include "vexa_run.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vx::run_result;
using vx::spill;

// Every name in the folder that no case may leave behind: sound files and temporaries.
std::vector<std::string> outputs(const std::string &dir)
{
    return vx::names_in(dir, [](const std::string &n) {
        return n.find(".wav") != std::string::npos || n.find(".flac") != std::string::npos ||
               n.find(".ogg") != std::string::npos || n == "o";
    });
}

struct exit_case {
    const char *args;
    int status;
    const char *err;   // expected in stderr (stdout for status 0)
};

class VexaExit : public vx::VexaTest {
protected:
    void check(const exit_case &c)
    {
        run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        const std::string &text = c.status == 0 ? r.out : r.err;
        EXPECT_NE(text.find(c.err), std::string::npos) << c.args << "\n" << text;
        if (c.status == 1) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": one line\n" << r.err;
        }
        EXPECT_EQ(outputs(dir), std::vector<std::string>()) << c.args;
    }
};

TEST_F(VexaExit, HelpAndVersion)
{
    const exit_case cases[] = {
        {"--help", 0, "Subcommands:\n  info"},  {"--version", 0, "vexa "},
        {"info --help", 0, "--json"},           {"render --help", 0, "--fade"},
        {"play --help", 0, "pause or play on"}, {"pack --help", 0, "-o,--output"},
    };
    for (const exit_case &c : cases)
        check(c);
    EXPECT_NE(run("--help").out.find("render"), std::string::npos);
}

TEST_F(VexaExit, UsageErrors)
{
    tone_container({2});
    const exit_case cases[] = {
        {"", 2, "A subcommand is required"},
        {"frobnicate", 2, "'frobnicate' is not a subcommand (info, render, play, pack, config, scope)"},
        {"info", 2, "files is required"},
        {"info --bogus tones.vexa", 2, "--bogus"},
        {"render tones.vexa --track 0", 2, "--track"},
        {"render tones.vexa --track 1 --all", 2, "excludes"},
        {"render tones.vexa --length 1:75", 2, "'1:75' is not a length"},
        {"render tones.vexa --length 0", 2, "more than 0"},
        {"render tones.vexa --length 25:00:00", 2, "longer than a day"},
        {"render tones.vexa --length 1:2:03", 2, "not a length"},
        {"render tones.vexa --length 1:00:00:00", 2, "not a length"},
        {"render tones.vexa --format mp3 -o out/", 2, "--format"},
        {"render tones.vexa --all -o -", 2, "-o - writes one output"},
        {"render tones.vexa --fade -1", 2, "--fade"},
        {"render tones.vexa --rate 100", 2, "--rate"},
        {"render tones.vexa -j 0", 2, "--jobs"},
        {"render tones.vexa -o song.mp3", 2, "no sound format"},
        {"render tones.vexa tones.vexa -o out/", 2, "two outputs would be named 'out/tones.wav'"},
        {"render tones.vexa tones.vexa -o .", 2, "two outputs would be named './tones.wav'"},
        {"play", 2, "give music files or folders to play"},
        {"play tones.vexa --track 0", 2, "--track"},
        {"pack tones.txt", 2, "--output is required"},
    };
    for (const exit_case &c : cases)
        check(c);
}

TEST_F(VexaExit, Failures)
{
    tone_container({2, 0});
    spill(path("config.txt"), "default_time = 0\n");
    mkdir(path("folder").c_str(), 0755);
    spill(path("empty.sndh"), "");
    spill(path("notes.txt"), "These are not the notes you are looking for.\n");
    // A whole ICE block whose packed bit stream cannot be unpacked.
    std::string ice("ICE!\0\0\0\x3c\0\0\x01\0", 12);
    for (char c = 7; c < 54; ++c)
        ice += c;
    spill(path("damaged.ice"), ice + "\x01");
    std::string cut = ice + "\x01";
    cut[6] = 1;   // packed size 0x1003C: the file ends long before
    spill(path("cut.ice"), cut);
    const exit_case cases[] = {
        {"info missing.sndh", 1, "vexa: missing.sndh: No such file or directory\n"},
        {"info folder", 1, "vexa: folder: is a directory\n"},
        {"info empty.sndh", 1, "vexa: empty.sndh: empty file\n"},
        {"info /dev/null", 1, "vexa: /dev/null: not a regular file\n"},
        // The person's sentence, not the library's texts (which name its functions).
        {"info notes.txt", 1, "vexa: notes.txt: not a music file (no SNDH, YM or container header)\n"},
        {"info damaged.ice", 1, "vexa: damaged.ice: damaged ICE data\n"},
        {"info cut.ice", 1, "vexa: cut.ice: truncated ICE data\n"},
        {"render notes.txt", 1, "vexa: notes.txt: not a music file (no SNDH, YM or container header)\n"},
        {"render tones.vexa --track 3", 1, "vexa: tones.vexa: no track 3 (the file has 2)\n"},
        {"render tones.vexa -o nowhere/x.wav", 1, "vexa: nowhere/x.wav: cannot create: No such file or directory\n"},
        {"render tones.vexa -o tones.vexa.wav --length 999:00", 1, "too long for a WAV file"},
        {"play missing.sndh", 1, "vexa: missing.sndh: No such file or directory\n"},
        {"play tones.vexa --track 3", 1, "vexa: tones.vexa: no track 3 (the file has 2)\n"},
    };
    for (const exit_case &c : cases)
        check(c);
}

// A failing file does not stop the others, but the status tells that one failed.
TEST_F(VexaExit, OneBadFileAmongGoodOnes)
{
    tone_container({2});
    run_result r = run("info tones.vexa missing.sndh");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Test tones"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "vexa: missing.sndh: No such file or directory\n");
}

// A configuration that is not a regular file holds nothing up; a setting that cannot be
// saved keeps the old file as it was, and `vexa config` says why.
TEST_F(VexaExit, TheConfigurationNeitherHoldsUpNorFailsTheWork)
{
    tone_container({1});
    ASSERT_EQ(mkfifo(path("config.txt").c_str(), 0600), 0);
    run_result r = run("render tones.vexa -o fifo.wav", "timeout 30");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(vx::exists(path("fifo.wav")));

    unlink(path("config.txt").c_str());
    ASSERT_EQ(mkdir(path("config.txt").c_str(), 0755), 0);
    spill(path("config.txt/keep"), "");   // a folder in its place: the rename fails
    r = run("render tones.vexa -o folder.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "a render writes no configuration";
    EXPECT_TRUE(vx::exists(path("folder.wav")));
    r = run("config default_time=60");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vexa: the configuration was not saved: VEXAsmall_file_replace(" + path("config.txt") +
                         ") : renaming failed (Is a directory); the old file is kept\n");
    EXPECT_TRUE(vx::exists(path("config.txt/keep")));
}

}   // namespace
