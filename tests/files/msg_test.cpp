// Error stack, allocation hooks and the debug hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/vexa_msg.h"

using namespace vexa;

namespace {

// Checks the library's error stack, its allocation hooks and its debug hook. All three are state
// shared by the whole process, so the stack tests clear the stack before they count on its
// contents, and the hook tests put working or earlier hooks back when they finish. The small
// functions at the top serve as hooks whose return values reveal which one was called.
void *test_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size)); }
int32_t test_free(void *addr)
{
    std::free(addr);
    return 0;
}
void *refuse_alloc(int32_t) { return nullptr; }
// Releases the block as test_free does, but returns 7 so that a test can see the hook's own result
// come back through VEXAfree.
int32_t counting_free(void *addr)
{
    std::free(addr);
    return 7;
}

// VEXAerror_get takes the newest message first, so inserting at the front gives a list with the
// oldest first. The stack is empty afterwards.
std::vector<std::string> drain()
{
    std::vector<std::string> out;
    while (const char *m = VEXAerror_get())
        out.insert(out.begin(), m);
    return out;
}

TEST(ErrorStack, KeepsTheNewestEightOldestFirst)
{
    VEXAerror_clear();
    // Nine messages go onto a stack that holds eight: "message 1" drops out and 2 to 9 remain.
    // Adding returns -1 even when an old message is pushed out.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(VEXAerror_add("message %d", i), -1);
    EXPECT_EQ(VEXAerror_count(), VEXA_ERROR_MAX);
    std::vector<std::string> want;
    for (int i = 2; i <= 9; ++i)
        want.push_back("message " + std::to_string(i));
    EXPECT_EQ(drain(), want);
    EXPECT_EQ(VEXAerror_get(), nullptr);
}

TEST(ErrorStack, CutsLongMessagesTo255Characters)
{
    struct {
        size_t len;
        size_t kept;
    } cases[] = {{254, 254}, {255, 255}, {256, 255}, {300, 255}};
    for (auto c : cases) {
        VEXAerror_clear();
        std::string text(c.len, 'x');
        // A different first character shows which end was cut: a message that had lost its
        // beginning would have the right length but no 'a'.
        text[0] = 'a';
        VEXAerror_add("%s", text.c_str());
        const char *m = VEXAerror_get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::string(m), text.substr(0, c.kept)) << c.len;
    }
}

TEST(ErrorStack, GetTakesNewestAndClearEmpties)
{
    VEXAerror_clear();
    VEXAerror_add("first");
    VEXAerror_add("second %s", "one");
    EXPECT_STREQ(VEXAerror_get(), "second one");
    EXPECT_EQ(VEXAerror_count(), 1);
    VEXAerror_add("third");
    VEXAerror_clear();
    EXPECT_EQ(VEXAerror_count(), 0);
    EXPECT_EQ(VEXAerror_get(), nullptr);
}

// The sentence for a person: the deepest cause says it first and keeps it while its messages
// are held; reading the stack empty, a clear, or a new failure on an empty stack forget it.
TEST(ErrorStack, SentenceGoesWithTheMessagesHeld)
{
    VEXAerror_clear();
    EXPECT_EQ(VEXAerror_sentence(), nullptr);
    VEXAerror_add("ice_load(x) : read failed");
    EXPECT_EQ(VEXAerror_say("truncated %s data", "ICE"), -1);
    VEXAerror_add("VEXAfile_load(x) : Failed (read header)");
    VEXAerror_say("a damaged music file");
    EXPECT_STREQ(VEXAerror_sentence(), "truncated ICE data") << "the first said wins";
    EXPECT_STREQ(VEXAerror_get(), "VEXAfile_load(x) : Failed (read header)") << "the stack keeps the library's texts";
    EXPECT_STREQ(VEXAerror_sentence(), "truncated ICE data") << "kept while a message is held";
    // Takes the ice_load message, the last one held, so the next call finds the stack empty.
    EXPECT_NE(VEXAerror_get(), nullptr);
    EXPECT_EQ(VEXAerror_get(), nullptr);
    EXPECT_EQ(VEXAerror_sentence(), nullptr) << "forgotten once the stack is read empty";

    VEXAerror_add("one");
    VEXAerror_say("first failure");
    VEXAerror_clear();
    EXPECT_EQ(VEXAerror_sentence(), nullptr) << "forgotten at a clear";

    VEXAerror_say("said with nothing held");
    VEXAerror_add("a new failure");
    EXPECT_EQ(VEXAerror_sentence(), nullptr) << "a failure on an empty stack starts afresh";
    VEXAerror_clear();
}

