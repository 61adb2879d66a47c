// vexamake: descriptions and data files in, containers out, clear failures otherwise.
#include "files/vexa_msg.h"
#include "files/vexafile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads in binary, so container bytes arrive unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The unnamed stream is closed at the end of the statement, so the bytes are on file before
// vexamake is started.
void spill(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// status is the exit code, or -1 when the command did not exit normally.
struct run_result {
    int status;
    std::string out, err;
};

class Vexamake : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vexamake_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The test loads the container in its own process, so the library gets a matching malloc
        // and free pair here.
        VEXAset_alloc([](int32_t n) -> void * { return std::malloc(size_t(n)); });
        VEXAset_free([](void *p) -> int32_t { std::free(p); return 0; });
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // args goes to the shell as it stands: callers must quote paths themselves. Both streams land
    // in files inside dir, overwritten by each call.
    run_result run(const std::string &args)
    {
        std::string cmd = std::string("'") + VEXAMAKE_PATH + "' " + args + " >'" + dir + "/stdout' 2>'" + dir + "/stderr'";
        int raw = std::system(cmd.c_str());
        // system() returns a wait status, not an exit code: exit code 2 typically arrives as 512
        // and is unpacked to 2 here.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir + "/stdout"), slurp(dir + "/stderr")};
    }
};

TEST_F(Vexamake, WritesAContainer)
{
    mkdir((dir + "/data").c_str(), 0755);
    spill(dir + "/data/one.bin", std::string("\x4e\x75\x4e\x75", 4));
    spill(dir + "/two.bin", "TWO");
    // Data paths are given relative to the description's directory. The second track leaves out
    // the author to show that it takes over the first one's.
    spill(dir + "/disk.txt",
          "name = Pair\n"
          "default = 2\n"
          "[music]\n"
          "name = First\n"
          "author = Someone\n"
          "load = 0x10000\n"
          "frames = 500\n"
          "rate = 100\n"
          "hardware = paula\n"
          "data = data/one.bin\n"
          "[music]\n"
          "d0 = 3\n"
          "data = two.bin\n");
    run_result r = run("'" + dir + "/disk.txt' '" + dir + "/out.vexa'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string file = slurp(dir + "/out.vexa");
    disk_t *d = VEXAfile_load_memory(file.data(), int32_t(file.size()));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "Pair");
    // Descriptions count tracks from 1, the loaded disk from 0: "default = 2" becomes 1.
    EXPECT_EQ(d->default_music, 1);
    ASSERT_EQ(d->nb_musics, 2);
    EXPECT_STREQ(d->musics[0].name, "First");
    EXPECT_EQ(d->musics[0].load_addr, 0x10000);
    // 500 frames at 100 per second are 5 s.
    EXPECT_EQ(d->musics[0].time_ms, 5000u);
    EXPECT_EQ(d->musics[0].hwflags, VEXA_HW_PAULA);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d->musics[0].data), 4), "\x4e\x75\x4e\x75");
    EXPECT_STREQ(d->musics[1].author, "Someone");
    EXPECT_EQ(d->musics[1].d0, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d->musics[1].data), size_t(d->musics[1].data_size)), "TWO");
    VEXAfree(d);
}

TEST_F(Vexamake, UsageAndFailures)
{
    spill(dir + "/good.bin", "x");
    spill(dir + "/bad_number.txt", "[music]\nrate = fast\ndata = good.bin\n");
    spill(dir + "/no_data.txt", "[music]\ndata = missing.bin\n");
    // The opening quote is left unclosed: each row's text ends the file name with the closing one.
    std::string d = "'" + dir + "/";
    // The /dev/zero row has no end of input, so it finishes only if vexamake limits how much it
    // reads.
    struct {
        std::string args;
        int status;
        std::string err;   // expected in stderr
    } cases[] = {
        {"", 2, "usage: vexamake DESCRIPTION OUTPUT"},
        {"only_one", 2, "usage: vexamake DESCRIPTION OUTPUT"},
        {"-x a b", 2, "usage:"},
        {d + "absent.txt' " + d + "o'", 1,
         "vexamake: cannot read description '" + dir + "/absent.txt': No such file or directory\n"},
        {d + "bad_number.txt' " + d + "o'", 1, "vexamake: VEXAdesc_parse : line 2 : 'fast' is not a 32-bit number\n"},
        {d + "no_data.txt' " + d + "o'", 1,
         "vexamake: cannot read data file '" + dir + "/missing.bin': No such file or directory\n"},
        {d + "good.bin' " + d + "o'", 1, "vexamake: VEXAdesc_parse : line 1 : expected 'key = value'"},
        {"/dev/zero " + d + "o'", 1, "File too large"},
    };
    for (const auto &c : cases) {
        run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        // The rows that name an output share this one, so a file left by one row also fails the
        // rows after it.
        EXPECT_NE(access((dir + "/o").c_str(), F_OK), 0) << "no output after a failure";
    }
    run_result help = run("--help");
    EXPECT_EQ(help.status, 0);
    // Requested help goes to stdout with status 0, while wrong usage goes to stderr with status 2.
    EXPECT_NE(help.out.find("chunk = <XY> <number>"), std::string::npos);
}

}   // namespace
