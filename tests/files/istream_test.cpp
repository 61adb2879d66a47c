// Memory and file streams, the wrappers and istream_gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/istream.h"
#include "files/vexa_msg.h"

using namespace vexa;

namespace {

// Exercises memory and file streams through the istream wrappers, checking return values,
// positions and the bytes that end up in buffers, blocks and files. The base fixture installs the
// allocation hooks before a test body runs, and the file fixture adds a temporary directory. A
// stream is created first and opened second; reads, writes, seeks and lengths fail with -1 while
// it is closed. Most tests destroy their streams without closing them, so destroying an open
// stream has to work too.
void *test_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size)); }
int32_t test_free(void *addr)
{
    std::free(addr);
    return 0;
}

struct Streams : ::testing::Test {
    void SetUp() override
    {
        VEXAset_alloc(test_alloc);
        VEXAset_free(test_free);
    }
};

// The array holds eleven bytes with its terminator. Streams over it are given size 10, so the
// terminator lies outside the stream and must not be read.
const char ten[] = "0123456789";

// One step on a memory stream over ten bytes: an operation and its expected result.
enum op_t { READ, TELL, SEEK, LENGTH, CLOSE, OPEN };
struct step_t {
    op_t op;
    int32_t arg;
    int32_t want;
};

TEST_F(Streams, MemoryReadSeekTable)
{
    // The steps share one stream, so each result depends on those before it. After READ 4 only six
    // bytes are left, so READ 10 gives 6 and the next read gives 0, which is end of data and not
    // an error. SEEK 11 fails and leaves the position at 10, while SEEK 10 is valid because the
    // end itself can be reached. After the first CLOSE each call gives -1 until OPEN, and a second
    // OPEN on the open stream is refused.
    const step_t steps[] = {
        {READ, 4, 4},   {READ, 10, 6}, {READ, 1, 0},   {TELL, 0, 10}, {LENGTH, 0, 10}, {SEEK, 11, -1},  {TELL, 0, 10},
        {SEEK, 10, 10}, {SEEK, 0, 0},  {SEEK, -1, -1}, {SEEK, 3, 3},  {READ, 2, 2},    {TELL, 0, 5},    {READ, -1, -1},
        {READ, 0, 0},   {CLOSE, 0, 0}, {CLOSE, 0, -1}, {READ, 1, -1}, {TELL, 0, -1},   {LENGTH, 0, -1}, {SEEK, 0, -1},
        {OPEN, 0, 0},   {OPEN, 0, -1}, {TELL, 0, 0},   {READ, 3, 3},
    };
    istream_t *s = istream_mem_create(ten, 10, ISTREAM_READ);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(istream_open(s), 0);
    char buf[16];
    int i = 0;
    for (const step_t &st : steps) {
        // Neither a count nor the error value -1, so an operation that the switch misses cannot
        // match an expected result.
        int32_t got = -2;
        switch (st.op) {
        case READ: got = istream_read(s, buf, st.arg); break;
        case TELL: got = istream_tell(s); break;
        case SEEK: got = istream_seek_to(s, st.arg); break;
        case LENGTH: got = istream_length(s); break;
        case CLOSE: got = istream_close(s); break;
        case OPEN: got = istream_open(s); break;
        }
        EXPECT_EQ(got, st.want) << "step " << i;
        ++i;
    }
    EXPECT_EQ(std::string(buf, 3), "012");   // a reopened stream starts over
    istream_destroy(s);
}

TEST_F(Streams, MemoryReadCopiesTheRightBytes)
{
    istream_t *s = istream_mem_create(ten, 10, ISTREAM_READ);
    ASSERT_EQ(istream_open(s), 0);
    // Zeroed because istream_read adds no terminator: the three bytes left after position 7 form a
    // string only thanks to the zeros behind them.
    char buf[16] = {};
    EXPECT_EQ(istream_seek_to(s, 7), 7);
    EXPECT_EQ(istream_read(s, buf, 8), 3);
    EXPECT_STREQ(buf, "789");
    EXPECT_EQ(istream_seek_to(s, 0), 0);
    EXPECT_EQ(istream_read(s, nullptr, 1), -1);   // no buffer to copy into
    EXPECT_EQ(istream_tell(s), 0);
    istream_destroy(s);
}

