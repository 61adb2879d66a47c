// Outputs made in parallel, one child process per output: the library is process-wide, so
// processes, not threads, are what runs side by side. Children report to the parent
// through a pipe; only the parent writes to the terminal.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct job_t {
    std::string input;
    int track;   // 1-based
    std::string output;
};

// In a job's process: how far it is (frames done of total, at `rate` Hz)...
void job_progress(uint64_t done, uint64_t total, uint32_t rate);
// ...or why it failed; the parent prints "vexa: INPUT: reason" ("vexa: OUTPUT: reason" for a
// failure of the output).
void job_failed(const std::string &reason, bool output = false);
// A warning that does not end the job, printed the same way.
void job_warning(const std::string &text);
// A line for standard output once the job's output is complete.
void job_done(const std::string &line);

// Runs `work` for each job in a child process of its own (a single job in this process), at most `parallel` at a time;
// a child's exit status is what `work` returns. With `progress` a line on stderr shows the whole. EXIT_DONE when every
// job succeeded, else EXIT_FAILED. A termination signal stops every job (each removes its temporary file) and then ends
// this process by that signal; the temporary file of a child killed outright is removed here.
int jobs_run(const std::vector<job_t> &jobs, int parallel, bool progress, int (*work)(const job_t &));
