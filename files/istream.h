// Streams: a record whose first member is its table of ten operations, with file and memory
// back-ends. Callers use the istream_ wrappers, which tolerate a null stream and empty slots.
#pragma once
#include <cstdint>

namespace vexa {

struct istream_t;

struct istream_ops_t {
    const char *(*get_name)(istream_t *);
    int32_t (*open)(istream_t *);
    int32_t (*close)(istream_t *);
    int32_t (*read)(istream_t *, void *buffer, int32_t count);
    int32_t (*write)(istream_t *, const void *buffer, int32_t count);
    int32_t (*length)(istream_t *);
    int32_t (*tell)(istream_t *);
    int32_t (*seek_forward)(istream_t *, int32_t offset);
    int32_t (*seek_backward)(istream_t *, int32_t offset);
    void (*destroy)(istream_t *);
};

struct istream_t {
    istream_ops_t ops;   // back-end fields follow in the same allocation
};

constexpr int ISTREAM_READ = 1;
constexpr int ISTREAM_WRITE = 2;

const char *istream_name(istream_t *s);
int32_t istream_open(istream_t *s);
int32_t istream_close(istream_t *s);
int32_t istream_read(istream_t *s, void *buffer, int32_t count);
int32_t istream_write(istream_t *s, const void *buffer, int32_t count);
int32_t istream_length(istream_t *s);
int32_t istream_tell(istream_t *s);
int32_t istream_seek_to(istream_t *s, int32_t pos);
// Bytes from the position to the end, or -1 when the stream cannot tell.
int32_t istream_left(istream_t *s);
void istream_destroy(istream_t *s);
int32_t istream_gets(istream_t *s, char *buffer, int32_t size);

istream_t *istream_file_create(const char *fname, int mode);
// A memory stream is named "memory" (ISTREAM_MEM_NAME) unless the caller names it: the name
// shows in messages, cut to 63 bytes.
constexpr const char ISTREAM_MEM_NAME[] = "memory";
istream_t *istream_mem_create(const void *addr, int32_t size, int mode);
void istream_mem_name(istream_t *s, const char *name);
bool istream_is_mem(const istream_t *s);

}   // namespace vexa
