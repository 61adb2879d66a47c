// Small files read and written whole: bounded regular-file reads and atomic replacement.
#include "files/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/vexa_msg.h"

using namespace vexa;

namespace {

constexpr int TEMP_TRIES = 100;   // names tried before the temporary file is given up

// Reads up to `count` bytes, retrying interrupted and short reads; the count read, or -1.
ssize_t read_fully(int fd, char *to, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = read(fd, to + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

bool write_fully(int fd, const char *from, size_t count)
{
    while (count > 0) {
        ssize_t n = write(fd, from, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        from += n;
        count -= size_t(n);
    }
    return true;
}

int read_failed(const char *path, const char *why, int fd)
{
    close(fd);
    return VEXAerror_add("VEXAsmall_file_read(%s) : %s", path, why);
}

// The folder part of a path, with its final separator ("" for a bare name).
size_t folder_length(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? size_t(slash - path + 1) : 0;
}

// Creates ".<name>.<pid>.<n>" beside the file, exclusively, so that no other file is ever
// overwritten; the descriptor, or -1 with errno set. The name is left in `temp`.
int create_temp(const char *path, char *temp, size_t temp_size)
{
    const size_t dir = folder_length(path);
    for (int n = 0; n < TEMP_TRIES; ++n) {
        int len = std::snprintf(temp, temp_size, "%.*s.%s.%ld.%d", int(dir), path, path + dir, long(getpid()), n);
        if (len < 0 || size_t(len) >= temp_size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself durable; a folder that cannot be synced is no failure of the save.
void sync_folder(const char *path)
{
    const size_t dir = folder_length(path);
    char folder[4096];
    if (dir >= sizeof folder)
        return;
    std::memcpy(folder, path, dir);
    folder[dir] = 0;
    int fd = open(dir ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}   // namespace

int VEXAsmall_file_read(const char *path, int32_t limit, char **text, int32_t *size)
{
    *text = nullptr;
    *size = 0;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        debugmsg("VEXAsmall_file_read(%s) : %s\n", path, std::strerror(errno));
        return VEXA_SMALL_ABSENT;
    }
    // The checks are made on what was opened, so nothing can be swapped in between.
    struct stat st;
    if (fstat(fd, &st) != 0)
        return read_failed(path, std::strerror(errno), fd);
    if (!S_ISREG(st.st_mode))
        return read_failed(path, "not a regular file", fd);
    char why[64];
    std::snprintf(why, sizeof why, "larger than %d bytes", int(limit));
    if (limit < 0 || limit > INT32_MAX - 2 || st.st_size > limit)
        return read_failed(path, why, fd);
    // One byte more than the size shows a file that grew since the check.
    const auto want = int32_t(st.st_size);
    auto *block = static_cast<char *>(VEXAalloc(want + 2));
    if (!block) {
        close(fd);
        return -1;
    }
    ssize_t n = read_fully(fd, block, size_t(want) + 1);
    if (n < 0 || n > want) {
        const char *why_not = n < 0 ? std::strerror(errno) : "it grew while read";
        VEXAfree(block);
        return read_failed(path, why_not, fd);
    }
    close(fd);
    block[n] = 0;
    *text = block;
    *size = int32_t(n);
    return VEXA_SMALL_READ;
}

int VEXAsmall_file_replace(const char *path, const void *data, int32_t size)
{
    char temp[4096];
    int fd = create_temp(path, temp, sizeof temp);
    if (fd < 0)
        return VEXAerror_add("VEXAsmall_file_replace(%s) : no temporary file (%s)", path, std::strerror(errno));
    const char *step = nullptr;
    struct stat old;
    if (stat(path, &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);   // the user's permissions stay
    if (size < 0) {
        errno = EINVAL;
        step = "writing";
    } else if (!write_fully(fd, static_cast<const char *>(data), size_t(size))) {
        step = "writing";
    } else if (fsync(fd) != 0) {
        step = "flushing to the disk";
    }
    int err = errno;
    if (close(fd) != 0 && !step) {
        step = "closing";
        err = errno;
    }
    if (!step && rename(temp, path) != 0) {
        step = "renaming";
        err = errno;
    }
    if (step) {
        unlink(temp);
        return VEXAerror_add("VEXAsmall_file_replace(%s) : %s failed (%s); the old file is kept", path, step,
                             std::strerror(err));
    }
    sync_folder(path);
    return 0;
}
