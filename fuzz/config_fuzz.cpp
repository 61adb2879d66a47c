// The configuration file reader. The input becomes the file "config.txt" of a private user
// folder. A load that succeeds leaves every value in its range; saving those values and
// loading the saved file gives them back unchanged.
#include "files/config.h"
#include "files/rsc.h"
#include "fuzz/fuzz_common.h"

#include <cstring>
#include <string>

using namespace vexa;

namespace {

bool in_range(int i, int32_t v)
{
    const config_entry_t &e = VEXAconfig_table[i];
    if (e.min == 0 && e.max == 0)
        return true;
    return v >= e.min && v <= e.max;
}

const std::string &config_path()
{
    static std::string path;
    if (path.empty()) {
        const std::string &dir = fuzz_temp_dir();
        VEXArsc_set_user(dir.c_str());
        VEXArsc_set_share((dir + "/no-shared-folder").c_str());
        path = dir + "/config.txt";
    }
    return path;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_begin_input();
    const std::string &path = config_path();
    if (!fuzz_write_file(path, data, size))
        return 0;
    int32_t values[VEXA_CONFIG_COUNT];
    if (VEXAconfig_load(values) != 0)
        return 0;
    for (int i = 0; i < VEXA_CONFIG_COUNT; ++i)
        FUZZ_CHECK(in_range(i, values[i]), VEXAconfig_table[i].name);
    FUZZ_CHECK(VEXAconfig_save(values) == 0, "saving loaded values");
    int32_t again[VEXA_CONFIG_COUNT];
    FUZZ_CHECK(VEXAconfig_load(again) == 0, "loading the saved file");
    FUZZ_CHECK(std::memcmp(values, again, sizeof values) == 0, "values survive a save");
    return 0;
}
