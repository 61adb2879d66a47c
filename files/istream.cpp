// The stream wrappers: every call goes through the stream's table and tolerates a null
// stream or an empty slot.
#include "files/istream.h"

namespace vexa {

const char *istream_name(istream_t *s) { return s && s->ops.get_name ? s->ops.get_name(s) : nullptr; }

int32_t istream_open(istream_t *s) { return s && s->ops.open ? s->ops.open(s) : -1; }

int32_t istream_close(istream_t *s) { return s && s->ops.close ? s->ops.close(s) : -1; }

int32_t istream_read(istream_t *s, void *buffer, int32_t count)
{
    return s && s->ops.read ? s->ops.read(s, buffer, count) : -1;
}

int32_t istream_write(istream_t *s, const void *buffer, int32_t count)
{
    return s && s->ops.write ? s->ops.write(s, buffer, count) : -1;
}

int32_t istream_length(istream_t *s) { return s && s->ops.length ? s->ops.length(s) : -1; }

int32_t istream_tell(istream_t *s) { return s && s->ops.tell ? s->ops.tell(s) : -1; }

// Moves to the absolute position through the forward or backward seek, by its distance from
// the current position; a distance that does not fit in 32 bits fails.
int32_t istream_seek_to(istream_t *s, int32_t pos)
{
    int32_t cur = istream_tell(s);
    if (cur == -1)
        return -1;
    int64_t offset = int64_t{pos} - cur;
    if (offset == 0)
        return cur;
    if (offset < INT32_MIN || offset > INT32_MAX)
        return -1;
    auto seek = offset > 0 ? s->ops.seek_forward : s->ops.seek_backward;
    if (!seek || seek(s, static_cast<int32_t>(offset)) == -1)
        return -1;
    return pos;
}

int32_t istream_left(istream_t *s)
{
    int32_t length = istream_length(s), pos = istream_tell(s);
    if (length < 0 || pos < 0 || pos > length)
        return -1;
    return length - pos;
}

void istream_destroy(istream_t *s)
{
    if (!s)
        return;
    istream_close(s);
    if (s->ops.destroy)
        s->ops.destroy(s);
}

// Reads one line, byte by byte, keeping its line feed; 0 at the end of the data.
int32_t istream_gets(istream_t *s, char *buffer, int32_t size)
{
    if (!s || !s->ops.read || !buffer || size <= 0)
        return -1;
    int32_t n = 0;
    while (n < size - 1) {
        char c;
        int32_t r = s->ops.read(s, &c, 1);
        if (r == -1)
            return -1;
        if (r != 1)
            break;
        buffer[n++] = c;
        if (c == '\n')
            break;
    }
    buffer[n] = 0;
    return n;
}

}   // namespace vexa
