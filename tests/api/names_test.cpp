// The words the faces share: vexa.h names each hardware bit and length source as the
// Python module and vexa's JSON do, and nothing else.
#include "include/vexa/vexa.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ApiNames, HardwareAndLengthSources)
{
    const struct {
        uint32_t bit;
        const char *name;
    } hardware[] = {{VEXA_HARDWARE_YM2149, "ym"},
                    {VEXA_HARDWARE_STE, "ste"},
                    {VEXA_HARDWARE_PAULA, "paula"},
                    {0, nullptr},
                    {3, nullptr},
                    {8, nullptr}};
    for (const auto &h : hardware)
        EXPECT_STREQ(vexa_hardware_name(h.bit), h.name) << h.bit;
    const struct {
        int source;
        const char *name;
    } sources[] = {{VEXA_LENGTH_DEFAULT, "default"},
                   {VEXA_LENGTH_TAGGED, "tag"},
                   {VEXA_LENGTH_FOUND, "found"},
                   {-1, nullptr},
                   {3, nullptr}};
    for (const auto &s : sources)
        EXPECT_STREQ(vexa_length_source_name(s.source), s.name) << s.source;
}

}   // namespace