// Runs in a fresh copy of the test program, where no hook has been installed yet.
TEST(AllocHooks, WithoutHooksNothingIsAllocatedOrReleased)
{
    // The threadsafe style starts the program anew for the check. A plain fork would inherit hooks
    // that earlier tests had installed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto check = [] {
        VEXAerror_clear();
        bool ok = !VEXAset_alloc(nullptr) && !VEXAset_free(nullptr);
        ok = ok && VEXAalloc(16) == nullptr;
        ok = ok && drain() == std::vector<std::string>{"dynamic memory allocation handler not set."};
        int dummy = 0;
        ok = ok && VEXAfree(&dummy) == -1;
        ok = ok && drain() == std::vector<std::string>{"dynamic memory free handler not set."};
        // The check runs in a child process, so its result can reach the parent only through the
        // exit code.
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST(AllocHooks, SetReturnsPreviousAndNullOnlyQueries)
{
    VEXAset_alloc(test_alloc);
    VEXAset_free(test_free);
    EXPECT_EQ(VEXAset_alloc(nullptr), test_alloc);
    // Asked twice because a first call that removed the handler would still return it; only the
    // second answer shows that null leaves it in place.
    EXPECT_EQ(VEXAset_alloc(nullptr), test_alloc);
    EXPECT_EQ(VEXAset_free(nullptr), test_free);

    EXPECT_EQ(VEXAset_alloc(refuse_alloc), test_alloc);
    VEXAerror_clear();
    EXPECT_EQ(VEXAalloc(16), nullptr);
    EXPECT_EQ(drain(), std::vector<std::string>{"dynamic memory allocation error."});
    // The working allocator has to be back before the VEXAalloc below, which needs a real block.
    EXPECT_EQ(VEXAset_alloc(test_alloc), refuse_alloc);

    EXPECT_EQ(VEXAset_free(counting_free), test_free);
    void *p = VEXAalloc(16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(VEXAfree(p), 7);
    // The installed hook would return 7, so the 0 shows that a null address does not reach it.
    EXPECT_EQ(VEXAfree(nullptr), 0);
    EXPECT_EQ(VEXAerror_count(), 0);
    VEXAset_free(test_free);
}

struct trace_log {
    void *cookie;
    std::string text;
};

// The cookie must point at a trace_log. The text is appended, so several calls add up in one
// string, and the return value 42 lets the test see that debugmsg hands back the hook's result.
int32_t record_trace(void *cookie, const char *fmt, va_list list)
{
    auto *log = static_cast<trace_log *>(cookie);
    char line[256];
    std::vsnprintf(line, sizeof line, fmt, list);
    log->cookie = cookie;
    log->text += line;
    return 42;
}

// vdebugmsg takes a va_list, which only a variadic function can build, so this wrapper lets the
// test call it with plain arguments.
int32_t forward(const char *fmt, ...)
{
    va_list list;
    va_start(list, fmt);
    int32_t r = vdebugmsg(fmt, list);
    va_end(list);
    return r;
}

TEST(DebugHook, ForwardsCookieAndArgumentsAndNullRemoves)
{
    trace_log log{nullptr, ""};
    // The cookie is set before the handler, so record_trace never runs with a cookie of another
    // type. Both old values are kept for restoring.
    void *old_cookie = debugmsg_set_cookie(&log);
    vexa_debug_hook old = debugmsg_set_handler(record_trace);
    EXPECT_EQ(debugmsg("a=%d %s\n", 5, "x"), 42);
    EXPECT_EQ(forward("b=%02d\n", 3), 42);
    EXPECT_EQ(log.cookie, &log);
    EXPECT_EQ(log.text, "a=5 x\nb=03\n");
    EXPECT_EQ(debugmsg_set_cookie(old_cookie), &log);

    // Unlike the allocation hooks, null here removes the handler: the second call returns null,
    // and messages then give 0 and add no text.
    EXPECT_EQ(debugmsg_set_handler(nullptr), record_trace);
    EXPECT_EQ(debugmsg_set_handler(nullptr), nullptr);
    EXPECT_EQ(debugmsg("gone\n"), 0);
    EXPECT_EQ(forward("gone\n"), 0);
    debugmsg_set_handler(old);
}

}   // namespace
