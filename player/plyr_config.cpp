// The configuration bridge: the configuration file's values to and from instance fields.
#include "files/config.h"
#include "player/internal/plyr_internal.h"

using namespace vexa;

namespace {

constexpr int32_t CONFIG_VERSION = 221;

// One key of the file and its field. load gets the value, or null when the table does not
// know the key (the field then takes its fallback); save stores the field into the value.
struct config_link_t {
    const char *key;
    void (*load)(plyr_t *, const int32_t *value);
    void (*save)(const plyr_t *, int32_t *value);
};

void load_none(plyr_t *, const int32_t *) {}
void save_version(const plyr_t *, int32_t *v) { *v = CONFIG_VERSION; }

void load_blend(plyr_t *p, const int32_t *v) { p->amiga_blend = v ? *v : 0x4000; }
void save_blend(const plyr_t *p, int32_t *v) { *v = p->amiga_blend; }

void load_force(plyr_t *p, const int32_t *v) { p->force_track = v ? *v : 1; }
void save_force(const plyr_t *p, int32_t *v) { *v = p->force_track; }

// The file holds seconds; the instance milliseconds, saved rounded up to whole seconds.
void load_time(plyr_t *p, const int32_t *v) { p->default_time_ms = v ? uint32_t(*v) * 1000u : 180000u; }
void save_time(const plyr_t *p, int32_t *v) { *v = int32_t((p->default_time_ms + 999u) / 1000u); }

void load_rate(plyr_t *p, const int32_t *v) { p->sampling_rate = v ? uint32_t(*v) : 44100u; }
void save_rate(const plyr_t *p, int32_t *v) { *v = int32_t(p->sampling_rate); }

const config_link_t config_links[] = {
    {"version", load_none, save_version},    {"amiga_blend", load_blend, save_blend},
    {"force_track", load_force, save_force}, {"default_time", load_time, save_time},
    {"sampling_rate", load_rate, save_rate},
};

}   // namespace

int plyr_config_load(plyr_t *plyr)
{
    if (!plyr)
        return -1;
    int r = VEXAconfig_load(plyr->config);
    for (const config_link_t &l : config_links) {
        int id = VEXAconfig_get_id(l.key);
        l.load(plyr, id >= 0 ? &plyr->config[id] : nullptr);
    }
    return r;
}

int plyr_config_save(plyr_t *plyr)
{
    if (!plyr)
        return -1;
    for (const config_link_t &l : config_links) {
        int id = VEXAconfig_get_id(l.key);
        if (id >= 0)
            l.save(plyr, &plyr->config[id]);
    }
    return VEXAconfig_save(plyr->config);
}
