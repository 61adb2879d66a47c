// Texts of an SNDH header that the disk does not keep: the ripper ("RIPP") and the
// converter ("CONV").
#pragma once
#include "files/vexafile.h"

#include <string>

struct sndh_text_t {
    std::string ripper;
    std::string converter;
};

// The texts of a music whose data is an SNDH file; empty ones otherwise.
sndh_text_t sndh_text_of(const music_t &m);
