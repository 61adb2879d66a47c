// Recursive folder walk for `vexa play`: readdir, stat and a sort per folder; the files
// themselves are not opened here, so a large collection lists at once.
#include "tools/vexa/play_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr const char *music_extensions[] = {".sndh", ".snd", ".vexa", ".ym"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool ends_with_nocase(const std::string &s, const char *tail)
{
    const size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(s[s.size() - n + i]) != tail[i])
            return false;
    return true;
}

using seen_t = std::set<std::pair<dev_t, ino_t>>;

struct folder_entries_t {
    std::vector<std::string> folders, files;
};

std::string joined(const std::string &dir, const std::string &name)
{
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The folder's sub-folders and music files, each in name order; false when it cannot be read.
bool list_folder(const std::string &dir, folder_entries_t &out, std::string &why)
{
    DIR *d = opendir(dir.c_str());
    if (!d) {
        why = std::strerror(errno);
        return false;
    }
    while (dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] == '.')
            continue;   // ".", ".." and hidden entries: caches and system folders, never music
        struct stat st;
        if (stat(joined(dir, name).c_str(), &st) != 0)
            continue;   // a dangling link
        if (S_ISDIR(st.st_mode))
            out.folders.push_back(name);
        else if (S_ISREG(st.st_mode) && walk_is_music_name(name))
            out.files.push_back(name);
    }
    closedir(d);
    std::sort(out.folders.begin(), out.folders.end(), walk_name_before);
    std::sort(out.files.begin(), out.files.end(), walk_name_before);
    return true;
}

// Depth first: a folder's sub-folders (each with all below it), then its own files. Links
// that lead back to a folder already walked are not followed again. False (with `why`) only
// when `dir` itself cannot be read; an unreadable sub-folder is passed over.
bool walk_folder(const std::string &dir, seen_t &seen, std::vector<std::string> &files, std::string &why)
{
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second)
        return true;
    folder_entries_t e;
    if (!list_folder(dir, e, why))
        return false;
    for (const std::string &f : e.folders) {
        std::string ignored;
        walk_folder(joined(dir, f), seen, files, ignored);
    }
    for (const std::string &f : e.files)
        files.push_back(joined(dir, f));
    return true;
}

}   // namespace

bool walk_is_music_name(const std::string &name)
{
    for (const char *ext : music_extensions)
        if (ends_with_nocase(name, ext))
            return true;
    return false;
}

bool walk_name_before(const std::string &a, const std::string &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return (unsigned char)x < (unsigned char)y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

walk_result_t walk_inputs(const std::vector<std::string> &inputs)
{
    walk_result_t r;
    seen_t seen;
    for (const std::string &in : inputs) {
        struct stat st;
        if (in == "-" || stat(in.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            r.files.push_back(in);   // a file, or a name the loader will explain
            r.shown.push_back(in);
            continue;
        }
        if (seen.count({st.st_dev, st.st_ino}))
            continue;   // the same folder again
        const size_t before = r.files.size();
        std::string why;
        if (!walk_folder(in, seen, r.files, why))
            r.problems.push_back(in + ": " + why);
        else if (r.files.size() == before)
            r.problems.push_back(in + ": no music files in this folder (.sndh, .snd, .vexa, .ym)");
        const size_t root = joined(in, "").size();
        for (size_t i = before; i < r.files.size(); ++i)
            r.shown.push_back(r.files[i].substr(root));
    }
    return r;
}
