// Loading a music file named on the command line. Only regular, non-empty files reach the
// loader: a directory opens and reads as nothing, and a device or a pipe may never end.
#include "tools/vexa/music_file.h"

#include "files/istream.h"
#include "files/vexa_msg.h"
#include "tools/vexa/library.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace vexa;

disk_t *music_file_load(const std::string &path, std::string &reason)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "is a directory";
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return nullptr;
    }
    if (st.st_size == 0) {
        reason = "empty file";
        return nullptr;
    }
    VEXAerror_clear();
    istream_t *is = istream_file_create(path.c_str(), ISTREAM_READ);
    disk_t *disk = is ? VEXAfile_load(is) : nullptr;
    if (disk)
        istream_close(is);
    istream_destroy(is);
    if (!disk)
        reason = library_reason("not a music file");
    return disk;
}
