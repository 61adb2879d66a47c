// cmake --install into a staging folder gives the program, the library archive, its
// headers under include/vexa/ and vexa.pc: a small program builds against it with
// `pkg-config --cflags --libs vexa` and plays, and the installed vexa finds its shared
// data (the SNDH replay) under the prefix.
#include "vexa_run.h"

#include "include/vexa/vexa.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace {

using vx::q;
using vx::run_result;

// A host of its own: includes every installed header (each must stand on the installed
// ones alone), defines globals named as parts of the library's inside are (they must
// neither clash with a header nor with the archive at link time), builds a container of the
// test tone in memory, plays one second of it and says whether it made sound.
std::string host_program(const std::string &includes)
{
    std::string bytes;
    for (uint32_t i = 0; i < m68k_tone_size; ++i)
        bytes += std::to_string(m68k_tone[i]) + ",";
    return includes +
           "#include <cstdio>\n"
           "#include <cstdlib>\n"
           "int ym, mw, korva, cond_table[16];\n"
           "int get_ea(int mode) { return mode + ym + mw + korva + cond_table[0]; }\n"
           "static const uint8_t tone[] = {" +
           bytes +
           "};\n"
           "static void *take(int32_t n) { return std::malloc(n > 0 ? size_t(n) : 1); }\n"
           "static int32_t give(void *p) { std::free(p); return 0; }\n"
           "static disk_desc_t disk;\n"
           "int main() {\n"
           "    plyr_init_t init = {};\n"
           "    init.alloc_hook = take;\n"
           "    init.free_hook = give;\n"
           "    plyr_t *p = plyr_init(&init);\n"
           "    disk.nb_musics = 1;\n"
           "    disk.musics[0] = {};\n"
           "    disk.musics[0].d0 = 1;\n"
           "    disk.musics[0].hwflags = VEXA_HW_YM;\n"
           "    disk.musics[0].data = tone;\n"
           "    disk.musics[0].data_size = int32_t(sizeof tone);\n"
           "    int32_t size = 0;\n"
           "    void *container = VEXAfile_save_memory(&disk, &size);\n"
           "    if (!p || !container || plyr_load_mem(p, container, size) < 0)\n"
           "        return 1;\n"
           "    if (get_ea(0) != 0)\n"
           "        return 3;\n"
           "    VEXAfree(container);\n"
           "    int loud = 0;\n"
           "    for (int i = 0; i < 44100; ++i) {\n"
           "        uint32_t frame;\n"
           "        if (plyr_process(p, &frame, 1) < 0)\n"
           "            return 2;\n"
           "        loud += frame != 0;\n"
           "    }\n"
           "    plyr_shutdown(p);\n"
           "    std::printf(\"%s\\n\", loud > 22050 ? \"sound\" : \"silence\");\n"
           "    return 0;\n"
           "}\n";
}

