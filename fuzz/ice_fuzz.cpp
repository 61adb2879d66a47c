// The ICE depacker alone. The input is a whole block: its packed size field is set to the
// input's length, as ice_load guarantees by reading exactly that much, and outputs above
// 1 MB are passed over (large allocations are the container target's concern). Depacking
// stays inside the block and the output, and a second depacking gives the same bytes.
#include "files/ice.h"
#include "fuzz/fuzz_common.h"

#include <cstring>
#include <vector>

using namespace vexa;

namespace {

constexpr int32_t MAX_OUTPUT = 1 << 20;

void put_be32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < size_t(ICE_HEADER_SIZE) || size > 0x7FFFFFFF)
        return 0;
    fuzz_begin_input();
    std::vector<uint8_t> block(data, data + size);
    put_be32(block.data() + 4, uint32_t(size));
    int32_t unpacked = ice_depacked_size(block.data(), nullptr);
    if (unpacked == ICE_NOT_ICE) {
        FUZZ_CHECK(ice_depack(nullptr, block.data()) == ICE_NOT_ICE, "identifier test");
        return 0;
    }
    if (unpacked < 0 || unpacked > MAX_OUTPUT)
        return 0;
    // Exactly the unpacked size: the sanitizer sees every write past its end.
    std::vector<uint8_t> first(static_cast<size_t>(unpacked)), second(static_cast<size_t>(unpacked));
    int r1 = ice_depack(first.data(), block.data());
    FUZZ_CHECK(r1 == 0 || r1 == ICE_BAD_BLOCK, "depack result");
    int r2 = ice_depack(second.data(), block.data());
    FUZZ_CHECK(r1 == r2, "same result twice");
    FUZZ_CHECK(r1 != 0 || first == second, "same bytes twice");
    return 0;
}
