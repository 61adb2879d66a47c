// Configuration file: reading syntax, range rule, key look-up, save and load.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "files/config.h"
#include "files/rsc.h"
#include "files/vexa_msg.h"
#include "tests/files/rsc_env.h"

using namespace vexa;

namespace {

namespace fs = std::filesystem;
using values_t = std::vector<int32_t>;

// Runs the settings code against real config.txt files in a user and a shared folder, and checks
// values, return codes, error stack and trace. The file tests write text with write_config(),
// parse it with load() and compare the whole array with with(), so a stray change to another
// setting fails too. Positions in this array are the setting ids: 0 version, 1 sampling_rate, 2
// amiga_blend, 3 force_track, 4 skip_time, 5 default_time, 6 total_time. VEXAerror_clear() comes
// before the call whose message is checked.
const values_t defaults = {221, 44100, 20480, 1, 4, 180, 0};

struct Config : rsc_env::ResourceTest {
    std::string user;
    void SetUp() override
    {
        ResourceTest::SetUp();
        user = folder("user");
        VEXArsc_set_user(user.c_str());
        VEXArsc_set_share(folder("share").c_str());
    }
    // The unnamed stream dies at the end of the statement, which closes the file before a load
    // opens it. Binary mode keeps \r\n and NUL bytes, and opening truncates, so loops can call
    // this repeatedly.
    void write_config(const std::string &dir, const std::string &text)
    {
        std::ofstream(dir + "/config.txt", std::ios::binary) << text;
    }
    std::string read_config()
    {
        std::ifstream in(user + "/config.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The array is handed back even when want is -1, because a failed load must still deliver the
    // defaults.
    values_t load(int want = 0)
    {
        // No default is -7, so a slot the loader leaves unwritten shows up.
        values_t v(VEXA_CONFIG_COUNT, -7);
        EXPECT_EQ(VEXAconfig_load(v.data()), want);
        return v;
    }
};

// Works on a copy and does not check the index, which must be 0 to 6: with(4, 9) gives {221,
// 44100, 20480, 1, 9, 180, 0}.
values_t with(int index, int32_t value)
{
    values_t v = defaults;
    v[size_t(index)] = value;
    return v;
}

// Numbers follow C: 010 is octal 8, and 089 stops at the 8 and gives 0. A value without digits
// counts as 0, not as the default, and is then clamped, so sampling_rate becomes 6000. Digits wrap
// modulo 2^32 before the clamp: 10^20 - 1 leaves 1661992959. A line without '=' changes nothing,
// and the last of two equal keys wins.
TEST_F(Config, ReadingSyntax)
{
    struct {
        const char *text;
        int index;
        int32_t value;
    } cases[] = {
        {"sampling_rate = 0x5622\n", 1, 22050},
        {"force_track=3\n", 3, 3},
        {"Force_Track = 5\n", 3, 5},
        {"amiga_blend = 100000\n", 2, 65536},
        {"sampling_rate = -5\n", 1, 6000},
        {"skip_time = 010\n", 4, 8},
        {"default_time =      90   [       0..   86400] (  180) default\n", 5, 90},
        {"default_time = abc\n", 5, 0},
        {"total_time = 123456789\n", 6, 123456789},
        {"  # skip_time = 9\n", 4, 4},
        {"(skip_time = 9\n", 4, 4},
        {"\t skip_time\t=\t7", 4, 7},
        {"skip_time 9\n", 4, 4},
        {"skip_time junk = 9\n", 4, 9},
        {"skip_time:=9\n", 4, 9},
        {"skip_time = 3\nskip_time = 5\n", 4, 5},
        {"skip_time = 3 # three\n", 4, 3},
        {"total_time = +12\n", 6, 12},
        {"total_time = -0x10\n", 6, -16},
        {"total_time = 0X1f\n", 6, 31},
        {"total_time = 0x\n", 6, 0},
        {"total_time = 0xg1\n", 6, 0},
        {"total_time = 12abc\n", 6, 12},
        {"total_time = 089\n", 6, 0},
        {"total_time = - 5\n", 6, 0},
        {"total_time = 4294967297\n", 6, 1},   // wraps in 32 bits
        {"total_time = 0xFFFFFFFF\n", 6, -1},
        {"total_time = 99999999999999999999\n", 6, 1661992959},
        {"version = 99999999999\n", 0, 10000},   // wraps to 1215752191, then clamps
        {"sampling_rate=\n\n", 1, 6000},         // the value reads on past the line feed
        {"\r\nskip_time = 6\r\n", 4, 6},
        {"", 0, 221},
    };
    for (auto c : cases) {
        write_config(user, c.text);
        EXPECT_EQ(load(), with(c.index, c.value)) << c.text;
    }
}

// An unknown key does not fail the load, yet the look-up leaves its message on the error stack. A
// load must therefore be judged by its return value, not by an empty stack.
TEST_F(Config, UnknownKeysAreTracedAndPassedOver)
{
    write_config(user, "colour = 5\nskip_time = 9\n");
    VEXAerror_clear();
    EXPECT_EQ(load(), with(4, 9));
    EXPECT_NE(trace.find("VEXAconfig_load() : unknown (colour)\n"), std::string::npos);
    EXPECT_NE(trace.find("VEXAconfig_load() : skip_time=9\n"), std::string::npos);
    EXPECT_NE(trace.find("VEXAconfig_load() : Success\n"), std::string::npos);
    EXPECT_EQ(newest_error(), "VEXAconfig_get_id(colour) : Not found");
}

TEST_F(Config, JunkAndLongLinesNeverBreakTheLoader)
{
    std::string binary;
    // 37 is odd, so i * 37 passes through all 256 byte values, twice in 512 steps; line feeds,
    // NULs and '=' all occur in the junk.
    for (int i = 0; i < 512; ++i)
        binary += char((i * 37) & 0xff);
    // Joined in pieces because a literal with an embedded NUL would be cut there on conversion to
    // std::string. The number must end at the NUL: 7, not 79.
    std::string nul_line = std::string("skip_time = 7") + '\0' + "9\n";
    // The 1022 and 1023 '#' put the setting's text near byte 1024, where a loader taking lines in
    // pieces of that size would mistake the tail for a new line. The 3000 nines give -1 because
    // 10^3000 is a multiple of 2^32.
    struct {
        std::string text;
        int index;
        int32_t value;
    } cases[] = {
        {binary + "\nskip_time = 5\n", 4, 5},
        {nul_line, 4, 7},
        {std::string(5000, 'k') + "=1\nskip_time = 5\n", 4, 5},
        // A line is one line whatever its length: the tail of a long comment is no setting.
        {std::string(1023, '#') + "total_time = 7\n", 6, 0},
        {std::string(1022, '#') + "total_time = 7\n", 6, 0},
        {"#" + std::string(60000, ' ') + "skip_time = 9\nskip_time = 5\n", 4, 5},
        {std::string(3000, ' ') + "total_time = 7\n", 6, 7},
        {"total_time = " + std::string(3000, '9') + "\n", 6, -1},   // 10^3000 - 1 in 32 bits
        {"skip_time = 6", 4, 6},                                    // no final line feed
    };
    for (auto &c : cases) {
        write_config(user, c.text);
        EXPECT_EQ(load(), with(c.index, c.value)) << c.text.substr(0, 40);
    }
}

// Loading what is not a regular file of a sane size returns at once with the defaults and
// says why. Each load first runs in a child that is killed if it does not return in time.
TEST_F(Config, OnlyASmallRegularFileIsRead)
{
    const std::string file = user + "/config.txt";
    struct {
        const char *what;
        std::function<void()> make;
        const char *message;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"/dev/urandom", [&] { fs::create_symlink("/dev/urandom", file); }, "not a regular file"},
        {"a folder", [&] { fs::create_directory(file); }, "not a regular file"},
        {"65537 bytes", [&] { write_config(user, "skip_time = 9\n" + std::string(65537 - 14, '#')); },
         "larger than 65536 bytes"},
    };
    for (auto &c : cases) {
        // Without this, mkfifo and create_symlink would fail on the previous case's path. A
        // symlink is removed itself; its target in /dev stays.
        fs::remove_all(file);
        c.make();
        // Opening a FIFO that has no writer can block, and the devices never end, so the first try
        // may hang only the child.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            values_t v(VEXA_CONFIG_COUNT);
            // _exit skips exit handlers and stream buffers inherited from the parent, so the child
            // prints no test output. Its status is the only answer: 0 if the load returned -1.
            _exit(VEXAconfig_load(v.data()) == -1 ? 0 : 1);
        }
        int status = -1;
        // Polls 500 times at 10 ms, about 5 s. A finished child is reaped here with its status
        // stored; the next waitpid then returns -1, not 0, so it is not taken for a running one.
        for (int waited = 0; waited < 500 && waitpid(child, &status, WNOHANG) == 0; ++waited)
            usleep(10000);
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << c.what << ": the load did not return within 5 s";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
        VEXAerror_clear();
        // Loads again in this process, because the child's array and error stack were lost with
        // it.
        EXPECT_EQ(load(-1), defaults) << c.what;
        EXPECT_EQ(newest_error(), "VEXAsmall_file_read(" + file + ") : " + c.message) << c.what;
    }
    write_config(user, "skip_time = 9\n" + std::string(65536 - 14, '#'));
    EXPECT_EQ(load(), with(4, 9)) << "a file of exactly the limit is read";
}

// VEXAconfig_valid() changes the array in place and returns 0 even when it clamps: 10001 becomes
// 10000 without an error. total_time is written with the range 0..0, yet INT32_MIN and INT32_MAX
// pass unchanged.
TEST_F(Config, RangeRule)
{
    struct {
        int index;
        int32_t in, out;
    } cases[] = {
        {0, -1, 0},
        {0, 10001, 10000},
        {0, 300, 300},
        {1, 5999, 6000},
        {1, 50001, 50000},
        {1, INT32_MIN, 6000},
        {2, 65537, 65536},
        {3, 100, 99},
        {3, 0, 0},
        {4, 86401, 86400},
        {5, -3, 0},
        {6, INT32_MIN, INT32_MIN},
        {6, INT32_MAX, INT32_MAX},
    };
    for (auto c : cases) {
        values_t v = with(c.index, c.in);
        EXPECT_EQ(VEXAconfig_valid(v.data()), 0);
        EXPECT_EQ(v, with(c.index, c.out)) << c.index << " " << c.in;
    }
    values_t v(VEXA_CONFIG_COUNT, 123456);
    EXPECT_EQ(VEXAconfig_default(v.data()), 0);
    EXPECT_EQ(v, defaults);

    using fn_t = int (*)(int32_t *);
    // The message names VEXAconfig_check() whichever function was called. Clearing in each round
    // keeps one function's message from passing for the next one's.
    for (fn_t fn : {fn_t(VEXAconfig_valid), fn_t(VEXAconfig_default), fn_t(VEXAconfig_load), fn_t(VEXAconfig_save)}) {
        VEXAerror_clear();
        EXPECT_EQ(fn(nullptr), -1);
        EXPECT_EQ(newest_error(), "VEXAconfig_check() : NULL pointer");
    }
    EXPECT_EQ(VEXAconfig_check(nullptr), -1);
}

// Case is ignored but the whole name must match, so versio and versions both fail. An empty key is
// merely not found, while null has its own message; a hit must add no error.
TEST_F(Config, KeyLookup)
{
    struct {
        const char *key;
        int id;
        const char *msg;
    } cases[] = {
        {"version", 0, nullptr},
        {"TOTAL_TIME", 6, nullptr},
        {"Amiga_Blend", 2, nullptr},
        {"versio", -1, "VEXAconfig_get_id(versio) : Not found"},
        {"versions", -1, "VEXAconfig_get_id(versions) : Not found"},
        {"", -1, "VEXAconfig_get_id() : Not found"},
        {nullptr, -1, "VEXAconfig_get_id() : NULL pointer"},
    };
    for (auto c : cases) {
        VEXAerror_clear();
        EXPECT_EQ(VEXAconfig_get_id(c.key), c.id) << (c.key ? c.key : "null");
        EXPECT_EQ(newest_error(), c.msg ? c.msg : "");
    }
    // An id is the entry's place in the table and also the index into the value arrays. Two
    // entries sharing a name would fail here, since a name yields one id.
    for (int i = 0; i < VEXA_CONFIG_COUNT; ++i)
        EXPECT_EQ(VEXAconfig_get_id(VEXAconfig_table[i].name), i);
}

// The comments spelled out, each setting with its range, default and meaning.
const char written_defaults[] =
    "# -*- vexa configuration file -*-\n"
    "#\n"
    "# Written by the vexa music library.\n"
    "#\n"
    "# You may edit this file. A setting left out takes its default value;\n"
    "# without the file every setting has its default. Numbers are written\n"
    "# as in C: decimal, or hexadecimal after 0x (for example 0xFE0120).\n"
    "# Each line: name = value [lowest..highest] (default) meaning.\n"
    "#\n"
    "version       =     221   [       0..   10000] (  221) version of the library that wrote the file, "
    "major*100+minor\n"
    "sampling_rate =   44100   [    6000..   50000] (44100) output rate in Hz\n"
    "amiga_blend   =   20480   [       0..   65536] (20480) Amiga stereo: 0 apart, 32768 mono, 65536 swapped\n"
    "force_track   =       1   [       0..      99] (    1) track to start a file with; 0 for the file's own default\n"
    "skip_time     =       4   [       0..   86400] (    4) seconds under which a music is not played through "
    "(unused)\n"
    "default_time  =     180   [       0..   86400] (  180) length in seconds of a music that gives none\n"
    "total_time    =       0   [       0..       0] (    0) total playing time in seconds (kept, not counted)\n";

TEST_F(Config, SaveWritesTheFileAndLoadReadsItBack)
{
    values_t v = defaults;
    ASSERT_EQ(VEXAconfig_save(v.data()), 0);
    EXPECT_EQ(read_config(), written_defaults);
    EXPECT_EQ(load(), defaults);

    // Each value differs from its default, so a load that merely filled in defaults would fail.
    // 70000 is above the amiga_blend limit of 65536.
    values_t changed = {300, 22050, 70000, 0, 10, 90, -123456789};
    ASSERT_EQ(VEXAconfig_save(changed.data()), 0);
    values_t clamped = {300, 22050, 65536, 0, 10, 90, -123456789};
    EXPECT_EQ(changed, clamped);   // brought into range before saving
    EXPECT_EQ(load(), clamped);
    EXPECT_NE(trace.find("VEXAconfig_save() : Success\n"), std::string::npos);
}

// A save that fails at any step leaves the old file byte for byte, no temporary file beside
// it, and the reason on the error stack.
TEST_F(Config, AFailedSaveKeepsTheOldFile)
{
    const std::string old_text = "# mine\nsampling_rate=22050\ntotal_time = 3600\n";
    const std::string file = user + "/config.txt";
    struct {
        const char *what;
        std::function<void()> make, undo;
        std::string message;
    } cases[] = {
        {"a write error",
         [] {
             // Writes past 64 bytes fail with EFBIG: what a full disk or a quota does.
             signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit drops: an unprivileged process could not raise a lowered hard
             // limit again in undo. SIGXFSZ is ignored first, since its default action would end
             // the process before write could report EFBIG.
             rlimit small = {64, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [] {
             rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &none);
             signal(SIGXFSZ, SIG_DFL);
         },
         "writing failed (File too large); the old file is kept"},
        {"a rename error",
         [&] {
             fs::remove(file);   // a folder in the file's place cannot be renamed over
             fs::create_directories(file + "/busy");
         },
         [&] { fs::remove_all(user + "/config.txt"); }, "renaming failed (Is a directory); the old file is kept"},
    };
    for (auto &c : cases) {
        fs::remove_all(file);
        write_config(user, old_text);
        c.make();
        values_t v = with(1, 48000);
        VEXAerror_clear();
        int r = VEXAconfig_save(v.data());
        std::string message = newest_error();
        bool is_file = fs::is_regular_file(file);
        std::string after = is_file ? read_config() : "";
        auto entries = std::distance(fs::directory_iterator(user), fs::directory_iterator());
        // Results are captured before undo, which deletes the folder in the rename case. Undo
        // comes before the checks because the 64-byte limit holds for the whole process and would
        // also hit a test report written to a file.
        c.undo();
        EXPECT_EQ(r, -1) << c.what;
        EXPECT_EQ(message, "VEXAsmall_file_replace(" + file + ") : " + c.message) << c.what;
        if (is_file) {
            EXPECT_EQ(after, old_text) << c.what;
        }
        EXPECT_EQ(entries, 1) << c.what << ": a temporary file was left";
        EXPECT_NE(trace.find("VEXAconfig_save() : Failed\n"), std::string::npos);
    }
    fs::remove_all(file);
    write_config(user, old_text);
    // A save renames a new file over the old one, so the mode survives only if it is carried over.
    // Setting 0640 explicitly makes the check independent of the umask.
    chmod(file.c_str(), 0640);
    values_t v = defaults;
    ASSERT_EQ(VEXAconfig_save(v.data()), 0);
    EXPECT_EQ(read_config(), written_defaults);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640)) << "the user's permissions stay";
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 1);

    // This folder does not exist and a save does not create it, so making the temporary file is
    // the step that fails.
    VEXArsc_set_user((tmp / "gone").c_str());
    VEXAerror_clear();
    EXPECT_EQ(VEXAconfig_save(v.data()), -1);
    EXPECT_EQ(newest_error(), "VEXAsmall_file_replace(" + (tmp / "gone").string() +
                                  "/config.txt) : no temporary file (No such file or directory)");
}

