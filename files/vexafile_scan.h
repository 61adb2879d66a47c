// Chunk scan of a container's chunk area (internal to the loader).
#pragma once
#include "files/vexafile.h"

constexpr int VEXA_REASON_LEN = 32;

// Applies the chunks of the area of `size` bytes that follows the record. 0 when the scan is
// complete, else -1 with the failure reason in `reason`.
int vexafile_scan(disk_t *disk, int32_t size, char reason[VEXA_REASON_LEN]);
