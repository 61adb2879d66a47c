// Shared by the library's benchmarks: the memory hooks they hand the library, and where the
// SNDH fixtures are (../shared/fixtures/sndh/ beside the project root).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

inline void *bench_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size)); }
inline int32_t bench_free(void *p) { std::free(p); return 0; }

inline std::string bench_fixture(const std::string &name)
{
    return std::string(TALVIK_SOURCE_DIR) + "/../shared/fixtures/sndh/" + name;
}
