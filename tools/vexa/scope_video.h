// A video made by the ffmpeg program: raw frames through one pipe, the mix's 16-bit stereo
// samples through another, encoded as H.264 and AAC into an MP4 file. ffmpeg writes the file
// under a temporary name beside the final one (output_file), which it gets once complete.
#pragma once
#include "tools/vexa/output_file.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct scope_video_t {
    pid_t pid = -1;
    int video_fd = -1, audio_fd = -1;
    output_file_t out;
    std::string audio;   // sound bytes not taken by ffmpeg yet
};

// Whether the ffmpeg program is on the PATH.
bool scope_ffmpeg_found();
// Starts ffmpeg for frames of width x height pixels (B, G, R, A bytes) at `fps` and the
// mix at `rate` Hz: false with `reason`.
bool scope_video_open(scope_video_t &v, const std::string &final, int width, int height, int fps, uint32_t rate,
                      std::string &reason);
// One frame and the mix frames (low 16 bits left, high 16 bits right) that play during it.
bool scope_video_frame(scope_video_t &v, const uint8_t *pixels, size_t bytes, const uint32_t *mix, size_t frames,
                       std::string &reason);
// Ends the input, waits for ffmpeg and gives the file its name.
bool scope_video_commit(scope_video_t &v, std::string &reason);
// Stops ffmpeg and removes its file.
void scope_video_abort(scope_video_t &v);
