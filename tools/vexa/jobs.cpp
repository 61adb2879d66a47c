// The process pool behind render -j: fork, report through a pipe, reap, draw progress. The
// parent sleeps in ppoll on the report pipe and on a pidfd per child, so a child's end is
// seen the moment it happens; the stop signals are let in only inside that wait. A single
// job runs in this process itself.
#include "tools/vexa/jobs.h"

#include "tools/vexa/output_file.h"
#include "tools/vexa/progress.h"
#include "tools/vexa/report.h"
#include "tools/vexa/stop_signal.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int REPORT_PROGRESS = 0;
constexpr int REPORT_FAILURE = 1;
constexpr int REPORT_TEMP = 2;             // the name of the temporary file the child writes
constexpr int REPORT_OUTPUT_FAILURE = 3;   // a failure of the output: named by its path
constexpr int REPORT_WARNING = 4;          // a warning that does not end the job
constexpr int REPORT_DONE = 5;             // a line for standard output: the output is complete

// One report; smaller than PIPE_BUF, so each write arrives whole.
struct job_report_t {
    int32_t job;
    int32_t kind;
    uint64_t done;
    uint64_t total;
    uint32_t rate;
    char text[1024];
};
static_assert(sizeof(job_report_t) <= PIPE_BUF);

// In a child: where its reports go and which job it runs.
int report_fd = -1;
int current_job = -1;
// A job run in this process: its failures and progress go to the terminal directly.
bool in_process = false;
bool own_progress = false;
const job_t *own_job = nullptr;
std::chrono::steady_clock::time_point own_start, own_drawn;

struct job_state_t {
    pid_t pid = 0;
    bool running = false;
    bool finished = false;
    bool failed = false;
    bool reported = false;   // a failure report arrived
    int pidfd = -1;          // readable once the child has ended; -1 when none could be had
    std::string temp;        // the child's temporary file, removed if the child dies
    uint64_t done = 0, total = 0;
    uint32_t rate = 0;
};

struct pool_t {
    const std::vector<job_t> &jobs;
    std::vector<job_state_t> state;
    int read_fd, write_fd;
    bool progress;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point drawn;
    std::string pending;   // bytes of a report not complete yet
};

void send(const job_report_t &r)
{
    ssize_t w;
    do
        w = write(report_fd, &r, sizeof r);
    while (w < 0 && errno == EINTR);
}

// A report of `kind` that carries a text (cut to the report's size).
void send_text(int kind, const std::string &text)
{
    job_report_t r = {};
    r.job = current_job;
    r.kind = kind;
    std::snprintf(r.text, sizeof r.text, "%s", text.c_str());
    send(r);
}

void draw(pool_t &p, bool force)
{
    auto now = std::chrono::steady_clock::now();
    if (!p.progress || (!force && now - p.drawn < std::chrono::milliseconds(100)))
        return;
    p.drawn = now;
    double fraction = 0, seconds = 0;
    int finished = 0;
    for (const job_state_t &s : p.state) {
        finished += s.finished;
        fraction += s.finished ? 1.0 : s.total ? double(s.done) / double(s.total) : 0.0;
        seconds += s.rate ? double(s.done) / s.rate : 0.0;
    }
    double wall = std::chrono::duration<double>(now - p.start).count();
    progress_draw(fraction / double(p.state.size()), seconds, wall > 0 ? seconds / wall : 0.0, finished,
                  int(p.state.size()));
}

void print_failure(pool_t &p, const job_t &job, const std::string &reason, bool output = false)
{
    if (p.progress)
        progress_clear();
    report_failure(output ? job.output : job.input, reason);
    draw(p, true);
}

