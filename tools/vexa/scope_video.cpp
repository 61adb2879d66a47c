// The ffmpeg child: its two input pipes on descriptors 3 and 4, its output a temporary file.
#include "tools/vexa/scope_video.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int VIDEO_FD = 3, AUDIO_FD = 4;   // ffmpeg's pipe:3 and pipe:4
constexpr int SPARE_FD = 10;                // pipe ends are moved at or above this first

// A pipe whose ends are above the descriptors the child gets (so that its dup2 onto 3 and 4
// always makes a new descriptor, without close-on-exec).
bool high_pipe(int fds[2])
{
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        fds[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, SPARE_FD);
        close(raw[i]);
    }
    if (fds[0] < 0 || fds[1] < 0) {
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0)
                close(fds[i]);
        return false;
    }
    return true;
}

void close_fd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// A write of what the pipe takes now: false with `reason` when ffmpeg is gone.
bool write_some(int fd, const char *&p, size_t &n, std::string &reason)
{
    const ssize_t w = write(fd, p, n);
    if (w > 0) {
        p += w;
        n -= size_t(w);
        return true;
    }
    if (w < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    reason = errno == EPIPE ? "ffmpeg stopped before the end"
                            : std::string("cannot write to ffmpeg: ") + std::strerror(errno);
    return false;
}

// The frame's pixels (all of them) and of the sound waiting what ffmpeg takes meanwhile (all
// of it with `flush`). ffmpeg reads its inputs in turns: neither pipe may be waited on while
// it wants the other. The caller keeps the sound a little ahead of the pictures, so that
// ffmpeg never waits for sound that comes after a picture.
bool write_both(scope_video_t &v, const uint8_t *pixels, size_t bytes, bool flush, std::string &reason)
{
    const char *vp = reinterpret_cast<const char *>(pixels);
    const char *ap = v.audio.data();
    size_t an = v.audio.size();
    while (bytes > 0 || (flush && an > 0)) {
        pollfd fds[2] = {{v.video_fd, short(bytes ? POLLOUT : 0), 0}, {v.audio_fd, short(an ? POLLOUT : 0), 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            reason = std::string("cannot write to ffmpeg: ") + std::strerror(errno);
            return false;
        }
        if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) && !write_some(v.video_fd, vp, bytes, reason))
            return false;
        if ((fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) && !write_some(v.audio_fd, ap, an, reason))
            return false;
    }
    v.audio.erase(0, v.audio.size() - an);
    return true;
}

// ffmpeg's exit, in words; true when it succeeded.
bool reap(scope_video_t &v, std::string &reason)
{
    int status = 0;
    pid_t r;
    do
        r = waitpid(v.pid, &status, 0);
    while (r < 0 && errno == EINTR);
    v.pid = -1;
    output_writer_set(-1);
    if (r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    reason = r > 0 && WIFSIGNALED(status) ? "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status))
                                          : "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return false;
}

}   // namespace

bool scope_ffmpeg_found()
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t from = 0; from <= dirs.size();) {
        size_t colon = dirs.find(':', from);
        if (colon == std::string::npos)
            colon = dirs.size();
        const std::string dir = colon > from ? dirs.substr(from, colon - from) : ".";
        const std::string exe = dir + "/ffmpeg";
        struct stat st;
        if (stat(exe.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(exe.c_str(), X_OK) == 0)
            return true;
        from = colon + 1;
    }
    return false;
}

bool scope_video_open(scope_video_t &v, const std::string &final, int width, int height, int fps, uint32_t rate,
                      std::string &reason)
{
    if (!output_begin_named(v.out, final, reason))
        return false;
    int video[2], audio[2];
    if (!high_pipe(video)) {
        reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        output_abort(v.out);
        return false;
    }
    if (!high_pipe(audio)) {
        reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(video[0]);
        close(video[1]);
        output_abort(v.out);
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The output is named with the file: protocol, so that no name is taken for another
    // protocol or an option.
    const std::string target = "file:" + v.out.temp;
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    auto add = [&args](std::initializer_list<std::string> more) { args.insert(args.end(), more); };
    // Both inputs are raw and described here: nothing to probe, no read ahead at the start.
    const std::initializer_list<std::string> raw_input = {"-thread_queue_size", "64", "-probesize", "32",
                                                          "-analyzeduration",   "0"};
    add(raw_input);
    add({"-f", "rawvideo", "-pix_fmt", "bgra", "-video_size", size, "-framerate", std::to_string(fps), "-i", "pipe:3"});
    add(raw_input);
    add({"-f", "s16le", "-ar", std::to_string(rate), "-ac", "2", "-i", "pipe:4"});
    // superfast: a 720p video at 60 frames a second encodes faster than real time on one core.
    add({"-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "superfast", "-crf", "23", "-pix_fmt", "yuv420p"});
    add({"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4", target});
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // In a process group of its own, so that a Ctrl-C reaches this process only, which then
    // ends ffmpeg before removing its file.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, video[0], VIDEO_FD);
    posix_spawn_file_actions_adddup2(&fa, audio[0], AUDIO_FD);
    const int e = posix_spawnp(&v.pid, "ffmpeg", &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(video[0]);
    close(audio[0]);
    v.video_fd = video[1];
    v.audio_fd = audio[1];
    if (e != 0) {
        v.pid = -1;
        reason = std::string("cannot start ffmpeg: ") + std::strerror(e);
        scope_video_abort(v);
        return false;
    }
    output_writer_set(v.pid);
    fcntl(v.video_fd, F_SETFL, O_NONBLOCK);
    fcntl(v.audio_fd, F_SETFL, O_NONBLOCK);
    // A write to a pipe whose reader has gone fails with EPIPE instead of ending this process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool scope_video_frame(scope_video_t &v, const uint8_t *pixels, size_t bytes, const uint32_t *mix, size_t frames,
                       std::string &reason)
{
    for (size_t i = 0; i < frames; ++i) {
        const int16_t side[2] = {int16_t(mix[i] & 0xFFFF), int16_t(mix[i] >> 16)};
        v.audio.append(reinterpret_cast<const char *>(side), sizeof side);
    }
    return write_both(v, pixels, bytes, false, reason);
}

bool scope_video_commit(scope_video_t &v, std::string &reason)
{
    if (!write_both(v, nullptr, 0, true, reason)) {
        scope_video_abort(v);
        return false;
    }
    close_fd(v.video_fd);
    close_fd(v.audio_fd);
    if (!reap(v, reason)) {
        output_abort(v.out);
        return false;
    }
    return output_commit(v.out, reason);
}

void scope_video_abort(scope_video_t &v)
{
    close_fd(v.video_fd);
    close_fd(v.audio_fd);
    if (v.pid > 0) {
        kill(v.pid, SIGTERM);
        std::string ignored;
        reap(v, ignored);
    }
    output_abort(v.out);
}
