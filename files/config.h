// Configuration file: a fixed table of seven settings, the range rule, and the loader and
// writer of the resource "config" (user folder first, then shared; written to the user
// folder only). The values are an array owned by the caller, in table order.
#pragma once
#include <cstdint>

struct config_entry_t {
    const char *name;
    const char *comment;
    int32_t min;
    int32_t max;
    int32_t def;
};

constexpr int VEXA_CONFIG_COUNT = 7;
extern const config_entry_t VEXAconfig_table[VEXA_CONFIG_COUNT];

// Indices into the value array.
constexpr int VEXA_CONFIG_VERSION = 0;
constexpr int VEXA_CONFIG_SAMPLING_RATE = 1;
constexpr int VEXA_CONFIG_AMIGA_BLEND = 2;
constexpr int VEXA_CONFIG_FORCE_TRACK = 3;
constexpr int VEXA_CONFIG_SKIP_TIME = 4;
constexpr int VEXA_CONFIG_DEFAULT_TIME = 5;
constexpr int VEXA_CONFIG_TOTAL_TIME = 6;

int VEXAconfig_check(const int32_t *values);
int VEXAconfig_valid(int32_t *values);
int VEXAconfig_default(int32_t *values);
int VEXAconfig_get_id(const char *key);
int VEXAconfig_load(int32_t *values);
int VEXAconfig_save(int32_t *values);
