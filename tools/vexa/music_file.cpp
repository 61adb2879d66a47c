// Loading a music file named on the command line. Only regular, non-empty files reach the
// loader: a directory opens and reads as nothing, and a device or a pipe may never end.
#include "tools/vexa/music_file.h"

#include "files/istream.h"
#include "files/vexa_msg.h"
#include "tools/vexa/library.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vexa;

namespace {

// Far more than any music file; a longer input is no music file.
constexpr size_t STDIN_MAX = size_t(64) << 20;

// Standard input, read whole at its first use and kept: the loads after it (render's
// processes start from a copy of this one) take the same bytes.
struct stdin_bytes_t {
    bool read = false;
    std::vector<uint8_t> bytes;
    std::string error;
};
stdin_bytes_t stdin_bytes;

const stdin_bytes_t &read_stdin()
{
    stdin_bytes_t &in = stdin_bytes;
    if (in.read)
        return in;
    in.read = true;
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            in.error = std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        in.bytes.insert(in.bytes.end(), buf, buf + n);
        if (in.bytes.size() > STDIN_MAX) {
            in.error = "more than 64 MB: not a music file";
            break;
        }
    }
    if (in.error.empty() && in.bytes.empty())
        in.error = "empty input";
    return in;
}

disk_t *stdin_load(std::string &reason)
{
    const stdin_bytes_t &in = read_stdin();
    if (!in.error.empty()) {
        reason = in.error;
        return nullptr;
    }
    VEXAerror_clear();
    disk_t *disk = VEXAfile_load_memory(in.bytes.data(), int32_t(in.bytes.size()), MUSIC_FILE_STDIN_NAME);
    if (!disk)
        reason = library_reason("not a music file");
    return disk;
}

}   // namespace

bool music_file_read_stdin(std::string &reason)
{
    const stdin_bytes_t &in = read_stdin();
    reason = in.error;
    return in.error.empty();
}

disk_t *music_file_load(const std::string &path, std::string &reason)
{
    if (path == MUSIC_FILE_STDIN)
        return stdin_load(reason);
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
