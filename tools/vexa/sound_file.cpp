// The sound file writer over libsndfile, writing into the temporary file of output_file.
#include "tools/vexa/sound_file.h"

#include <sndfile.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

struct sound_format_t {
    const char *extension;
    int format;
};
constexpr sound_format_t sound_formats[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

// Lowers only the letters of `s`, so `end` must be lower case already. For "Song.WAV" and ".wav"
// the comparison starts at index 8 - 4 = 4.
bool ends_with_nocase(const std::string &s, const std::string &end)
{
    if (s.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

SNDFILE *sndfile(sound_file_t &f) { return static_cast<SNDFILE *>(f.sf); }

// libsndfile's own text for a failed write may not say why (its Vorbis encoder has none):
// the system's error, when the failed call left one, says it best.
std::string write_error(const char *library_text)
{
    // Relies on the caller setting errno to 0 just before the library call; otherwise an older,
    // unrelated error would be reported.
    return std::string("cannot write: ") + (errno ? std::strerror(errno) : library_text);
}

// The table holds references into `t`, with no copies of the texts. sound_file_open calls this
// before any samples are written, while the tags can still go into the file's header.
void set_tags(SNDFILE *sf, const sound_tags_t &t)
{
    const struct {
        int type;
        const std::string &text;
    } fields[] = {{SF_STR_TITLE, t.title}, {SF_STR_ARTIST, t.artist},     {SF_STR_ALBUM, t.album},
                  {SF_STR_DATE, t.date},   {SF_STR_TRACKNUMBER, t.track}, {SF_STR_COMMENT, t.comment}};
    for (const auto &f : fields)
        if (!f.text.empty())
            sf_set_string(sf, f.type, f.text.c_str());   // a format without the field drops it
}

}   // namespace

int sound_format_of(const std::string &path)
{
    for (const sound_format_t &s : sound_formats)
        if (ends_with_nocase(path, s.extension))
            return s.format;
    return 0;
}

bool sound_file_open(sound_file_t &f, const std::string &path, uint32_t rate, const sound_tags_t &tags,
                     std::string &reason, int channels)
{
    SF_INFO info = {};
    info.samplerate = int(rate);
    info.channels = channels;
    info.format = sound_format_of(path);
    // Checked before output_begin, so that an unknown extension, or a rate or channel count the
    // format refuses, creates no file.
    if (!info.format || !sf_format_check(&info)) {
        reason = "no sound format for this name (.wav, .flac or .ogg)";
        return false;
    }
    if (!output_begin(f.out, path, reason))
        return false;
    // SF_FALSE keeps the descriptor with `f.out`: sf_close leaves it open for output_commit or
    // output_abort to deal with.
    f.sf = sf_open_fd(f.out.fd, SFM_WRITE, &info, SF_FALSE);
    if (!f.sf) {
        // There is no handle to ask after a failed open; a null one gives the library's error for
        // that open.
        reason = sf_strerror(nullptr);
        output_abort(f.out);
        return false;
    }
    set_tags(sndfile(f), tags);
    return true;
}

// Needs a file opened with 2 channels, as libsndfile counts in frames and takes two samples for
// each.
bool sound_file_write(sound_file_t &f, const uint32_t *frames, size_t n, std::string &reason)
{
    std::vector<short> samples(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // The cast to int16_t brings back the sign: 0x8000FFFF gives -1 on the left and -32768 on
        // the right.
        samples[2 * i] = short(int16_t(frames[i] & 0xFFFF));
        samples[2 * i + 1] = short(int16_t(frames[i] >> 16));
    }
    errno = 0;
    if (sf_writef_short(sndfile(f), samples.data(), sf_count_t(n)) != sf_count_t(n)) {
        reason = write_error(sf_strerror(sndfile(f)));
        return false;
    }
    return true;
}

// With one channel a frame is one sample, so `n` serves as both counts. On a stereo file the
// library would read 2 * n samples, past the end of the buffer.
bool sound_file_write_mono(sound_file_t &f, const int16_t *samples, size_t n, std::string &reason)
{
    errno = 0;
    if (sf_writef_short(sndfile(f), samples, sf_count_t(n)) != sf_count_t(n)) {
        reason = write_error(sf_strerror(sndfile(f)));
        return false;
    }
    return true;
}

// Closing can still write buffered data and the final header, so a full disk may show up only
// here. The file gets its final name only after a close without error.
bool sound_file_commit(sound_file_t &f, std::string &reason)
{
    errno = 0;
    int error = sf_close(sndfile(f));
    f.sf = nullptr;
    if (error) {
        // The handle is gone after sf_close, so the text comes from the returned error number.
        reason = write_error(sf_error_number(error));
        output_abort(f.out);
        return false;
    }
    return output_commit(f.out, reason);
}

// Closes the library's handle first, while the descriptor it writes to is still open. A null
// handle, as after a failed open, skips that step.
void sound_file_abort(sound_file_t &f)
{
    if (f.sf)
        sf_close(sndfile(f));
    f.sf = nullptr;
    output_abort(f.out);
}