TEST_F(Streams, MemoryModesGuardTheDirections)
{
    // The cases share this block, so their order matters. Write mode turns it into "xycd"; read
    // and write mode then reads "xy", which moves the one shared position to 2, and writes there.
    // The last case has no write bit and must leave the result alone.
    char block[4] = {'a', 'b', 'c', 'd'};
    struct {
        int mode;
        int32_t open, read, write;
    } cases[] = {
        {0, -1, -1, -1},
        {ISTREAM_READ, 0, 2, -1},
        {ISTREAM_WRITE, 0, -1, 2},
        {ISTREAM_READ | ISTREAM_WRITE, 0, 2, 2},
        {4 | ISTREAM_READ, 0, 2, -1},   // only two mode bits count
    };
    for (auto c : cases) {
        istream_t *s = istream_mem_create(block, 4, c.mode);
        ASSERT_NE(s, nullptr);
        char buf[2];
        EXPECT_EQ(istream_open(s), c.open) << c.mode;
        EXPECT_EQ(istream_read(s, buf, 2), c.read) << c.mode;
        EXPECT_EQ(istream_write(s, "xy", 2), c.write) << c.mode;
        istream_destroy(s);
    }
    EXPECT_EQ(std::string(block, 4), "xyxy");   // mode 2 wrote at 0, mode 3 after its read
}

TEST_F(Streams, MemoryWriteNeverGrowsTheBlock)
{
    // The stream covers only the four dots. The '!' behind them is a sentinel that an overlong
    // write would destroy, and the terminator after it lets the whole block be compared as a
    // string.
    char block[6] = "....!";
    istream_t *s = istream_mem_create(block, 4, ISTREAM_WRITE);
    ASSERT_EQ(istream_open(s), 0);
    EXPECT_EQ(istream_seek_to(s, 2), 2);
    EXPECT_EQ(istream_write(s, "ABCD", 4), 2);
    EXPECT_EQ(istream_tell(s), 4);
    // A write at the end of the block stores nothing and gives 0, as a read there does; -1 is kept
    // for real errors.
    EXPECT_EQ(istream_write(s, "E", 1), 0);
    EXPECT_STREQ(block, "..AB!");
    istream_destroy(s);
}

TEST_F(Streams, MemoryCreateChecksItsArguments)
{
    // A null address is accepted only together with size 0, and a negative size is refused even
    // with a valid address.
    struct {
        const void *addr;
        int32_t size;
        bool made;
    } cases[] = {
        {nullptr, 0, true}, {nullptr, 1, false}, {ten, -1, false}, {ten, 0, true}, {ten, 10, true},
    };
    for (auto c : cases) {
        istream_t *s = istream_mem_create(c.addr, c.size, ISTREAM_READ);
        EXPECT_EQ(s != nullptr, c.made) << c.size;
        if (s) {
            EXPECT_STREQ(istream_name(s), "memory") << "named for people, not by its address";
            EXPECT_EQ(istream_open(s), 0);
            EXPECT_EQ(istream_length(s), c.size);
        }
        // For the refused cases s is null here, so this line also relies on istream_destroy
        // accepting null.
        istream_destroy(s);
    }
}

TEST_F(Streams, WrappersTolerateNullAndEmptySlots)
{
    char buf[4];
    EXPECT_EQ(istream_name(nullptr), nullptr);
    EXPECT_EQ(istream_open(nullptr), -1);
    EXPECT_EQ(istream_close(nullptr), -1);
    EXPECT_EQ(istream_read(nullptr, buf, 1), -1);
    EXPECT_EQ(istream_write(nullptr, buf, 1), -1);
    EXPECT_EQ(istream_length(nullptr), -1);
    EXPECT_EQ(istream_tell(nullptr), -1);
    EXPECT_EQ(istream_seek_to(nullptr, 0), -1);
    EXPECT_EQ(istream_gets(nullptr, buf, 4), -1);
    istream_destroy(nullptr);

    // A stream with nothing filled in has to fail in the same way as a null one. It lives on the
    // stack, so istream_destroy must not try to release its memory.
    istream_t bare{};
    EXPECT_EQ(istream_name(&bare), nullptr);
    EXPECT_EQ(istream_open(&bare), -1);
    EXPECT_EQ(istream_read(&bare, buf, 1), -1);
    EXPECT_EQ(istream_seek_to(&bare, 0), -1);
    EXPECT_EQ(istream_gets(&bare, buf, 4), -1);
    istream_destroy(&bare);
}

