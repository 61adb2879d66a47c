// Files and memory for tests, benchmarks and fuzz targets: the fixtures (the folder named by
// TALVIK_FIXTURES, else ../shared/fixtures/ relative to the project's root; read-only,
// possibly absent) and the memory hooks they hand the library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The path of a fixture, `name` relative to the fixtures folder ("sndh/Lap_27.sndh").
std::string support_fixture(const std::string &name);
// A whole file; empty when it cannot be read.
std::vector<uint8_t> support_read_file(const std::string &path);
// Whether a file can be opened for reading.
bool support_file_exists(const std::string &path);

// Memory hooks for VEXAset_alloc / VEXAset_free: malloc and free; a negative size gets null.
void *support_alloc(int32_t size);
int32_t support_free(void *p);
