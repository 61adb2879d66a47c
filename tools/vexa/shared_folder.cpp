// Finding the shared resource folder relative to the running program.
#include "tools/vexa/shared_folder.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder's absolute path without "..", or "" when it is not a folder.
std::string real_folder(const std::string &path)
{
    char real[PATH_MAX];
    struct stat st;
    if (!realpath(path.c_str(), real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
        return "";
    return real;
}

}   // namespace

std::string executable_folder()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    std::string exe(path, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

const char *shared_folder()
{
    static std::string found;
    if (std::getenv("VEXA_DATA"))
        return nullptr;
    std::string exe = executable_folder();
    if (!exe.empty())
        found = real_folder(exe + "/../share/vexa");
#ifdef VEXA_BUILD_SHARE
    if (found.empty())
        found = real_folder(VEXA_BUILD_SHARE);
#endif
    return found.empty() ? nullptr : found.c_str();
}