void print_line(bool progress, const std::string &line)
{
    if (progress)
        progress_clear();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void take_report(pool_t &p, const job_report_t &r)
{
    if (r.job < 0 || size_t(r.job) >= p.state.size())
        return;
    job_state_t &s = p.state[size_t(r.job)];
    if (r.kind == REPORT_TEMP) {
        s.temp.assign(r.text, strnlen(r.text, sizeof r.text));
    } else if (r.kind == REPORT_DONE) {
        print_line(p.progress, std::string(r.text, strnlen(r.text, sizeof r.text)));
        draw(p, true);
    } else if (r.kind == REPORT_FAILURE || r.kind == REPORT_OUTPUT_FAILURE || r.kind == REPORT_WARNING) {
        s.reported = s.reported || r.kind != REPORT_WARNING;
        print_failure(p, p.jobs[size_t(r.job)], std::string(r.text, strnlen(r.text, sizeof r.text)),
                      r.kind == REPORT_OUTPUT_FAILURE);
    } else {
        s.done = r.done, s.total = r.total, s.rate = r.rate;
    }
}

void read_reports(pool_t &p)
{
    char buf[sizeof(job_report_t) * 16];
    ssize_t n;
    while ((n = read(p.read_fd, buf, sizeof buf)) > 0) {
        p.pending.append(buf, size_t(n));
        while (p.pending.size() >= sizeof(job_report_t)) {
            job_report_t r;
            std::memcpy(&r, p.pending.data(), sizeof r);
            p.pending.erase(0, sizeof r);
            take_report(p, r);
        }
    }
}

void send_temp(const char *temp)
{
    job_report_t r = {};
    r.job = current_job;
    r.kind = REPORT_TEMP;
    if (std::strlen(temp) < sizeof r.text) {
        std::memcpy(r.text, temp, std::strlen(temp) + 1);
        send(r);
    }
}

sigset_t stop_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, sig);
    return set;
}

[[noreturn]] void run_child(pool_t &p, size_t index, pid_t parent, int (*work)(const job_t &))
{
    // A child never outlives the program: if the parent dies, the child is told to end.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(EXIT_FAILED);
    close(p.read_fd);
    report_fd = p.write_fd;
    current_job = int(index);
    signal(SIGPIPE, SIG_DFL);
    output_guard_signals();
    output_on_create(send_temp);
    sigset_t stops = stop_set();
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    int status = work(p.jobs[index]);
    _exit(status);
}

bool start_job(pool_t &p, size_t index, int (*work)(const job_t &))
{
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0)
        run_child(p, index, parent, work);
    job_state_t &s = p.state[index];
    if (pid < 0) {
        s.finished = s.failed = true;
        print_failure(p, p.jobs[index], std::string("cannot start a process: ") + std::strerror(errno));
        return false;
    }
    s.pid = pid;
    s.running = true;
    s.pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    return true;
}

void job_ended(pool_t &p, job_state_t &s, const job_t &job, int status)
{
    s.running = false;
    s.finished = true;
    s.failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (s.pidfd >= 0)
        close(s.pidfd);
    s.pidfd = -1;
    // A child that ends on its own removes its temporary file; one killed by a signal it
    // cannot catch leaves it, so it goes here (after a commit the name is gone: no harm).
    if (s.failed && !s.temp.empty())
        unlink(s.temp.c_str());
    // A child that ends by the same Ctrl-C as this process is no failure of its own.
    if (!s.failed || s.reported || stop_signal_noted())
        return;
    char why[64];
    if (WIFSIGNALED(status))
        std::snprintf(why, sizeof why, "render process ended by signal %d", WTERMSIG(status));
    else
        std::snprintf(why, sizeof why, "render process ended with status %d", WEXITSTATUS(status));
    print_failure(p, job, why);
}

// Collects the children that have ended; their last reports are read first.
int reap(pool_t &p)
{
    int running = 0;
    for (size_t i = 0; i < p.state.size(); ++i) {
        job_state_t &s = p.state[i];
        if (!s.running)
            continue;
        int status;
        pid_t r = waitpid(s.pid, &status, WNOHANG);
        if (r == s.pid) {
            read_reports(p);
            job_ended(p, s, p.jobs[i], status);
        } else {
            ++running;
        }
    }
    return running;
}

// Sleeps until a report comes, a child ends or a stop signal arrives; with a progress
// line, at most long enough to keep its clock moving.
void wait_for_news(pool_t &p, const sigset_t &open)
{
    std::vector<pollfd> fds = {{p.read_fd, POLLIN, 0}};
    bool blind = false;   // a child without a pidfd: look again soon
    for (const job_state_t &s : p.state) {
        if (!s.running)
            continue;
        if (s.pidfd >= 0)
            fds.push_back({s.pidfd, POLLIN, 0});
        else
            blind = true;
    }
    timespec soon = {0, 50 * 1000 * 1000}, redraw = {0, 200 * 1000 * 1000};
    ppoll(fds.data(), fds.size(), blind ? &soon : p.progress ? &redraw : nullptr, &open);
}