// The shared folder counts only while the user folder has no config.txt: first 11 comes from the
// shared file, then 12 from the user's.
TEST_F(Config, LoadFallsBackToTheSharedFolder)
{
    write_config((tmp / "share").string(), "skip_time = 11\n");
    EXPECT_EQ(load(), with(4, 11));
    write_config(user, "skip_time = 12\n");
    EXPECT_EQ(load(), with(4, 12));
}

TEST_F(Config, WithoutUserFolder)
{
    VEXArsc_set_user(nullptr);
    VEXArsc_set_share(nullptr);
    // Pointing the variable at an empty folder keeps a value from the caller's environment from
    // supplying a config file.
    setenv("VEXA_DATA", (tmp / "share").c_str(), 1);   // exists, holds no file
    values_t v = with(4, 30);
    VEXAerror_clear();
    EXPECT_EQ(VEXAconfig_save(v.data()), -1);
    EXPECT_EQ(newest_error(), "VEXArsc_open(1,config,2) : not found");
    EXPECT_NE(trace.find("VEXAconfig_save() : enter\n"), std::string::npos);
    EXPECT_EQ(load(-1), defaults);
    EXPECT_EQ(newest_error(), "VEXArsc_open(1,config,1) : not found");
    // A save without a user folder must not fall back to writing into the shared one.
    EXPECT_TRUE(fs::is_empty(tmp / "share"));
}

}   // namespace