TEST_F(Streams, GetsSplitsLines)
{
    // The size counts the terminator: with 4, "abcdef" gives three characters, and with 1 there is
    // room for the terminator alone, so the result is 0 and an empty string. The newline is kept
    // and counted. A size of 0 or less is an error, and a null text means the buffer is not
    // compared.
    struct {
        const char *data;
        int32_t size;
        int32_t want;
        const char *text;
    } cases[] = {
        {"abc\ndef", 10, 4, "abc\n"}, {"abc\ndef", 1, 0, ""},   {"abcdef", 4, 3, "abc"},
        {"abc", 10, 3, "abc"},        {"", 10, 0, ""},          {"\n", 10, 1, "\n"},
        {"abc", 0, -1, nullptr},      {"abc", -3, -1, nullptr},
    };
    for (auto c : cases) {
        istream_t *s = istream_mem_create(c.data, int32_t(std::strlen(c.data)), ISTREAM_READ);
        ASSERT_EQ(istream_open(s), 0);
        char buf[16];
        // Filled with a visible character so that the terminator found by the comparison must have
        // been written by istream_gets.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(istream_gets(s, buf, c.size), c.want) << c.data << " / " << c.size;
        if (c.text) {
            EXPECT_STREQ(buf, c.text) << c.data << " / " << c.size;
        }
        istream_destroy(s);
    }
    char buf[4];
    istream_t *s = istream_mem_create(ten, 10, ISTREAM_READ);
    EXPECT_EQ(istream_gets(s, buf, 4), -1);   // read fails on a closed stream
    ASSERT_EQ(istream_open(s), 0);
    EXPECT_EQ(istream_gets(s, nullptr, 4), -1);
    istream_destroy(s);
}

TEST_F(Streams, GetsReadsConsecutiveLines)
{
    const char text[] = "one\ntwo\n\nlast";
    istream_t *s = istream_mem_create(text, int32_t(sizeof text - 1), ISTREAM_READ);
    ASSERT_EQ(istream_open(s), 0);
    // The blank line comes back as "\n" with length 1, which tells it apart from the end of data,
    // an empty string with length 0. The last line has no newline and is still returned whole.
    const char *want[] = {"one\n", "two\n", "\n", "last", ""};
    for (const char *w : want) {
        char buf[16];
        EXPECT_EQ(istream_gets(s, buf, sizeof buf), int32_t(std::strlen(w)));
        EXPECT_STREQ(buf, w);
    }
    istream_destroy(s);
}

struct FileStreams : Streams {
    std::filesystem::path dir;
    void SetUp() override
    {
        // The override replaces the base version, so without this call the file tests would not
        // install the allocation hooks.
        Streams::SetUp();
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/talvik_istream_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char *name) const { return (dir / name).string(); }
};

TEST_F(FileStreams, ModesOpenCreateAndTransfer)
{
    {
        // The unnamed ofstream is destroyed at the end of the statement, which flushes and closes
        // the file before a stream opens it.
        std::ofstream(path("present")) << "hello";
    }
    // The file is looked for after the stream is destroyed, so a failed open must not leave an
    // empty "missing" behind, and a file made by write mode must outlast its stream.
    struct {
        const char *file;
        int mode;
        int32_t open;
        bool exists_after;
    } cases[] = {
        {"missing", ISTREAM_READ, -1, false},
        {"missing", ISTREAM_READ | ISTREAM_WRITE, -1, false},   // mode 3 does not create
        {"missing", 0, -1, false},
        {"created", ISTREAM_WRITE, 0, true},
        {"present", ISTREAM_READ, 0, true},
        {"present", ISTREAM_READ | ISTREAM_WRITE, 0, true},
    };
    for (auto c : cases) {
        // The string from path() is gone after this statement, yet the name is compared below, so
        // the stream has to hold its own copy.
        istream_t *s = istream_file_create(path(c.file).c_str(), c.mode);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(istream_name(s), path(c.file).c_str());
        EXPECT_EQ(istream_open(s), c.open) << c.file << " mode " << c.mode;
        istream_destroy(s);
        EXPECT_EQ(std::filesystem::exists(path(c.file)), c.exists_after) << c.file << " mode " << c.mode;
    }
    // A null or empty name is refused at creation, whereas a name that cannot be opened is
    // reported only by istream_open.
    EXPECT_EQ(istream_file_create(nullptr, ISTREAM_READ), nullptr);
    EXPECT_EQ(istream_file_create("", ISTREAM_READ), nullptr);
}

