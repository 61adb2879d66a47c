// Resource locator: the two folder paths, their defaults and the search.
#include "files/rsc.h"

#include <cstdlib>
#include <cstring>

#include "files/vexa_msg.h"

using namespace vexa;

namespace {

char *share_folder = nullptr;
char *user_folder = nullptr;

#ifdef VEXA_BUILTIN_SHARE
const char builtin_share[] = VEXA_BUILTIN_SHARE;   // <prefix>/share/vexa, set by the build
#else
const char builtin_share[] = "";
#endif
const char user_suffix[] = "/.vexa";
constexpr int PATH_FIXED = 1024;   // path bytes, terminator included, built without allocating

struct rsc_type_t {
    const char *subdir;
    const char *suffix;
    bool lower;   // ASCII capitals of the name become lower case
};

const rsc_type_t rsc_types[] = {
    {"/Replay/", ".bin", true},
    {"/", ".txt", false},
    {"/Sample/", "", false},
    {"/Dll/", "", false},
};

const char *shown(const char *path) { return path ? path : "(null)"; }

// Copies the concatenation of a and b into a fresh block; null when out of memory.
char *join_copy(const char *a, const char *b)
{
    size_t la = std::strlen(a), lb = std::strlen(b);
    if (la + lb >= INT32_MAX)
        return nullptr;
    auto *copy = static_cast<char *>(VEXAalloc(static_cast<int32_t>(la + lb + 1)));
    if (copy) {
        std::memcpy(copy, a, la);
        std::memcpy(copy + la, b, lb + 1);
    }
    return copy;
}

const char *replace(char *&slot, const char *path)
{
    char *copy = path ? join_copy(path, "") : nullptr;
    VEXAfree(slot);
    slot = copy;
    return copy;
}

// A name is a single file name inside its folder: no separators, no parent reference,
// no control characters.
bool name_is_safe(const char *name)
{
    if (!name[0] || std::strstr(name, ".."))
        return false;
    for (const char *p = name; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// The name as it may appear in a message: control characters shown as '?'.
void printable(char *out, size_t size, const char *name)
{
    size_t i = 0;
    for (; name[i] && i + 1 < size; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        out[i] = c < 0x20 || c == 0x7f ? '?' : name[i];
    }
    out[i] = 0;
}

// The path buffer of one search: the fixed one, or a block that is kept while it is large
// enough.
struct path_buf_t {
    char fixed[PATH_FIXED];
    char *block;
    size_t block_size;
};

char *path_build(path_buf_t *pb, const char *folder, const rsc_type_t *t, const char *name)
{
    size_t lf = std::strlen(folder), ls = std::strlen(t->subdir);
    size_t ln = std::strlen(name), lx = std::strlen(t->suffix);
    size_t need = lf + ls + ln + lx + 1;
    char *path = pb->fixed;
    if (need > sizeof pb->fixed) {
        if (need > pb->block_size) {
            VEXAfree(pb->block);
            pb->block_size = 0;
            pb->block = need <= INT32_MAX ? static_cast<char *>(VEXAalloc(static_cast<int32_t>(need))) : nullptr;
            if (!pb->block)
                return nullptr;
            pb->block_size = need;
        }
        path = pb->block;
    }
    char *p = path;
    std::memcpy(p, folder, lf), p += lf;
    std::memcpy(p, t->subdir, ls), p += ls;
    for (size_t i = 0; i < ln; ++i) {
        char c = name[i];
        *p++ = t->lower && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    std::memcpy(p, t->suffix, lx + 1);
    return path;
}

// Tries one folder; an open stream, or null.
istream_t *try_folder(path_buf_t *pb, const char *folder, const rsc_type_t *t, const char *name, int mode,
                      bool *path_failed)
{
    debugmsg("default_open() : trying '%s'\n", shown(folder));
    if (!folder)
        return nullptr;
    char *path = path_build(pb, folder, t, name);
    if (!path) {
        *path_failed = true;
        return nullptr;
    }
    debugmsg("default_open() : path '%s'\n", path);
    istream_t *s = istream_file_create(path, mode);
    if (!s)
        debugmsg("default_open() : istream create failed\n");
    if (istream_open(s) != -1) {
        debugmsg("default_open() : ok for '%s'\n", path);
        return s;
    }
    debugmsg("default_open() : failed '%s'\n", path);
    istream_destroy(s);
    return nullptr;
}

}   // namespace

const char *VEXArsc_set_share(const char *path) { return replace(share_folder, path); }

const char *VEXArsc_set_user(const char *path) { return replace(user_folder, path); }

// An empty variable counts as unset: an empty path would put the resources the library
// reads and writes at the root of the file system.
static const char *env_value(const char *var)
{
    const char *v = std::getenv(var);
    return v && *v ? v : nullptr;
}

namespace vexa {
void set_default_share(void)
{
    const char *data = env_value("VEXA_DATA");
    VEXArsc_set_share(data ? data : builtin_share);
    debugmsg("set_default_share() := [%s] \n", shown(share_folder));
}

void set_default_user(void)
{
    if (const char *home = env_value("VEXA_HOME")) {
        VEXArsc_set_user(home);
    } else if (const char *env_home = env_value("HOME")) {
        if (char *path = join_copy(env_home, user_suffix)) {
            VEXAfree(user_folder);
            user_folder = path;
        }
    }
    debugmsg("set_default_user() := [%s] \n", shown(user_folder));
}
}   // namespace vexa

void VEXArsc_get_paths(const char **share, const char **user)
{
    if (!share_folder)
        set_default_share();
    if (!user_folder)
        set_default_user();
    if (share)
        *share = share_folder;
    if (user)
        *user = user_folder;
}

namespace vexa {
istream_t *share_path(int type, const char *name, int mode)
{
    if (!name) {
        VEXAerror_add("share_path() : NULL resource name");
        return nullptr;
    }
    if (mode != ISTREAM_READ && mode != ISTREAM_WRITE) {
        char shown_name[VEXA_ERROR_LEN];
        printable(shown_name, sizeof shown_name, name);
        VEXAerror_add("share_path(%s) : invalid open mode (%d)", shown_name, mode);
        return nullptr;
    }
    VEXArsc_get_paths(nullptr, nullptr);
    return default_open(type, name, mode);
}
}   // namespace vexa

char *VEXArsc_build_path(const char *folder, int type, const char *name)
{
    if (!folder || !name || type < 0 || type >= int(sizeof rsc_types / sizeof rsc_types[0]) || !name_is_safe(name)) {
        VEXAerror_add("VEXArsc_build_path(%d) : invalid folder, type or name", type);
        return nullptr;
    }
    path_buf_t pb;
    pb.block = nullptr;
    pb.block_size = 0;
    char *path = path_build(&pb, folder, &rsc_types[type], name);
    char *copy = path ? join_copy(path, "") : nullptr;
    VEXAfree(pb.block);
    if (!copy)
        VEXAerror_add("VEXArsc_build_path(%d,%s) : path allocation failed", type, name);
    return copy;
}

namespace vexa {
istream_t *default_open(int type, const char *name, int mode)
{
    if (!name) {
        VEXAerror_add("VEXArsc_open(%d,(null),%d) : NULL resource name", type, mode);
        return nullptr;
    }
    char shown_name[VEXA_ERROR_LEN];
    printable(shown_name, sizeof shown_name, name);
    debugmsg("default_open(%d,%s,%d) : enter\n", type, shown_name, mode);
    if (type < 0 || type >= int(sizeof rsc_types / sizeof rsc_types[0])) {
        VEXAerror_add("VEXArsc_open(%d,%s,%d) : invalid resource type", type, shown_name, mode);
        return nullptr;
    }
    const rsc_type_t *t = &rsc_types[type];
    debugmsg("default_open() : subdir = %s\n", t->subdir);
    if (!name_is_safe(name)) {
        VEXAerror_add("VEXArsc_open(%d,%s,%d) : invalid resource name", type, shown_name, mode);
        return nullptr;
    }

    path_buf_t pb;
    pb.block = nullptr;
    pb.block_size = 0;
    bool path_failed = false;
    // Reading falls back to the shared folder; writing never goes past the user folder.
    istream_t *s = try_folder(&pb, user_folder, t, name, mode, &path_failed);
    if (!s && !path_failed && !(mode & ISTREAM_WRITE))
        s = try_folder(&pb, share_folder, t, name, mode, &path_failed);
    VEXAfree(pb.block);
    if (path_failed)
        VEXAerror_add("VEXArsc_open(%d,%s,%d) : path allocation failed", type, shown_name, mode);
    else if (!s)
        VEXAerror_add("VEXArsc_open(%d,%s,%d) : not found", type, shown_name, mode);
    return s;
}
}   // namespace vexa
