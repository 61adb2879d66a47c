// Shared set-up of the fuzz targets.
#include "fuzz/fuzz_common.h"
#include "files/vexa_msg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace vexa;

namespace {

// A size of 0 asks malloc for 1 byte, so null means a negative size or a failed malloc.
void *fuzz_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size_t(size) + (size == 0)); }

int32_t fuzz_free(void *p)
{
    std::free(p);
    return 0;
}

// Null sums to 0, so optional texts need no test by the caller. The sum wraps at 32 bits; "AB"
// gives 65 * 31 + 66 = 2081.
uint32_t text_sum(const char *s)
{
    uint32_t sum = 0;
    if (s)
        for (; *s; ++s)
            sum = sum * 31 + uint8_t(*s);
    return sum;
}

std::string temp_dir;
volatile uint32_t touched;

void remove_temp_dir()
{
    // With an error code, a failed removal at exit is ignored instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(temp_dir, ec);
}

}   // namespace

void fuzz_begin_input(void)
{
    static bool hooked = false;
    // Later inputs leave the hooks as they are and only empty the error stack.
    if (!hooked) {
        VEXAset_alloc(fuzz_alloc);
        VEXAset_free(fuzz_free);
        hooked = true;
    }
    VEXAerror_clear();
}

void fuzz_fail(const char *file, int line, const char *cond, const char *what)
{
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, cond, what);
    const char *m;
    while ((m = VEXAerror_get()))
        std::fprintf(stderr, "  error stack: %s\n", m);
    std::abort();
}

bool fuzz_newest_error_starts(const char *prefix)
{
    const char *m = VEXAerror_get();
    if (!m)
        return false;
    char copy[VEXA_ERROR_LEN];
    std::snprintf(copy, sizeof copy, "%s", m);
    // The "%s" keeps a percent sign in the message from being read as a format.
    VEXAerror_add("%s", copy);   // put it back
    return std::strncmp(copy, prefix, std::strlen(prefix)) == 0;
}

uint32_t fuzz_touch_disk(const disk_t *disk)
{
    // Checked first, because the count bounds the loop over musics below.
    FUZZ_CHECK(disk->nb_musics >= 1 && disk->nb_musics <= VEXA_MAX_MUSICS, "music count");
    FUZZ_CHECK(disk->default_music >= 0 && disk->default_music < disk->nb_musics, "default music");
    FUZZ_CHECK(disk->name, "disk name");
    uint32_t sum = text_sum(disk->name) + text_sum(disk->year);
    for (int i = 0; i < disk->nb_musics; ++i) {
        const music_t &m = disk->musics[i];
        FUZZ_CHECK(m.data && m.data_size >= 0, "music data");
        FUZZ_CHECK(m.name && m.author && m.composer, "music names");
        FUZZ_CHECK(m.replay_hz != 0 && m.load_addr != 0 && m.hwflags != 0, "music defaults");
        // The replay and features texts may be null here, unlike the three names checked above.
        sum += text_sum(m.name) + text_sum(m.author) + text_sum(m.composer) + text_sum(m.replay);
        sum += text_sum(m.features);
        for (int32_t k = 0; k < m.data_size; ++k)
            sum = sum * 3 + m.data[k];
    }
    touched = sum;   // the reads must happen, whatever the caller does with the sum
    return sum;
}

const std::string &fuzz_temp_dir(void)
{
    if (temp_dir.empty()) {
        // Memory-backed when there is such a folder: a file rewritten on disk at every input
        // is flushed at every close, which slows the file targets to a few hundred runs a second.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "talvik-fuzz-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer.
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        temp_dir = pattern;
        // Registered once, after temp_dir is set, so the exit handler never runs on an empty path.
        std::atexit(remove_temp_dir);
    }
    return temp_dir;
}

bool fuzz_write_file(const std::string &path, const void *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose comes first so the file is closed even after a short write, and a failed final flush
    // also gives false. Empty input succeeds, leaving an empty file.
    return std::fclose(f) == 0 && ok;
}
