// Resource locator: defaults from the environment, paths per type, search order, refused
// names and the path buffer boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

#include "files/istream.h"
#include "files/rsc.h"
#include "files/vexa_msg.h"
#include "tests/files/rsc_env.h"

using namespace vexa;

namespace {

using rsc_env::ResourceTest;
namespace fs = std::filesystem;

// Creates missing parent folders and replaces a file that already exists.
void touch(const std::string &path, const char *text = "data")
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// One read of at most 64 bytes, enough for the short texts these tests store. An error and an
// empty stream both give an empty string.
std::string read_all(istream_t *s)
{
    char buf[64];
    int32_t n = istream_read(s, buf, sizeof buf);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

// Lists paths only, so comparing two results shows files added or removed but not changed content.
std::set<std::string> tree(const fs::path &dir)
{
    std::set<std::string> out;
    for (auto &e : fs::recursive_directory_iterator(dir))
        out.insert(e.path().string());
    return out;
}

using Defaults = ResourceTest;

TEST_F(Defaults, ComeFromTheEnvironment)
{
    // Without VEXA_DATA the shared folder is the installed data folder.
    const char *installed = VEXA_BUILTIN_SHARE;
    // The first three columns are the environment, the last two the expected paths. VEXA_HOME is
    // used as it stands, while HOME gets "/.vexa" added: "/u/home" becomes "/u/home/.vexa". With
    // neither there is no user path at all, but a shared path exists in every row.
    struct {
        const char *vexa_home, *home, *vexa_data;
        const char *user, *share;
    } cases[] = {
        {"/u/vh", "/u/home", "/d/data", "/u/vh", "/d/data"},
        {nullptr, "/u/home", nullptr, "/u/home/.vexa", installed},
        {"", "/u/home", "", "/u/home/.vexa", installed},   // empty variables count as unset
        {"", "", nullptr, nullptr, installed},
        {nullptr, nullptr, "/d/data", nullptr, "/d/data"},
        {nullptr, nullptr, nullptr, nullptr, installed},
    };
    for (auto c : cases) {
        // Null removes the variable, since setenv needs a string.
        auto set = [](const char *var, const char *v) { v ? setenv(var, v, 1) : unsetenv(var); };
        set("VEXA_HOME", c.vexa_home);
        set("HOME", c.home);
        set("VEXA_DATA", c.vexa_data);
        // Clears the paths found for the previous row; otherwise they would be kept and the new
        // environment would not be looked at.
        VEXArsc_set_user(nullptr);
        VEXArsc_set_share(nullptr);
        // Starting from text rather than null shows that a null user path was really written by
        // the call.
        const char *share = "unset", *user = "unset";
        VEXArsc_get_paths(&share, &user);
        ASSERT_NE(share, nullptr);
        EXPECT_STREQ(share, c.share);
        if (c.user) {
            ASSERT_NE(user, nullptr);
            EXPECT_STREQ(user, c.user);
        } else {
            EXPECT_EQ(user, nullptr);
        }
    }
}

TEST_F(Defaults, SetPathsAreKeptAndCopied)
{
    setenv("VEXA_HOME", "/env/user", 1);
    setenv("VEXA_DATA", "/env/share", 1);
    char user[] = "/set/user";
    EXPECT_STREQ(VEXArsc_set_user(user), "/set/user");
    // The caller's buffer changes after the call, and the path must not follow it.
    user[1] = 'X';
    const char *share = nullptr, *got_user = nullptr;
    VEXArsc_get_paths(&share, &got_user);
    EXPECT_STREQ(got_user, "/set/user");
    EXPECT_STREQ(share, "/env/share");
    // Either result may be left out by passing null.
    VEXArsc_get_paths(nullptr, nullptr);
    // Returns the path now in force, which is null after clearing. The next query fills it from
    // the environment again.
    EXPECT_EQ(VEXArsc_set_share(nullptr), nullptr);

    set_default_user();   // an explicit default replaces the set path
    VEXArsc_get_paths(&share, &got_user);
    EXPECT_STREQ(got_user, "/env/user");
    EXPECT_STREQ(share, "/env/share");
    EXPECT_NE(trace.find("set_default_user() := [/env/user] \n"), std::string::npos);
    EXPECT_NE(trace.find("set_default_share() := [/env/share] \n"), std::string::npos);
}

using Locate = ResourceTest;

TEST_F(Locate, BuildsPathsPerType)
{
    std::string user = folder("user");
    VEXArsc_set_user(user.c_str());
    VEXArsc_set_share(folder("share").c_str());
    // A replay name is put in lower case and given ".bin", so "SNDH_Ice" and "sndh_ice" lead to
    // one file. A configuration name keeps its case, gets ".txt" and lies directly in the user
    // folder. Samples and libraries keep their names unchanged within their sub-folders.
    struct {
        int type;
        const char *name;
        const char *rel;
    } cases[] = {
        {VEXA_RSC_REPLAY, "SNDH_Ice", "/Replay/sndh_ice.bin"},
        {VEXA_RSC_REPLAY, "sndh_ice", "/Replay/sndh_ice.bin"},
        {VEXA_RSC_CONFIG, "Config", "/Config.txt"},
        {VEXA_RSC_SAMPLE, "Kick.RAW", "/Sample/Kick.RAW"},
        {VEXA_RSC_DLL, "Lib", "/Dll/Lib"},
    };
    for (auto c : cases) {
        touch(user + c.rel);
        istream_t *s = share_path(c.type, c.name, ISTREAM_READ);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(std::string(istream_name(s)), user + c.rel);
        istream_destroy(s);
    }
}

// "both" exists in the two folders with different text, so the content read tells which one was
// opened. "only" is absent from the user folder and has to come from the shared one.
TEST_F(Locate, ReadTriesUserThenShared)
{
    std::string user = folder("user"), share = folder("share");
    VEXArsc_set_user(user.c_str());
    VEXArsc_set_share(share.c_str());
    touch(share + "/Replay/both.bin", "shared");
    touch(user + "/Replay/both.bin", "user");
    touch(share + "/Replay/only.bin", "shared only");
    struct {
        const char *name;
        const char *content;
    } cases[] = {
        {"BOTH", "user"},
        {"Only", "shared only"},
        {"none", nullptr},
    };
    for (auto c : cases) {
        VEXAerror_clear();
        istream_t *s = share_path(VEXA_RSC_REPLAY, c.name, ISTREAM_READ);
        if (c.content) {
            ASSERT_NE(s, nullptr) << c.name;
            EXPECT_EQ(read_all(s), c.content);
            // Missing the user folder on the way to a hit in the shared one is not reported as an
            // error.
            EXPECT_EQ(VEXAerror_count(), 0);
        } else {
            EXPECT_EQ(s, nullptr);
            // The message carries type, name and mode, here 0, "none" and 1, with the name as the
            // caller wrote it.
            EXPECT_EQ(newest_error(), "VEXArsc_open(0,none,1) : not found");
        }
        istream_destroy(s);
    }
}

// Even without a user path the first attempt is traced, as '(null)', before the shared folder. The
// test compares the positions of both lines to prove the order.
TEST_F(Locate, WithoutUserPathReadGoesToShared)
{
    std::string share = folder("share");
    VEXArsc_set_share(share.c_str());
    touch(share + "/config.txt", "cfg");
    istream_t *s = default_open(VEXA_RSC_CONFIG, "config", ISTREAM_READ);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(read_all(s), "cfg");
    istream_destroy(s);
    size_t unset = trace.find("default_open() : trying '(null)'\n");
    size_t shared = trace.find("default_open() : trying '" + share + "'\n");
    EXPECT_NE(unset, std::string::npos);
    EXPECT_NE(shared, std::string::npos);
    EXPECT_LT(unset, shared);
}

TEST_F(Locate, WriteNeverTouchesTheSharedFolder)
{
    std::string share = folder("share");
    touch(share + "/Replay/tune.bin", "keep");
    touch(share + "/config.txt", "keep");
    VEXArsc_set_share(share.c_str());
    // Taken before any write is attempted and compared at the end, so a file created in the shared
    // folder by any of the calls would show.
    auto before = tree(share);

    EXPECT_EQ(share_path(VEXA_RSC_CONFIG, "config", ISTREAM_WRITE), nullptr);
    EXPECT_EQ(newest_error(), "VEXArsc_open(1,config,2) : not found");
    // Read and write together, asked for directly, is a write too.
    EXPECT_EQ(default_open(VEXA_RSC_REPLAY, "tune", ISTREAM_READ | ISTREAM_WRITE), nullptr);

    std::string user = folder("user");   // no Replay sub-folder: the write fails there
    VEXArsc_set_user(user.c_str());
    EXPECT_EQ(share_path(VEXA_RSC_REPLAY, "tune", ISTREAM_WRITE), nullptr);
    // The configuration needs no sub-folder, so this write succeeds where the replay one above
    // failed.
    istream_t *s = share_path(VEXA_RSC_CONFIG, "config", ISTREAM_WRITE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(istream_name(s)), user + "/config.txt");
    EXPECT_EQ(istream_write(s, "new", 3), 3);
    istream_destroy(s);

    EXPECT_EQ(tree(share), before);
    // The folder listing cannot show overwritten text, so the content is checked as well.
    std::ifstream in(share + "/config.txt");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    EXPECT_TRUE(fs::exists(user + "/config.txt"));
}

TEST_F(Locate, HomeDefaultHoldsTheConfiguration)
{
    std::string home = folder("home");
    // The folder is made by the test beforehand, so only the creation of the file inside it is
    // covered.
    fs::create_directories(home + "/.vexa");
    setenv("HOME", home.c_str(), 1);
    // Keeps the shared path inside the temporary folder instead of the installed data folder.
    setenv("VEXA_DATA", folder("data").c_str(), 1);
    istream_t *s = share_path(VEXA_RSC_CONFIG, "config", ISTREAM_WRITE);
    ASSERT_NE(s, nullptr);
    istream_destroy(s);
    EXPECT_TRUE(fs::exists(home + "/.vexa/config.txt"));
}

TEST_F(Locate, RefusesBadArguments)
{
    VEXArsc_set_user(folder("user").c_str());
    VEXArsc_set_share(folder("share").c_str());
    // Valid types run from 0 to 3, so -1 and 4 are the nearest wrong ones. Name and mode are
    // reported by share_path itself, the type under the name VEXArsc_open. Each row must leave
    // exactly one message.
    struct {
        int type;
        const char *name;
        int mode;
        const char *msg;
    } cases[] = {
        {0, nullptr, 1, "share_path() : NULL resource name"},
        {0, "x", 0, "share_path(x) : invalid open mode (0)"},
        {0, "x", 3, "share_path(x) : invalid open mode (3)"},
        {0, "x", -1, "share_path(x) : invalid open mode (-1)"},
        {-1, "x", 1, "VEXArsc_open(-1,x,1) : invalid resource type"},
        {4, "x", 2, "VEXArsc_open(4,x,2) : invalid resource type"},
    };
    for (auto c : cases) {
        VEXAerror_clear();
        EXPECT_EQ(share_path(c.type, c.name, c.mode), nullptr);
        EXPECT_EQ(VEXAerror_count(), 1);
        EXPECT_EQ(newest_error(), c.msg);
    }
}

// Names from outside (a music file names its replay) must stay inside their folder.
TEST_F(Locate, RefusesNamesThatLeaveTheFolder)
{
    std::string user = folder("user/Replay");
    VEXArsc_set_user((tmp / "user").c_str());
    VEXArsc_set_share(folder("share").c_str());
    // These files are what "../secret" and "../x" would reach from the Replay folder:
    // user/Replay/../secret.bin is user/secret.bin. With a real target in place, a name that
    // slipped through would open something.
    touch((tmp / "user/secret.bin").string());
    touch((tmp / "user/x.bin").string());
    // Two dots in a row are refused anywhere, even in "a..b", and so are both kinds of slash and
    // control characters. The last column is the name as the message shows it, with each control
    // character replaced by '?', so "\x1b[2J" appears as "?[2J".
    struct {
        int type;
        const char *name;
        const char *shown;
    } cases[] = {
        {VEXA_RSC_REPLAY, "", ""},
        {VEXA_RSC_REPLAY, "../secret", "../secret"},
        {VEXA_RSC_REPLAY, "..", ".."},
        {VEXA_RSC_SAMPLE, "..", ".."},
        {VEXA_RSC_REPLAY, "a..b", "a..b"},
        {VEXA_RSC_REPLAY, "sub/x", "sub/x"},
        {VEXA_RSC_REPLAY, "/etc/passwd", "/etc/passwd"},
        {VEXA_RSC_REPLAY, "..\\x", "..\\x"},
        {VEXA_RSC_REPLAY, "a\\b", "a\\b"},
        {VEXA_RSC_REPLAY, "tab\there", "tab?here"},
        {VEXA_RSC_REPLAY, "line\n", "line?"},
        {VEXA_RSC_REPLAY, "del\x7f", "del?"},
        {VEXA_RSC_CONFIG, "\x1b[2J", "?[2J"},
    };
    for (auto c : cases) {
        // Writing is tried too, because it could create a file outside the folder where reading
        // would merely find none.
        for (int mode : {ISTREAM_READ, ISTREAM_WRITE}) {
            VEXAerror_clear();
            trace.clear();
            EXPECT_EQ(share_path(c.type, c.name, mode), nullptr) << c.shown;
            EXPECT_EQ(VEXAerror_count(), 1) << c.shown;
            EXPECT_EQ(newest_error(), "VEXArsc_open(" + std::to_string(c.type) + "," + c.shown + "," +
                                          std::to_string(mode) + ") : invalid resource name");
            // The name has to be refused before any folder is tried, not after a failed open.
            EXPECT_EQ(trace.find("trying"), std::string::npos) << c.shown;
        }
    }
    EXPECT_EQ(tree(tmp / "user").size(), 3u);   // Replay/, secret.bin, x.bin: nothing created
}

TEST_F(Locate, AcceptsOrdinaryNames)
{
    std::string user = folder("user");
    VEXArsc_set_user(user.c_str());
    // The counterpart to the refused names: single dots, a leading dot, spaces, dashes and
    // underscores are allowed. Samples are used because their names go into the path unchanged.
    for (const char *name : {"sndh_ice", ".hidden", "a.b.c", "name with spaces", "x-1_2"}) {
        touch(user + "/Sample/" + name);
        istream_t *s = share_path(VEXA_RSC_SAMPLE, name, ISTREAM_READ);
        EXPECT_NE(s, nullptr) << name;
        istream_destroy(s);
    }
}

// Watches (and may refuse) the blocks of exactly the size a path of interest would need.
int32_t watched_size = -1;
// Separate from the counter, so a row can let the watched block succeed and still count it.
bool refuse_watched = false;
int watched_count = 0;
// Other sizes pass straight through, so unrelated allocations go on working while one path block
// is refused.
void *alloc_watch(int32_t size)
{
    if (size != watched_size)
        return rsc_env::test_alloc(size);
    ++watched_count;
    return refuse_watched ? nullptr : rsc_env::test_alloc(size);
}

TEST_F(Locate, PathsUpTo1024BytesNeedNoAllocation)
{
    // A long folder (that does not exist) + "/Sample/x" + zero, made 1024 or 1025 bytes long.
    std::string base = (tmp / "u").string();
    // The total counts folder, "/Sample/x" and the closing zero. At 1024 the hook would refuse,
    // yet the result is a plain "not found" and the count stays 0, so no block was requested. One
    // byte more needs exactly one block, and refusing it gives a message of its own.
    struct {
        size_t total;
        bool refuse;
        const char *msg;
        int allocs;
    } cases[] = {
        {1024, true, "VEXArsc_open(2,x,1) : not found", 0},
        {1025, true, "VEXArsc_open(2,x,1) : path allocation failed", 1},
        {1025, false, "VEXArsc_open(2,x,1) : not found", 1},   // one block serves both folders
        {1600, true, "VEXArsc_open(2,x,1) : path allocation failed", 1},
    };
    VEXAset_alloc(alloc_watch);
    for (auto c : cases) {
        std::string folder_path = base;
        // "/Sample/x" has 9 characters and the zero takes one more, so a total of 1024 needs a
        // folder path of 1014.
        size_t want = c.total - std::strlen("/Sample/x") - 1;
        // A slash at every multiple of 200 keeps each folder name at 199 characters or fewer,
        // below the usual limit of 255, so the open fails because the folder is absent and not
        // because a name is too long.
        while (folder_path.size() < want)
            folder_path += folder_path.size() % 200 == 0 ? '/' : 'd';
        VEXArsc_set_user(folder_path.c_str());
        VEXArsc_set_share(folder_path.c_str());
        watched_size = int32_t(c.total);
        refuse_watched = c.refuse;
        // Reset only after both folders are set, so allocations made while storing them are not
        // counted.
        watched_count = 0;
        VEXAerror_clear();
        EXPECT_EQ(share_path(VEXA_RSC_SAMPLE, "x", ISTREAM_READ), nullptr);
        EXPECT_EQ(newest_error(), c.msg) << c.total;
        EXPECT_EQ(watched_count, c.allocs) << c.total;
    }
    // No real request has size -1, so the watch is off, and the ordinary hook returns before
    // TearDown clears the paths.
    watched_size = -1;
    VEXAset_alloc(rsc_env::test_alloc);
}

}   // namespace
