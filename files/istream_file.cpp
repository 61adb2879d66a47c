// File stream: a stream over the platform's buffered files. The name is stored right
// after the record, in the same allocation.
#include <climits>
#include <cstdio>
#include <cstring>

#include "files/istream.h"
#include "files/vexa_msg.h"

namespace vexa {

namespace {

struct istream_file_t {
    istream_t istream;
    FILE *f;    // null when closed
    int mode;   // ISTREAM_READ | ISTREAM_WRITE
};

istream_file_t *file_of(istream_t *s) { return reinterpret_cast<istream_file_t *>(s); }

char *file_name(istream_file_t *fs) { return reinterpret_cast<char *>(fs + 1); }

const char *ifile_name(istream_t *s)
{
    char *name = file_name(file_of(s));
    return name[0] ? name : nullptr;
}

// Mode 3 opens with r+b, so it never creates the file. A second open is refused rather
// than losing the handle already held.
int32_t ifile_open(istream_t *s)
{
    istream_file_t *fs = file_of(s);
    if (fs->f || !file_name(fs)[0])
        return -1;
    const char *how = nullptr;
    switch (fs->mode) {
    case ISTREAM_READ: how = "rb"; break;
    case ISTREAM_WRITE: how = "wb"; break;
    case ISTREAM_READ | ISTREAM_WRITE: how = "r+b"; break;
    default: return -1;
    }
    fs->f = std::fopen(file_name(fs), how);
    return fs->f ? 0 : -1;
}

int32_t ifile_close(istream_t *s)
{
    istream_file_t *fs = file_of(s);
    if (!fs->f)
        return -1;
    int r = std::fclose(fs->f);
    fs->f = nullptr;
    return r;
}

// A negative count, or a null buffer with bytes to move, is refused.
int32_t ifile_read(istream_t *s, void *buffer, int32_t count)
{
    istream_file_t *fs = file_of(s);
    if (!fs->f || count < 0 || (!buffer && count > 0))
        return -1;
    if (count == 0)
        return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), fs->f));
}

int32_t ifile_write(istream_t *s, const void *buffer, int32_t count)
{
    istream_file_t *fs = file_of(s);
    if (!fs->f || count < 0 || (!buffer && count > 0))
        return -1;
    if (count == 0)
        return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), fs->f));
}

// Positions beyond the signed 32-bit range are reported as errors, not wrapped.
int32_t position_of(FILE *f)
{
    long pos = std::ftell(f);
    return pos < 0 || pos > INT32_MAX ? -1 : static_cast<int32_t>(pos);
}

int32_t ifile_tell(istream_t *s)
{
    istream_file_t *fs = file_of(s);
    return fs->f ? position_of(fs->f) : -1;
}

int32_t ifile_length(istream_t *s)
{
    istream_file_t *fs = file_of(s);
    if (!fs->f)
        return -1;
    long here = std::ftell(fs->f);
    if (here < 0 || std::fseek(fs->f, 0, SEEK_END) != 0)
        return -1;
    int32_t end = position_of(fs->f);
    std::fseek(fs->f, here, SEEK_SET);
    return end;
}

int32_t ifile_seek(istream_t *s, int32_t offset)
{
    istream_file_t *fs = file_of(s);
    if (!fs->f)
        return -1;
    return std::fseek(fs->f, offset, SEEK_CUR) == 0 ? 0 : -1;
}

void ifile_destroy(istream_t *s) { VEXAfree(s); }

constexpr istream_ops_t ifile_ops = {
    ifile_name,   ifile_open, ifile_close, ifile_read, ifile_write,
    ifile_length, ifile_tell, ifile_seek,  ifile_seek, ifile_destroy,
};

}   // namespace

istream_t *istream_file_create(const char *fname, int mode)
{
    if (!fname || !fname[0])
        return nullptr;
    size_t len = std::strlen(fname);
    if (len > INT32_MAX - sizeof(istream_file_t) - 1)
        return nullptr;
    auto *fs = static_cast<istream_file_t *>(VEXAalloc(static_cast<int32_t>(sizeof(istream_file_t) + len + 1)));
    if (!fs)
        return nullptr;
    fs->istream.ops = ifile_ops;
    fs->f = nullptr;
    fs->mode = mode & 3;
    std::memcpy(file_name(fs), fname, len + 1);
    return &fs->istream;
}

}   // namespace vexa
