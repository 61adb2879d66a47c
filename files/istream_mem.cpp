// Memory stream: a stream over a block of bytes that it never grows.
#include <cstdio>
#include <cstring>

#include "files/istream.h"
#include "files/vexa_msg.h"

namespace vexa {

namespace {

// The stream must stay the first member, because mem_of casts the istream_t pointer straight back
// to this record.
struct istream_mem_t {
    istream_t istream;
    // The caller's block, used in place: it must outlive the stream, and destroying the stream
    // does not free it.
    char *addr;
    int32_t size;
    // Stays within 0 to size, both included; transfers and seeks rely on this.
    int32_t pos;
    int mode;   // permitted at creation
    int open;   // 0 closed, else the mode it was opened with
    char name[64];
};

istream_mem_t *mem_of(istream_t *s) { return reinterpret_cast<istream_mem_t *>(s); }

const char *imem_name(istream_t *s)
{
    istream_mem_t *ms = mem_of(s);
    return ms->name[0] ? ms->name : nullptr;
}

// Refuses a second open while one is active. Opening after a close starts again at position 0.
int32_t imem_open(istream_t *s)
{
    istream_mem_t *ms = mem_of(s);
    if (!ms->mode || ms->open)
        return -1;
    ms->open = ms->mode;
    ms->pos = 0;
    return 0;
}

int32_t imem_close(istream_t *s)
{
    istream_mem_t *ms = mem_of(s);
    if (!ms->open)
        return -1;
    ms->open = 0;
    return 0;
}

// One transfer for both directions; the count is cut at the end of the block.
int32_t imem_transfer(istream_mem_t *ms, void *buffer, int32_t count, int dir)
{
    // A closed stream has no mode bits set, so this one test refuses both it and the wrong
    // direction.
    if (!(ms->open & dir) || count < 0)
        return -1;
    if (count == 0)
        return 0;
    if (!buffer)
        return -1;
    // Comparing with the bytes left avoids overflow in pos + count. With size 100 and pos 90, a
    // request for 20 moves 10, and the next one returns 0.
    int32_t n = count > ms->size - ms->pos ? ms->size - ms->pos : count;
    if (n > 0) {
        if (dir == ISTREAM_READ)
            std::memcpy(buffer, ms->addr + ms->pos, static_cast<size_t>(n));
        else
            std::memcpy(ms->addr + ms->pos, buffer, static_cast<size_t>(n));
    }
    ms->pos += n;
    return n;
}

int32_t imem_read(istream_t *s, void *buffer, int32_t count)
{
    return imem_transfer(mem_of(s), buffer, count, ISTREAM_READ);
}

int32_t imem_write(istream_t *s, const void *buffer, int32_t count)
{
    return imem_transfer(mem_of(s), const_cast<void *>(buffer), count, ISTREAM_WRITE);
}

int32_t imem_length(istream_t *s)
{
    istream_mem_t *ms = mem_of(s);
    return ms->open ? ms->size : -1;
}

int32_t imem_tell(istream_t *s)
{
    istream_mem_t *ms = mem_of(s);
    return ms->open ? ms->pos : -1;
}

// The new position must lie within the block, its end included.
int32_t imem_seek(istream_t *s, int32_t offset)
{
    istream_mem_t *ms = mem_of(s);
    if (!ms->open)
        return -1;
    // The offset is signed, so one function serves both seek slots; the 64-bit sum cannot
    // overflow, and a refused seek leaves the position alone.
    int64_t pos = int64_t{ms->pos} + offset;
    if (pos < 0 || pos > ms->size)
        return -1;
    ms->pos = static_cast<int32_t>(pos);
    return 0;
}

void imem_destroy(istream_t *s) { VEXAfree(s); }

constexpr istream_ops_t imem_ops = {
    imem_name, imem_open, imem_close, imem_read, imem_write, imem_length, imem_tell, imem_seek, imem_seek, imem_destroy,
};

}   // namespace

istream_t *istream_mem_create(const void *addr, int32_t size, int mode)
{
    if (size < 0 || (!addr && size != 0))
        return nullptr;
    auto *ms = static_cast<istream_mem_t *>(VEXAalloc(sizeof(istream_mem_t)));
    if (!ms)
        return nullptr;
    ms->istream.ops = imem_ops;
    ms->addr = static_cast<char *>(const_cast<void *>(addr));
    ms->size = size;
    ms->pos = 0;
    ms->mode = mode & 3;
    ms->open = 0;
    // Named for messages people read: never the block's address.
    std::snprintf(ms->name, sizeof ms->name, "%s", ISTREAM_MEM_NAME);
    return &ms->istream;
}

bool istream_is_mem(const istream_t *s) { return s && s->ops.open == imem_open; }

void istream_mem_name(istream_t *s, const char *name)
{
    if (s && name && *name)
        std::snprintf(mem_of(s)->name, sizeof mem_of(s)->name, "%s", name);
}

}   // namespace vexa
