// A WAV stream on standard output (`-o -`). Its length is known before the first sample,
// so the header is written first and nothing needs a seek: a pipe takes it. There is no
// temporary file here: a failure part-way leaves what was written, and the exit status
// and the message (naming "-") tell the reader that the stream is cut.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

bool stdout_wav_begin(uint32_t rate, uint64_t frames, std::string &reason);
bool stdout_wav_write(const uint32_t *frames, size_t n, std::string &reason);
