// Opening and closing a player, and its error texts. A player is a plyr_ instance with a
// disk loaded, on a machine of its own: opening makes the machine and starts the instance on
// it, closing shuts the instance down and releases the machine.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "api/api_internal.h"
#include "files/istream.h"
#include "files/vexa_msg.h"

using namespace vexa;

using namespace vexa_impl;

namespace {

// The message of this thread's last failed open, for vexa_last_error(NULL).
thread_local char open_error[VEXA_ERROR_SIZE] = "";

void *take(int32_t size) { return size < 0 ? nullptr : std::malloc(size ? size_t(size) : 1); }

// The same, zeroed: the player then need not read the 68000 memory to clear it, and pages
// that a tune never touches never become resident.
void *take_zeroed(int32_t size) { return size < 0 ? nullptr : std::calloc(size ? size_t(size) : 1, 1); }

int32_t give(void *block)
{
    std::free(block);
    return 0;
}

// Only regular, non-empty files reach the loader: a directory reads as nothing, and a
// device or a pipe may never end.
disk_t *load_file(const char *path)
{
    struct stat st;
    if (!path)
        return api_fail(nullptr, "no file name"), nullptr;
    if (stat(path, &st) != 0)
        return api_fail(nullptr, "%s: %s", path, std::strerror(errno)), nullptr;
    if (!S_ISREG(st.st_mode))
        return api_fail(nullptr, "%s: %s", path, S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file"),
               nullptr;
    if (st.st_size == 0)
        return api_fail(nullptr, "%s: empty file", path), nullptr;
    istream_t *is = istream_file_create(path, ISTREAM_READ);
    disk_t *disk = is ? VEXAfile_load(is) : nullptr;
    if (disk)
        istream_close(is);
    istream_destroy(is);
    if (!disk)
        api_fail_library(nullptr, path);
    return disk;
}

disk_t *load_memory(const void *data, size_t size)
{
    if (!data || size == 0)
        return api_fail(nullptr, "no data"), nullptr;
    if (size > size_t(INT32_MAX))
        return api_fail(nullptr, "%zu bytes: too large for a music file", size), nullptr;
    disk_t *disk = VEXAfile_load_memory(data, int32_t(size));
    if (!disk)
        api_fail_library(nullptr, "memory");
    return disk;
}

// The instance at the host's rate; the configuration keeps its own (put back at close).
plyr_t *start_instance(uint32_t rate, uint32_t *configured)
{
    plyr_init_t init = {};
    init.alloc_hook = take;
    init.zeroed_alloc_hook = take_zeroed;
    init.free_hook = give;
    plyr_t *p = plyr_init(&init);
    if (!p) {
        api_fail_library(nullptr, "cannot start the player");
        return nullptr;
    }
    *configured = init.sampling_rate;
    plyr_sampling_rate(p, rate);
    return p;
}

void stop_instance(plyr_t *p, uint32_t configured)
{
    if (p->sampling_rate != configured)
        plyr_sampling_rate(p, configured);
    plyr_shutdown(p);
}

// The record and its machine, or null after api_fail.
vexa_player *new_player()
{
    auto *v = new (std::nothrow) vexa_player{};
    if (v) {
        v->machine = plyr_machine_new();
        v->magic = VEXA_PLAYER_MAGIC;
    }
    if (!v || !v->machine) {
        api_fail(nullptr, "out of memory");
        delete v;
        return nullptr;
    }
    return v;
}

void delete_player(vexa_player *v)
{
    v->magic = 0;   // a call on it after this is caught by a debug build
    plyr_machine_free(v->machine);
    delete v;
}

// The instance on the player's machine, bound by the caller, with the disk loaded: false
// after api_fail.
bool start_player(vexa_player *v, disk_t *disk, uint32_t rate)
{
    plyr_t *p = start_instance(rate, &v->configured_rate);
    if (!p) {
        VEXAfree(disk);
        return false;
    }
    v->plyr = p;
    v->start_regs = p->regs;
    if (plyr_load_disk(p, disk) < 0) {   // the instance owns the disk from here on
        api_fail_library(nullptr, "the player refuses the file");
        return false;
    }
    if (api_start_track(v, p->disk->default_music + 1) != 0) {
        std::snprintf(open_error, sizeof open_error, "%s", v->error);
        return false;
    }
    return true;
}

vexa_player *open_disk(disk_t *disk, uint32_t rate)
{
    vexa_player *v = new_player();
    if (!v) {
        VEXAfree(disk);
        return nullptr;
    }
    bool ok;
    {
        machine_scope_t on(v);
        ok = start_player(v, disk, rate);
        if (!ok && v->plyr)
            stop_instance(v->plyr, v->configured_rate);
    }
    if (!ok) {
        delete_player(v);
        return nullptr;
    }
    return v;
}

// Checks what every open checks before it touches the library.
bool can_open(uint32_t rate)
{
    if (rate < VEXA_RATE_MIN || rate > VEXA_RATE_MAX) {
        api_fail(nullptr, "rate %u Hz: out of range %d..%d", rate, VEXA_RATE_MIN, VEXA_RATE_MAX);
        return false;
    }
    // The loader allocates through these before the instance installs them again.
    VEXAset_alloc(take);
    VEXAset_free(give);
    VEXAerror_clear();
    return true;
}

}   // namespace

#ifndef NDEBUG
void vexa_impl::api_check_open(const vexa_player *v, const char *call)
{
    if (v->magic == VEXA_PLAYER_MAGIC)
        return;
    std::fprintf(stderr, "vexa: %s: the player is not open (closed already, or never opened)\n", call);
    std::abort();
}
#endif

int vexa_impl::api_fail(vexa_player *v, const char *fmt, ...)
{
    char *to = v ? v->error : open_error;
    va_list list;
    va_start(list, fmt);
    std::vsnprintf(to, VEXA_ERROR_SIZE, fmt, list);
    va_end(list);
    return -1;
}

int vexa_impl::api_fail_library(vexa_player *v, const char *what)
{
    // The library's sentence for a person when there is one, else its oldest message.
    char cause[VEXA_ERROR_SIZE] = "";
    const char *sentence = VEXAerror_sentence();
    if (sentence)
        std::snprintf(cause, sizeof cause, "%s", sentence);
    while (const char *m = VEXAerror_get())
        if (!sentence)
            std::snprintf(cause, sizeof cause, "%s", m);
    return cause[0] ? api_fail(v, "%s: %s", what, cause) : api_fail(v, "%s", what);
}

extern "C" {

const char *vexa_version(void) { return VEXA_VERSION; }

vexa_player *vexa_open_file(const char *path, uint32_t rate)
{
    rate = rate ? rate : VEXA_RATE_DEFAULT;
    if (!can_open(rate))
        return nullptr;
    disk_t *disk = load_file(path);
    return disk ? open_disk(disk, rate) : nullptr;
}

vexa_player *vexa_open_memory(const void *data, size_t size, uint32_t rate)
{
    rate = rate ? rate : VEXA_RATE_DEFAULT;
    if (!can_open(rate))
        return nullptr;
    disk_t *disk = load_memory(data, size);
    return disk ? open_disk(disk, rate) : nullptr;
}

void vexa_close(vexa_player *v)
{
    if (!v)
        return;
    api_check_open(v, __func__);
    {
        machine_scope_t on(v);
        stop_instance(v->plyr, v->configured_rate);
    }
    delete_player(v);
}

const char *vexa_last_error(const vexa_player *v)
{
    if (!v)
        return open_error;
    api_check_open(v, __func__);
    return v->error;
}

}   // extern "C"
