// Sound files written through libsndfile: 16-bit stereo, the format chosen by the name's
// extension (.wav PCM, .flac, .ogg Vorbis), written under a temporary name until complete.
#pragma once
#include "tools/vexa/output_file.h"

#include <cstdint>
#include <string>

// The libsndfile format for a file name, or 0 when its extension names none of the above.
int sound_format_of(const std::string &path);

struct sound_file_t {
    output_file_t out;
    void *sf = nullptr;   // SNDFILE
};

// What goes into the file's tags (LIST/INFO in WAV, Vorbis comments in FLAC and Ogg); empty
// fields are left out.
struct sound_tags_t {
    std::string title, artist, album, date, track, comment;
};

// `channels`: 2 for mix frames, 1 for a voice on its own (sound_file_write_mono).
bool sound_file_open(sound_file_t &f, const std::string &path, uint32_t rate, const sound_tags_t &tags,
                     std::string &reason, int channels = 2);
// Writes `n` mix frames (low 16 bits left, high 16 bits right).
bool sound_file_write(sound_file_t &f, const uint32_t *frames, size_t n, std::string &reason);
// Writes `n` mono samples (a file opened with one channel).
bool sound_file_write_mono(sound_file_t &f, const int16_t *samples, size_t n, std::string &reason);
// Completes the file under its final name.
bool sound_file_commit(sound_file_t &f, std::string &reason);
// Drops the file: nothing is left behind.
void sound_file_abort(sound_file_t &f);
