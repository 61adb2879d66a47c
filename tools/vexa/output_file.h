// Output files written under a temporary name next to the final one (or without a name until
// complete, where the file system allows) and renamed into place once complete, so the final
// name never holds a partial file. Up to OUTPUT_FILES_OPEN outputs at a time per process
// (a render with its stems); after output_guard_signals a termination signal removes their
// temporary files.
#pragma once
#include <cstddef>
#include <string>

struct output_file_t {
    int fd = -1;
    std::string temp;   // its temporary name; empty while it has none
    std::string final;
    bool unnamed = false;   // made without a name: it gets the temporary one at the commit
    int slot = -1;          // its place among the temporary names the signal handler removes
};

constexpr int OUTPUT_FILES_OPEN = 16;

// Creates the temporary file: false with `reason` when it cannot be made.
bool output_begin(output_file_t &out, const std::string &final, std::string &reason);
// The same with a temporary name from the start (out.temp), for another program that writes
// the file by its name.
bool output_begin_named(output_file_t &out, const std::string &final, std::string &reason);
bool output_write(output_file_t &out, const void *bytes, size_t n, std::string &reason);
// Writes all `n` bytes to the descriptor, again after an interruption: false with `reason`
// ("cannot write: ...") when it cannot.
bool output_write_fd(int fd, const void *bytes, size_t n, std::string &reason);
// Closes the file and gives it its final name.
bool output_commit(output_file_t &out, std::string &reason);
// Closes and removes the temporary file (nothing when none is open).
void output_abort(output_file_t &out);
// Called with each temporary file's name as soon as it exists (a process that watches this
// one removes it when this one is killed before it could).
void output_on_create(void (*hook)(const char *temp));
// A child process that writes an output by its name (ffmpeg): a termination signal ends it
// (and waits for it) before the temporary files go, so that it cannot make one again; -1
// when none.
void output_writer_set(int pid);
// SIGINT, SIGTERM and SIGHUP remove the temporary file in progress, then end the process
// by the same signal.
void output_guard_signals();
