// Small files read and written whole through the platform's file descriptors: a regular file
// of bounded size read at once, never blocking on a FIFO or a device, and a file replaced
// atomically, so that a failed write never leaves it cut short.
#pragma once
#include <cstdint>

constexpr int VEXA_SMALL_READ = 0;     // read: *text holds the bytes
constexpr int VEXA_SMALL_ABSENT = 1;   // the file could not be opened (traced, no message)

// Reads a regular file of at most `limit` bytes into a block from VEXAalloc, followed by a
// terminating 0 byte (*size does not count it). The file is opened without blocking and
// checked on the opened descriptor. VEXA_SMALL_READ, VEXA_SMALL_ABSENT, or -1 with a message
// naming the path (not a regular file, larger than the limit, a read error, no memory).
int VEXAsmall_file_read(const char *path, int32_t limit, char **text, int32_t *size);

// Replaces the file at `path` by `size` bytes: they go to a hidden temporary file in the same
// folder, which is flushed to the disk and then renamed over the old file, so that readers
// see the old file or the new one, never a part. An existing file's permissions are kept.
// 0, or -1 with a message saying which step failed and why; then the old file is untouched
// and the temporary file is gone.
int VEXAsmall_file_replace(const char *path, const void *data, int32_t size);
