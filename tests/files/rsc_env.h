// Test fixture for code that opens resources: malloc hooks, a temporary folder, the three
// environment variables saved and restored, and the locator's paths cleared around each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "files/rsc.h"
#include "files/vexa_msg.h"

namespace rsc_env {

inline void *test_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size)); }
inline int32_t test_free(void *addr)
{
    std::free(addr);
    return 0;
}

// Appends each line to the string behind the cookie. A line longer than 2047 characters is cut,
// and vsnprintf still terminates it.
inline int32_t collect_trace(void *cookie, const char *fmt, va_list list)
{
    char line[2048];
    std::vsnprintf(line, sizeof line, fmt, list);
    *static_cast<std::string *>(cookie) += line;
    return 0;
}

// The environment, hooks, locator paths and error stack belong to the whole process, so SetUp
// brings them to a known state and TearDown undoes what could reach the next test.
struct ResourceTest : ::testing::Test {
    static constexpr const char *vars[3] = {"VEXA_HOME", "HOME", "VEXA_DATA"};
    // An empty optional means the variable was not set, which differs from being set to an empty
    // string.
    std::optional<std::string> saved[3];
    std::filesystem::path tmp;
    std::string trace;

    void SetUp() override
    {
        VEXAset_alloc(test_alloc);
        VEXAset_free(test_free);
        for (int i = 0; i < 3; ++i) {
            // Copied before the unsetenv below, after which the pointer from getenv may no longer
            // be valid.
            if (const char *v = std::getenv(vars[i]))
                saved[i] = v;
            unsetenv(vars[i]);
        }
        char tmpl[] = "/tmp/talvik_rsc_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmp = tmpl;
        VEXArsc_set_user(nullptr);
        VEXArsc_set_share(nullptr);
        VEXAerror_clear();
        // The cookie comes before the handler, because collect_trace writes through it without a
        // null check. TearDown removes them in the opposite order.
        vexa::debugmsg_set_cookie(&trace);
        vexa::debugmsg_set_handler(collect_trace);
    }

    void TearDown() override
    {
        vexa::debugmsg_set_handler(nullptr);
        vexa::debugmsg_set_cookie(nullptr);
        VEXArsc_set_user(nullptr);
        VEXArsc_set_share(nullptr);
        for (int i = 0; i < 3; ++i) {
            if (saved[i])
                setenv(vars[i], saved[i]->c_str(), 1);
            else
                unsetenv(vars[i]);
        }
        std::filesystem::remove_all(tmp);
    }

    // Makes a folder under the temporary one and returns its path.
    std::string folder(const std::string &rel)
    {
        std::filesystem::create_directories(tmp / rel);
        return (tmp / rel).string();
    }

    // Takes the message off the stack, so a count check has to come before this call.
    std::string newest_error()
    {
        const char *m = VEXAerror_get();
        return m ? m : "";
    }
};

}   // namespace rsc_env
