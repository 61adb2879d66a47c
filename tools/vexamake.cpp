// vexamake: writes a music container from a plain-text disk description and data files.
#include "files/vexa_msg.h"
#include "files/vexafile_desc.h"
#include "files/vexafile_write.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a music container in one pass: the description is read and parsed into a disk
// description, each music's data file is loaded beside it, the library packs the whole into one
// memory block, and that block is written out. The output file is opened only after packing
// succeeded, so a bad description or a missing data file leaves an existing output untouched. Each
// step prints its own failure, and its return value becomes the exit status.
const char usage_text[] =
    "usage: vexamake DESCRIPTION OUTPUT\n"
    "       vexamake --help\n"
    "\n"
    "Writes the music container OUTPUT from the disk description DESCRIPTION.\n"
    "\n"
    "A description is a text of 'key = value' lines. Lines starting with '#' are comments.\n"
    "The disk keys come first; each '[music]' line then opens one music (1 to 99):\n"
    "\n"
    "  name = <text>            disk name\n"
    "  default = <track>        default track, 1 for the first music\n"
    "  [music]\n"
    "  name = <text>            music name (the previous music's when absent)\n"
    "  author = <text>          author (the previous music's when absent)\n"
    "  composer = <text>        composer (the previous music's, or the author, when absent)\n"
    "  replay = <name>          external replay resource (none: the data holds the replay)\n"
    "  d0 = <number>            D0 when the replay is initialised\n"
    "  load = <number>          68000 load address (0x8000 when absent)\n"
    "  seconds = <number>       length in seconds, or\n"
    "  frames = <number>        length in replay calls\n"
    "  rate = <number>          replay calls per second (50 when absent)\n"
    "  hardware = <flags>       ym, ste, paula joined by '+', or a number (ym when absent)\n"
    "  data = <file>            data file, relative to the description's folder\n"
    "                           (the previous music's data when absent)\n"
    "  chunk = <XY> <number>    an extra number chunk VXxy that the loader passes over\n"
    "\n"
    "Numbers are decimal or hexadecimal (0x...), optionally negative, and fit 32 bits.\n"
    "Exit status: 0 on success, 1 when the container cannot be made, 2 on bad usage.\n";

// malloc(0) may return null, which would look like a failure, so an empty request gets one byte.
void *host_alloc(int32_t size) { return std::malloc(size > 0 ? size_t(size) : 1); }
int32_t host_free(void *p) { std::free(p); return 0; }

// Prints the library's messages, oldest first, and empties its error stack.
void print_errors()
{
    std::vector<std::string> all;
    while (const char *m = VEXAerror_get())
        all.insert(all.begin(), m);
    for (const std::string &m : all)
        std::fprintf(stderr, "vexamake: %s\n", m.c_str());
}

// The reason is taken from errno first: the printing below may change it.
int fail(const char *fmt, const char *what)
{
    const char *reason = std::strerror(errno);
    print_errors();
    std::fprintf(stderr, "vexamake: ");
    // `fmt` must hold exactly two %s: the name first, then the errno text.
    std::fprintf(stderr, fmt, what, reason);
    std::fprintf(stderr, "\n");
    return 1;
}

// Far more than the emulated machine's 512 KB: larger inputs are mistakes (or endless devices).
constexpr size_t MAX_DESCRIPTION = size_t(1) << 20;
// This bound also keeps each file's size within the int32_t that load_data stores it in.
constexpr size_t MAX_DATA = size_t(16) << 20;

// Reads a whole file of at most `max` bytes; errno tells why it failed.
bool read_file(const std::string &path, std::vector<uint8_t> &out, size_t max)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    errno = 0;
    // The size test ends the loop on an endless input. `out` may pass `max` by up to one buffer,
    // and that excess is how the check below tells too large from exactly full.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out.size() <= max)
        out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok && out.size() > max) {
        // No call failed here, so errno is set by hand to give fail() a reason to print.
        errno = EFBIG;
        ok = false;
    }
    return ok;
}

// The slash is kept so that a file name can be appended directly: "disks/a.txt" gives "disks/". A
// bare name gives "", which leaves data paths relative to the current folder.
std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads every music's data file; the buffers stay in `store`.
int load_data(disk_desc_t &disk, const std::string &folder, std::vector<std::vector<uint8_t>> &store)
{
    // Sized once, before pointers are taken: each music's `data` points into a buffer here, so
    // `store` must stay alive and unchanged until the container is built.
    store.resize(size_t(disk.nb_musics));
    for (int i = 0; i < disk.nb_musics; ++i) {
        music_desc_t &m = disk.musics[i];
        if (!m.data_file)
            continue;
        std::string path = m.data_file[0] == '/' ? std::string(m.data_file) : folder + m.data_file;
        if (!read_file(path, store[size_t(i)], MAX_DATA))
            return fail("cannot read data file '%s': %s", path.c_str());
        m.data = store[size_t(i)].data();
        m.data_size = int32_t(store[size_t(i)].size());
        // An empty file still gives the music its own (empty) data chunk.
        static const uint8_t nothing = 0;
        // data() of an empty vector may be null. The static byte outlives this call, so the
        // pointer still holds when the container is built.
        if (!m.data)
            m.data = &nothing;
    }
    return 0;
}

int write_output(const char *path, const void *bytes, size_t n)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return fail("cannot create '%s': %s", path);
    bool ok = std::fwrite(bytes, 1, n, f) == n;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may fail to reach the disk only at that point.
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        return fail("cannot write '%s': %s", path);
    return 0;
}

int make(const char *desc_path, const char *out_path)
{
    std::vector<uint8_t> text;
    if (!read_file(desc_path, text, MAX_DESCRIPTION))
        return fail("cannot read description '%s': %s", desc_path);
    // The parser gets a bare char pointer without a length, so the text needs a closing zero that
    // the file does not supply.
    text.push_back(0);
    // Static storage starts zeroed and keeps the structure off the stack.
    static disk_desc_t disk;
    if (VEXAdesc_parse(reinterpret_cast<char *>(text.data()), &disk) < 0) {
        print_errors();
        return 1;
    }
    std::vector<std::vector<uint8_t>> store;
    if (load_data(disk, folder_of(desc_path), store) != 0)
        return 1;
    int32_t size = 0;
    void *container = VEXAfile_save_memory(&disk, &size);
    if (!container) {
        print_errors();
        return 1;
    }
    int rc = write_output(out_path, container, size_t(size));
    // Released whether or not the write succeeded; `rc` already holds the result.
    VEXAfree(container);
    return rc;
}

}   // namespace

int main(int argc, char **argv)
{
    // Both hooks are installed before make() uses the library, so its blocks are allocated and
    // freed by a matching pair.
    VEXAset_alloc(host_alloc);
    VEXAset_free(host_free);
    if (argc == 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"))) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    // A leading '-' counts as a mistyped option, so a file really named "-x" has to be given as
    // "./-x".
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        std::fputs(usage_text, stderr);
        return 2;
    }
    return make(argv[1], argv[2]);
}
