// The words for hardware and length sources that every face of the library uses: the C
// interface, the Python module and vexa's JSON.
#include "api/api_internal.h"

extern "C" {

const char *vexa_hardware_name(uint32_t hardware)
{
    switch (hardware) {
    case VEXA_HARDWARE_YM2149: return "ym";
    case VEXA_HARDWARE_STE: return "ste";
    case VEXA_HARDWARE_PAULA: return "paula";
    default: return nullptr;
    }
}

const char *vexa_length_source_name(int source)
{
    switch (source) {
    case VEXA_LENGTH_DEFAULT: return "default";
    case VEXA_LENGTH_TAGGED: return "tag";
    case VEXA_LENGTH_FOUND: return "found";
    default: return nullptr;
    }
}

}   // extern "C"