TEST_F(FileStreams, ReadWriteSeekAndLength)
{
    istream_t *w = istream_file_create(path("data").c_str(), ISTREAM_WRITE);
    ASSERT_EQ(istream_open(w), 0);
    EXPECT_EQ(istream_open(w), -1);   // a second open keeps the first handle
    EXPECT_EQ(istream_read(w, nullptr, -1), -1);
    EXPECT_EQ(istream_write(w, "0123456789", 10), 10);
    EXPECT_EQ(istream_close(w), 0);
    EXPECT_EQ(istream_close(w), -1);
    EXPECT_EQ(istream_write(w, "x", 1), -1);
    istream_destroy(w);

    istream_t *rw = istream_file_create(path("data").c_str(), ISTREAM_READ | ISTREAM_WRITE);
    ASSERT_EQ(istream_open(rw), 0);
    EXPECT_EQ(istream_seek_to(rw, 6), 6);
    EXPECT_EQ(istream_length(rw), 10);
    EXPECT_EQ(istream_tell(rw), 6);   // length keeps the position
    char buf[8] = {};
    EXPECT_EQ(istream_read(rw, buf, 8), 4);
    EXPECT_STREQ(buf, "6789");
    // The read left the position at 10. Going back to 2 makes the write replace '2' and '3', and
    // the file keeps its other bytes.
    EXPECT_EQ(istream_seek_to(rw, 2), 2);
    EXPECT_EQ(istream_write(rw, "AB", 2), 2);
    EXPECT_EQ(istream_seek_to(rw, -1), -1);
    istream_destroy(rw);

    // The previous stream was destroyed without a close, so this fresh one also checks that its
    // written bytes reached the file.
    istream_t *r = istream_file_create(path("data").c_str(), ISTREAM_READ);
    ASSERT_EQ(istream_open(r), 0);
    char line[16];
    EXPECT_EQ(istream_gets(r, line, sizeof line), 10);
    EXPECT_STREQ(line, "01AB456789");
    istream_destroy(r);
}

// Sizes past the signed 32-bit range are errors, not wrapped numbers (sparse files).
TEST_F(FileStreams, LengthBeyond32BitsIsAnError)
{
    // The first size is the largest int32_t and must be returned as it is. Cut to 32 bits, the
    // second would turn negative and the third would become 5, a believable but wrong length.
    struct {
        uintmax_t size;
        int32_t length;
    } cases[] = {
        {0x7fffffff, 0x7fffffff},
        {0x80000000u, -1},
        {0x100000005u, -1},
    };
    for (auto c : cases) {
        {
            std::ofstream(path("big"));
        }
        std::error_code ec;
        std::filesystem::resize_file(path("big"), c.size, ec);
        if (ec)
            GTEST_SKIP() << "no sparse file here: " << ec.message();
        istream_t *s = istream_file_create(path("big").c_str(), ISTREAM_READ);
        ASSERT_EQ(istream_open(s), 0);
        EXPECT_EQ(istream_length(s), c.length) << c.size;
        // Holds for the failing sizes as well: measuring the length must leave the position at the
        // start even when the result is an error.
        EXPECT_EQ(istream_tell(s), 0);
        istream_destroy(s);
        std::filesystem::remove(path("big"));
    }
}

}   // namespace
