// vexa pack: writes a music container from a plain-text disk description and data files.
#include "tools/vexa/command.h"
#include "tools/vexa/library.h"
#include "tools/vexa/output_file.h"
#include "tools/vexa/report.h"

#include "files/ice.h"
#include "files/istream.h"
#include "files/lha.h"
#include "files/sndh.h"
#include "files/vexa_msg.h"
#include "files/vexafile_desc.h"
#include "files/vexafile_write.h"
#include "files/ym.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using namespace vexa;

namespace {

// Builds a container in memory from a description and then writes it out in one go. The run reads
// and parses the text, load_data reads each data file, unpacks it, refuses YM files and fills gaps
// from SNDH files, and the library then serialises the disk description. That description only
// points at the data and names, so their buffers have to live until the container is made. The
// output file is begun only after all of this has succeeded, so a bad input leaves an existing
// output untouched.
const char description_help[] =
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
    "  memory = <number>        68000 memory in bytes, a power of two to 8 MB (512 KB when absent)\n"
    "  ym_clock = <number>      YM-2149 master clock in Hz, 1000000 to 2500000 (the machine's when absent)\n"
    "  seconds = <number>       length in seconds, or\n"
    "  frames = <number>        length in replay calls\n"
    "  rate = <number>          replay calls per second (50 when absent)\n"
    "  hardware = <flags>       ym, ste, paula joined by '+', or a number (ym when absent)\n"
    "  data = <file>            data file, relative to the description's folder\n"
    "                           (the previous music's data when absent)\n"
    "  chunk = <XY> <number>    an extra number chunk VXxy that the loader passes over\n"
    "\n"
    "Numbers are decimal or hexadecimal (0x...), optionally negative, and fit 32 bits.";

// Filled by the command-line parser through the references given in setup, before run reads it.
struct pack_options_t {
    std::string description;
    std::string output;
};
pack_options_t opt;

// Far more than the emulated machine's 512 KB: larger inputs are mistakes.
constexpr size_t MAX_DESCRIPTION = size_t(1) << 20;
// This limit also keeps the size of a file as read well inside int32_t, which the casts to the
// library's sizes rely on.
constexpr size_t MAX_DATA = size_t(16) << 20;

// Reads a whole file of at most `max` bytes; false with `reason`.
bool read_file(const std::string &path, std::vector<uint8_t> &out, size_t max, std::string &reason)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    // Appends, so the caller passes an empty vector. Reading goes on while the size is at most the
    // limit, so one more read tells a file that just fits from one too long: at a limit of 1 MiB,
    // 16 full buffers are followed by a read of nothing and pass, while one extra byte ends as
    // EFBIG. A huge file costs at most one buffer beyond the limit.
    while (out.size() <= max && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    // Taken before fclose, which may change errno. A read error goes before the size check.
    int error = std::ferror(f) ? errno : out.size() > max ? EFBIG : 0;
    std::fclose(f);
    if (error)
        reason = std::strerror(error);
    return !error;
}

std::string folder_of(const std::string &path)
{
    // The slash stays, so the result can be put straight before a file name: "a/b.txt" gives "a/",
    // and "b.txt" gives "", the current folder.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ICE-packed data unpacked (nested packing too): the replay runs the data's bytes as they
// are, so packed bytes would crash it. False with `reason`.
bool unpack_ice(std::vector<uint8_t> &data, std::string &reason)
{
    // The size test comes first, so the header is not looked for in fewer bytes than it takes. The
    // depth is tested only when the data is still packed: eight layers unpack, and a ninth is
    // refused.
    for (int depth = 0; data.size() >= size_t(ICE_HEADER_SIZE) && ice_depacked_size(data.data(), nullptr) > 0;
         ++depth) {
        if (depth == 8) {
            reason = "ICE data packed within itself too many times";
            return false;
        }
        VEXAerror_clear();
        istream_t *is = istream_mem_create(data.data(), int32_t(data.size()), ISTREAM_READ);
        int32_t size = 0;
        void *out = is && istream_open(is) == 0 ? ice_load(is, &size) : nullptr;
        istream_destroy(is);
        if (!out) {
            reason = library_reason("damaged ICE data");
            return false;
        }
        const uint8_t *bytes = static_cast<const uint8_t *>(out);
        // The stream reads from this same vector, so it is destroyed before the vector is
        // overwritten. The unpacked bytes are in a block of their own, copied here and then freed.
        data.assign(bytes, bytes + size);
        VEXAfree(out);
    }
    return true;
}

// A YM file, plain or in an LHA archive: register frames that no 68000 runs as code.
bool is_ym_file(const std::vector<uint8_t> &data)
{
    const int32_t n = int32_t(std::min<size_t>(data.size(), INT32_MAX));
    return lha_is_archive(data.data(), n) || ym_is_data(data.data(), n);
}

// An SNDH file's own values wherever the description leaves them out: the SNDH replay, the
// subtune (d0 1), its load address, machine, rate, names and length, so that the file packs
// and plays as it plays on its own. `texts` keeps the names.
void sndh_defaults(disk_desc_t &disk, music_desc_t &m, const std::vector<uint8_t> &data, std::deque<std::string> &texts)
{
    // Only the first bytes are searched for the SNDH tag, so other data returns here without a
    // full load.
    const int32_t head = int32_t(std::min<size_t>(data.size(), VEXA_MAGIC_SIZE));
    if (!find_sndh_tag(data.data(), head))
        return;
    // A file that fails to load is no error for the pack: the description's values stay as they
    // are, and the second clear keeps that failure out of later messages.
    VEXAerror_clear();
    disk_t *d = VEXAfile_load_memory(data.data(), int32_t(data.size()), "data");
    VEXAerror_clear();
    if (!d)
        return;
    // Subtunes count from 1 and the array from 0: d0 = 2 in a file of three takes musics[1].
    // Without a d0 the first subtune is taken, and d0 becomes 1 below.
    const int sub = m.d0 > 0 && m.d0 <= d->nb_musics ? m.d0 : 1;
    const music_t &s = d->musics[sub - 1];
    // The names belong to the loaded disk, which is freed at the end, so they are copied. A deque
    // leaves its elements in place as it grows; in a vector, short strings would move and the
    // pointers already handed out would dangle.
    auto keep = [&texts](const char *t) { return texts.emplace_back(t ? t : "").c_str(); };
    // Zero or null stands for absent here, so a 0 written in the description is replaced too.
    m.replay = m.replay ? m.replay : sndh_replay_name;
    m.d0 = m.d0 ? m.d0 : sub;
    m.load_addr = m.load_addr ? m.load_addr : s.load_addr;
    m.mem_size = m.mem_size ? m.mem_size : s.mem_size;
    m.replay_hz = m.replay_hz ? m.replay_hz : s.replay_hz;
    m.hwflags = m.hwflags ? m.hwflags : s.hwflags;
    // A length given in either unit wins; filling in frames beside given seconds would leave two
    // lengths.
    if (!m.seconds && !m.frames)
        m.frames = s.frames;
    m.name = m.name ? m.name : keep(s.name);
    m.author = m.author ? m.author : keep(s.author);
    m.composer = m.composer ? m.composer : keep(s.composer);
    // The first SNDH file to get here names an unnamed disk; later ones find the name set.
    disk.name = disk.name ? disk.name : keep(d->name);
    VEXAfree(d);
}

// Reads every music's data file; the buffers stay in `store`.
int load_data(disk_desc_t &disk, const std::string &folder, std::vector<std::vector<uint8_t>> &store,
              std::deque<std::string> &texts)
{
    // Static, because the address is still used by the save after this function has returned.
    static const uint8_t nothing = 0;
    // Sized once before the loop, so that the pointer to the last data and the pointers in the
    // musics stay valid.
    store.resize(size_t(disk.nb_musics));
    const std::vector<uint8_t> *last = nullptr;   // the data a music without its own takes
    for (int i = 0; i < disk.nb_musics; ++i) {
        music_desc_t &m = disk.musics[i];
        if (!m.data_file) {
            // Shared data still gives each music its own defaults: a second music with only d0 = 2
            // takes the rate and names of subtune 2 in the previous file.
            if (last)
                sndh_defaults(disk, m, *last, texts);
            continue;
        }
        std::string path = m.data_file[0] == '/' ? std::string(m.data_file) : folder + m.data_file;
        std::string reason;
        if (!read_file(path, store[size_t(i)], MAX_DATA, reason))
            return report_failure(path, "cannot read data file: " + reason);
        if (!unpack_ice(store[size_t(i)], reason))
            return report_failure(path, reason);
        // Tested after unpacking, so a YM file inside ICE data is recognised too.
        if (is_ym_file(store[size_t(i)]))
            return report_failure(path, "a YM file is register data, not a 68000 replay: play or render the YM "
                                        "file itself (vexa render FILE.ym), it needs no container");
        last = &store[size_t(i)];
        sndh_defaults(disk, m, *last, texts);
        // Set only now, since unpacking replaces the vector's contents and may move them.
        m.data = store[size_t(i)].data();
        m.data_size = int32_t(store[size_t(i)].size());
        // An empty file still gives the music its own (empty) data chunk.
        if (!m.data)
            m.data = &nothing;
    }
    return EXIT_DONE;
}

int write_output(const std::string &path, const void *bytes, size_t n)
{
    output_file_t out;
    std::string reason;
    // The steps stop at the first failure, so the reason is that step's. The abort is harmless
    // after a failed commit, which has already closed and cleared the output.
    if (!output_begin(out, path, reason) || !output_write(out, bytes, n, reason) || !output_commit(out, reason)) {
        output_abort(out);
        return report_failure(path, reason);
    }
    return EXIT_DONE;
}

void setup(CLI::App &app)
{
    app.add_option("description", opt.description, "disk description (see below)")
        ->required()
        ->type_name("DESCRIPTION");
    app.add_option("-o,--output", opt.output, "the container to write")->required()->type_name("OUT");
    app.footer(description_help);
}

int run()
{
    std::vector<uint8_t> text;
    std::string reason;
    if (!read_file(opt.description, text, MAX_DESCRIPTION, reason))
        return report_failure(opt.description, "cannot read description: " + reason);
    // The parser gets no length, so the text needs its terminating zero.
    text.push_back(0);
    static disk_desc_t disk;
    VEXAerror_clear();
    if (VEXAdesc_parse(reinterpret_cast<char *>(text.data()), &disk) < 0)
        return report_failure(opt.description, library_reason());
    // Declared here rather than inside load_data because the disk points into both until the save
    // below.
    std::vector<std::vector<uint8_t>> store;
    std::deque<std::string> texts;
    // The failure has already been reported with the data file's path.
    if (load_data(disk, folder_of(opt.description), store, texts) != EXIT_DONE)
        return EXIT_FAILED;
    int32_t size = 0;
    void *container = VEXAfile_save_memory(&disk, &size);
    if (!container)
        return report_failure(opt.description, library_reason());
    // Installed before the output is begun, so that a termination signal during the write also
    // removes the temporary file.
    output_guard_signals();
    int status = write_output(opt.output, container, size_t(size));
    VEXAfree(container);
    return status;
}

}   // namespace

const command_t pack_command = {"pack", "write a music container from a disk description", setup, run};
