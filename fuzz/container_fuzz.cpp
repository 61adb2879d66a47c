// The container loader from memory: any bytes, through the container, SNDH, ICE and gzip
// branches. A load either gives a complete disk whose every pointer stays inside its block,
// or fails with the loader's own message on top of the error stack.
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "fuzz/fuzz_common.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    fuzz_begin_input();
    disk_t *disk = VEXAfile_load_memory(data, int32_t(size));
    if (!disk) {
        FUZZ_CHECK(fuzz_newest_error_starts("VEXAfile_load("), "a failed load says why");
        return 0;
    }
    fuzz_touch_disk(disk);
    VEXAfree(disk);
    return 0;
}
