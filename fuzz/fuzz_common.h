// Shared set-up of the fuzz targets: the library's hooks over malloc and free (so the leak
// checker sees every block the library keeps), a fresh error stack for every input, checks
// that end the run with a message, and a reader that touches every byte a disk points at.
#pragma once
#include "files/vexafile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Installs the hooks on the first call; every call empties the error stack.
void fuzz_begin_input(void);

// A check of the library's promises: prints what failed and aborts, which libFuzzer records
// as a crash together with the input.
#define FUZZ_CHECK(cond, what) ((cond) ? (void)0 : fuzz_fail(__FILE__, __LINE__, #cond, what))
[[noreturn]] void fuzz_fail(const char *file, int line, const char *cond, const char *what);

// True when the newest message on the error stack begins with `prefix`; the stack is kept.
bool fuzz_newest_error_starts(const char *prefix);

// Checks the loaded disk's ranges and reads every text and data byte it points at, so the
// address sanitizer sees any pointer that leaves the block. Returns a checksum of the bytes.
uint32_t fuzz_touch_disk(const disk_t *disk);

// A private folder (in /dev/shm when there is one), removed with its files at exit.
const std::string &fuzz_temp_dir(void);
// Writes the bytes to a file; false when it cannot be written.
bool fuzz_write_file(const std::string &path, const void *data, size_t size);