void stop_all(pool_t &p)
{
    for (job_state_t &s : p.state)
        if (s.running)
            kill(s.pid, SIGTERM);
    for (size_t i = 0; i < p.state.size(); ++i) {
        job_state_t &s = p.state[i];
        if (!s.running)
            continue;
        int status;
        waitpid(s.pid, &status, 0);
        read_reports(p);
        job_ended(p, s, p.jobs[i], status);
    }
    if (p.progress)
        progress_clear();
}

}   // namespace

void job_progress(uint64_t done, uint64_t total, uint32_t rate)
{
    if (in_process) {
        auto now = std::chrono::steady_clock::now();
        if (!own_progress || (now - own_drawn < std::chrono::milliseconds(100) && done < total))
            return;
        own_drawn = now;
        double seconds = rate ? double(done) / rate : 0.0;
        double wall = std::chrono::duration<double>(now - own_start).count();
        progress_draw(total ? double(done) / double(total) : 0.0, seconds, wall > 0 ? seconds / wall : 0.0, 0, 1);
        return;
    }
    job_report_t r = {};
    r.job = current_job;
    r.kind = REPORT_PROGRESS;
    r.done = done, r.total = total, r.rate = rate;
    send(r);
}

void job_failed(const std::string &reason, bool output)
{
    if (in_process) {
        if (own_progress)
            progress_clear();
        report_failure(output ? own_job->output : own_job->input, reason);
        return;
    }
    send_text(output ? REPORT_OUTPUT_FAILURE : REPORT_FAILURE, reason);
}

void job_warning(const std::string &text)
{
    if (in_process) {
        if (own_progress)
            progress_clear();
        report_failure(own_job->input, text);   // printed alike; the job goes on
        return;
    }
    send_text(REPORT_WARNING, text);
}

void job_done(const std::string &line)
{
    if (in_process) {
        print_line(own_progress, line);
        return;
    }
    send_text(REPORT_DONE, line);
}

namespace {

// One job here: the same work, the same signal handling (the temporary file is removed
// and the process ends by the signal), without a fork.
int run_here(const job_t &job, bool progress, int (*work)(const job_t &))
{
    in_process = true;
    own_progress = progress;
    own_job = &job;
    own_start = std::chrono::steady_clock::now();
    output_guard_signals();
    int status = work(job);
    if (own_progress)
        progress_clear();
    in_process = false;
    return status == EXIT_DONE ? EXIT_DONE : EXIT_FAILED;
}

}   // namespace

int jobs_run(const std::vector<job_t> &jobs, int parallel, bool progress, int (*work)(const job_t &))
{
    if (jobs.size() == 1)
        return run_here(jobs[0], progress, work);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return report_failure("render", std::string("cannot make a pipe: ") + std::strerror(errno));
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    pool_t p = {jobs,     std::vector<job_state_t>(jobs.size()), fds[0], fds[1],
                progress, std::chrono::steady_clock::now(),      {},     {}};
    stop_signals_note();
    sigset_t stops = stop_set(), open;
    sigprocmask(SIG_BLOCK, &stops, &open);
    size_t next = 0;
    int running = 0;
    while (!stop_signal_noted() && (next < jobs.size() || running > 0)) {
        while (!stop_signal_noted() && running < parallel && next < jobs.size())
            running += start_job(p, next++, work);
        wait_for_news(p, open);
        read_reports(p);
        running = reap(p);
        draw(p, false);
    }
    sigprocmask(SIG_SETMASK, &open, nullptr);
    if (int sig = stop_signal_noted()) {
        stop_all(p);
        std::fprintf(stderr, "vexa: render: interrupted\n");
        stop_signal_resend(sig);
    }
    close(fds[0]);
    close(fds[1]);
    if (progress)
        progress_clear();
    for (const job_state_t &s : p.state)
        if (s.failed)
            return EXIT_FAILED;
    return EXIT_DONE;
}
