// Fixture paths, whole-file reads and the memory hooks.
#include "tests/support/files.h"

#include <cstdio>
#include <cstdlib>

// Locates fixtures, reads and probes files through C stdio and wraps malloc and free, keeping no
// state, so each call looks at the environment or the disk afresh.
std::string support_fixture(const std::string &name)
{
    const char *folder = std::getenv("TALVIK_FIXTURES");
    // A variable set to nothing counts as unset; otherwise the path would start at the root
    // folder.
    if (folder && *folder)
        return std::string(folder) + "/" + name;
    return std::string(TALVIK_SOURCE_DIR) + "/../shared/fixtures/" + name;
}

std::vector<uint8_t> support_read_file(const std::string &path)
{
    std::vector<uint8_t> b;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

bool support_file_exists(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// The sign is tested before the cast, since size_t(-1) would ask for the largest possible block.
void *support_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size)); }

int32_t support_free(void *p)
{
    std::free(p);
    return 0;
}