class VexaInstall : public vx::VexaTest {
protected:
    // Runs a shell command in the test's folder: its exit status, output in `log`.
    int shell(const std::string &cmd, std::string &log) const
    {
        int raw = std::system(("cd " + q(dir) + " && (" + cmd + ") >" + q(path(".log")) + " 2>&1").c_str());
        log = vx::slurp(path(".log"));
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST_F(VexaInstall, StagedPrefixBuildsAHostWithPkgConfig)
{
    std::string stage = path("stage"), log;
    ASSERT_EQ(shell(q(TALVIK_CMAKE) + " --install " + q(TALVIK_BUILD_DIR) + " --prefix " + q(stage), log), 0) << log;
    for (const char *file :
         {"bin/vexa", "include/vexa/vexa.h", "include/vexa/player/plyr.h", "include/vexa/cpu/korva.h",
          "include/vexa/files/vexafile_write.h", "include/vexa/chips/ym2149.h", "share/vexa/Replay/sndh_ice.bin"})
        EXPECT_TRUE(vx::exists(stage + "/" + file)) << file;

    ASSERT_EQ(shell("dirname \"$(find " + q(stage) + " -name vexa.pc)\"", log), 0);
    std::string pc_dir = log.substr(0, log.find('\n'));
    ASSERT_EQ(shell("cd " + q(stage + "/include/vexa") + " && find . -name '*.h' | sort", log), 0);
    std::string includes;
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        includes += "#include <vexa/" + log.substr(at + 2, end - at - 2) + ">\n";
    EXPECT_NE(includes.find("<vexa/player/plyr.h>"), std::string::npos) << includes;
    // The include folder only: no generic names such as "files/config.h" on a host's path.
    ASSERT_EQ(shell("PKG_CONFIG_PATH=" + q(pc_dir) + " pkg-config --cflags vexa", log), 0) << log;
    EXPECT_EQ(log.find("-I"), 0u) << log;
    EXPECT_EQ(log.find("-I", 1), std::string::npos) << "one folder: " << log;
    EXPECT_NE(log.find("/include \n"), std::string::npos) << log;
    // Only the rooms' faces: no header from a room's inside, and no folder besides the rooms.
    ASSERT_EQ(shell("cd " + q(stage + "/include/vexa") + " && find . -mindepth 2 -type d | sort", log), 0);
    EXPECT_EQ(log, "") << "folders inside a room";
    EXPECT_EQ(includes.find("internal"), std::string::npos) << includes;
    vx::spill(path("host.cpp"), host_program(includes));
    std::string build = "PKG_CONFIG_PATH=" + q(pc_dir) + " && export PKG_CONFIG_PATH && " + q(TALVIK_CXX) +
                        " -std=c++20 -Wall -Wextra -Werror " TALVIK_SANITIZE_FLAGS " host.cpp -o host "
                        "$(pkg-config --cflags --libs vexa)";
    ASSERT_EQ(shell(build, log), 0) << log;
    ASSERT_EQ(shell("VEXA_HOME=" + q(dir) + " ./host", log), 0) << log;
    EXPECT_EQ(log, "sound\n");

    // The installed program takes its shared folder from the prefix, not from the build tree.
    ASSERT_EQ(shell("VEXA_HOME=" + q(dir) + " " + q(stage + "/bin/vexa") + " --version", log), 0) << log;
    EXPECT_EQ(log.rfind("vexa ", 0), 0u) << log;
    if (vx::exists(vx::fixture("Lap_27.sndh"))) {
        std::string cmd = "env -u VEXA_DATA VEXA_HOME=" + q(dir) + " " + q(stage + "/bin/vexa") + " -v render " +
                          q(vx::fixture("Lap_27.sndh")) + " --length 1 -o lap.wav";
        ASSERT_EQ(shell(cmd, log), 0) << log;
        EXPECT_NE(log.find("shared resource [" + stage + "/share/vexa]"), std::string::npos) << log;
        EXPECT_NE(log.find("ok for '" + stage + "/share/vexa/Replay/sndh_ice.bin'"), std::string::npos) << log;
    }
}

// A C host: the example render_wav.c builds against the staged install with the C compiler
// (the C++ runtime comes through vexa.pc), then makes a WAV of a container, frame for frame
// what the installed vexa renders of it.
TEST_F(VexaInstall, StagedPrefixBuildsTheCExample)
{
    std::string stage = path("stage"), log;
    ASSERT_EQ(shell(q(TALVIK_CMAKE) + " --install " + q(TALVIK_BUILD_DIR) + " --prefix " + q(stage), log), 0) << log;
    ASSERT_EQ(shell("dirname \"$(find " + q(stage) + " -name vexa.pc)\"", log), 0);
    std::string pc_dir = log.substr(0, log.find('\n'));
    std::string build = "PKG_CONFIG_PATH=" + q(pc_dir) + " && export PKG_CONFIG_PATH && " + q(TALVIK_CC) +
                        " -std=c99 -Wall -Wextra -Wpedantic -Werror " TALVIK_SANITIZE_FLAGS " " +
                        q(std::string(TALVIK_SOURCE_DIR) + "/examples/render_wav.c") +
                        " -o render_wav $(pkg-config --cflags --libs vexa)";
    ASSERT_EQ(shell(build, log), 0) << log;

    std::string tones = tone_container({2});
    ASSERT_EQ(shell("VEXA_HOME=" + q(dir) + " ./render_wav " + q(tones) + " c.wav", log), 0) << log;
    ASSERT_EQ(run("render " + q(tones) + " -o tool.wav").status, 0);
    vx::sound_t host = vx::read_sound(path("c.wav")), tool = vx::read_sound(path("tool.wav"));
    EXPECT_EQ(host.rate, 44100);
    EXPECT_EQ(host.channels, 2);
    EXPECT_FALSE(vx::silent(host.samples));
    // The host and the tool both stop at the tagged 2 seconds, to the frame.
    EXPECT_EQ(host.frames(), 88200u);
    ASSERT_EQ(tool.frames(), 88200u);
    EXPECT_EQ(tool.samples, host.samples);
}

// `play` and `scope` run in vexa-full, which the installed vexa finds in the prefix's helpers'
// folder (not the build tree's); it takes its shared folder from the prefix as vexa does.
TEST_F(VexaInstall, StagedVexaHandsScopeAndPlayToTheFullProgram)
{
    std::string stage = path("stage"), log;
    ASSERT_EQ(shell(q(TALVIK_CMAKE) + " --install " + q(TALVIK_BUILD_DIR) + " --prefix " + q(stage), log), 0) << log;
    const std::string tones = tone_container({2});
    const std::string vexa = "env -u VEXA_DATA VEXA_HOME=" + q(dir) + " " + q(stage + "/bin/vexa");
    ASSERT_EQ(shell(vexa + " -v scope " + q(tones) + " --at 0:01 --size 320x240 -o still.png", log), 0) << log;
    EXPECT_TRUE(vx::exists(path("still.png")));
    EXPECT_NE(log.find("shared resource [" + stage + "/share/vexa]"), std::string::npos) << log;
    const std::string disk =
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + q(path("played.raw")) + " SDL_DISKAUDIODELAY=1 ";
    ASSERT_EQ(shell(disk + vexa + " play " + q(tones) + " </dev/null", log), 0) << log;
    EXPECT_GT(vx::slurp(path("played.raw")).size(), size_t(44100 * 4)) << "two seconds of stereo shorts";
}

// Without vexa-full next to it or in the helpers' folder, `vexa play` says so and fails; the
// other commands and the help need no vexa-full.
TEST_F(VexaInstall, PlayWithoutTheFullProgramSaysSo)
{
    std::string log;
    ASSERT_EQ(shell("mkdir -p alone/bin && cp " + q(VEXA_PATH) + " alone/bin/vexa", log), 0) << log;
    const std::string vexa = "VEXA_HOME=" + q(dir) + " alone/bin/vexa";
    EXPECT_EQ(shell(vexa + " play x.sndh", log), 1) << log;
    EXPECT_NE(log.find("vexa: play: the program that runs it could not start"), std::string::npos) << log;
    EXPECT_NE(log.find("alone/bin/vexa-full"), std::string::npos) << log;
    EXPECT_EQ(shell(vexa + " scope --help", log), 0) << log;
    EXPECT_NE(log.find("--fps"), std::string::npos) << log;
    EXPECT_EQ(shell(vexa + " render " + q(tone_container({1})) + " -o one.wav", log), 0) << log;
}

// The program in the build tree finds the build's shared folder; VEXA_DATA overrides it.
TEST_F(VexaInstall, SharedFolderOfTheBuildTreeUnlessVexaData)
{
    VX_NEED_FIXTURES();
    std::string lap = q(vx::fixture("Lap_27.sndh"));
    char build[PATH_MAX];
    ASSERT_NE(realpath(TALVIK_BUILD_DIR, build), nullptr);
    run_result r = run("-v render " + lap + " --length 1 -o lap.wav");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("ok for '" + std::string(build) + "/share/vexa/Replay/sndh_ice.bin'"), std::string::npos)
        << r.err;
    r = run("-v render " + lap + " --length 1 -o lap.wav", "VEXA_DATA=" + q(dir));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("set_default_share() := [" + dir + "]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(std::string(build) + "/share/vexa"), std::string::npos) << r.err;
}

// The install brings the manual page (each subcommand's --help in it) and the bash
// completion (every option of every subcommand), and the program, the library and vexa.pc
// give one version.
TEST_F(VexaInstall, ManualPageCompletionAndOneVersion)
{
    std::string stage = path("stage"), log;
    ASSERT_EQ(shell(q(TALVIK_CMAKE) + " --install " + q(TALVIK_BUILD_DIR) + " --prefix " + q(stage), log), 0) << log;
    const std::string page = vx::slurp(stage + "/share/man/man1/vexa.1");
    const std::string completion = vx::slurp(stage + "/share/bash-completion/completions/vexa");
    ASSERT_FALSE(page.empty()) << "no share/man/man1/vexa.1";
    ASSERT_FALSE(completion.empty()) << "no bash completion";
    for (const char *sub : {"info", "render", "play", "pack", "config"}) {
        run_result help = run(std::string(sub) + " --help");
        EXPECT_NE(page.find("Usage: vexa " + std::string(sub)), std::string::npos) << sub;
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            size_t at = line.find("--");
            if (line.rfind("  -", 0) != 0 || at == std::string::npos)
                continue;
            const std::string option = line.substr(at, line.find_first_of(" ,", at) - at);
            EXPECT_NE(completion.find(" " + option + " "), std::string::npos) << sub << " " << option;
        }
    }
    ASSERT_EQ(shell("bash -c " + q("source " + q(stage + "/share/bash-completion/completions/vexa") +
                                   " && COMP_WORDS=(vexa render --f) COMP_CWORD=2 && _vexa && echo ${COMPREPLY[*]}"),
                    log),
              0)
        << log;
    EXPECT_EQ(log, "--format --fade\n");

    const std::string version = vexa_version();
    EXPECT_EQ(run("--version").out, "vexa " + version + "\n");
    EXPECT_NE(page.find("vexa " + version), std::string::npos) << "the page's version";
    ASSERT_EQ(shell("grep '^Version:' \"$(find " + q(stage) + " -name vexa.pc)\"", log), 0) << log;
    EXPECT_EQ(log, "Version: " + version + "\n");
}

}   // namespace
