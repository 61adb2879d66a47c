// Temporary-then-rename outputs, and their removal when the process is told to end. Where
// the file system allows, the file is made without a name (O_TMPFILE): a process killed
// outright then leaves nothing at all, and the file gets a name only when it is complete.
#include "tools/vexa/output_file.h"

#include "tools/vexa/stop_signal.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The temporary files in progress, for the signal handler (which may only call unlink); an
// empty name is a free place.
char pending[OUTPUT_FILES_OPEN][PATH_MAX];
void (*created_hook)(const char *) = nullptr;
volatile sig_atomic_t writer = -1;

void remove_pending_and_end(int sig)
{
    if (writer > 0) {
        kill(pid_t(writer), SIGKILL);
        waitpid(pid_t(writer), nullptr, 0);
    }
    for (const char *name : pending)
        if (name[0])
            unlink(name);
    stop_signal_resend(sig);
}

// Signals wait while a name changes, so the handler never sees half a name. The output takes
// a free place for its first name; an empty name frees it.
void set_pending(output_file_t &out, const std::string &path)
{
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    for (int i = 0; out.slot < 0 && !path.empty() && i < OUTPUT_FILES_OPEN; ++i)
        if (!pending[i][0])
            out.slot = i;
    if (out.slot >= 0) {
        char *name = pending[out.slot];
        name[0] = 0;
        if (path.size() < PATH_MAX)
            std::memcpy(name, path.c_str(), path.size() + 1);
        if (path.empty())
            out.slot = -1;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::string temp_template(const std::string &final)
{
    size_t slash = final.rfind('/');
    std::string folder = slash == std::string::npos ? "" : final.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? final : final.substr(slash + 1);
    return folder + "." + base + ".XXXXXX";
}

// mkstemp makes the file private; the output gets the permissions of any new file.
void usual_permissions(int fd)
{
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

std::string folder_of(const std::string &final)
{
    size_t slash = final.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : final.substr(0, slash);
}

// A file without a name in the output's folder, or -1 where the file system has none.
int unnamed_file(const std::string &final)
{
    mode_t mask = umask(0);
    umask(mask);
    return open(folder_of(final).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 & ~mask);
}

// Gives the unnamed file a temporary name beside the final one (a link fails when the name
// exists, so a few random ones are tried).
bool name_unnamed(output_file_t &out, std::string &reason)
{
    char fd_path[64];
    std::snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", out.fd);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temp_template(out.final);
        for (size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        set_pending(out, name);
        if (linkat(AT_FDCWD, fd_path, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            out.temp = name;
            if (created_hook)
                created_hook(name.c_str());
            return true;
        }
        set_pending(out, "");
        if (errno != EEXIST)
            break;
    }
    reason = std::string("cannot create: ") + std::strerror(errno);
    return false;
}

}   // namespace

namespace {

bool is_folder_name(const std::string &final)
{
    struct stat st;
    return final.empty() || final.back() == '/' || (stat(final.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool begin_named(output_file_t &out, const std::string &final, std::string &reason)
{
    std::string name = temp_template(final);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        reason = std::string("cannot create: ") + std::strerror(errno);
        return false;
    }
    usual_permissions(fd);
    out = {fd, name, final, false};
    set_pending(out, name);
    if (created_hook)
        created_hook(name.c_str());
    return true;
}

}   // namespace

bool output_begin(output_file_t &out, const std::string &final, std::string &reason)
{
    if (is_folder_name(final)) {
        reason = "is a directory";
        return false;
    }
    int fd = unnamed_file(final);
    if (fd >= 0) {
        out = {fd, "", final, true};
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        reason = std::string("cannot create: ") + std::strerror(errno);
        return false;
    }
    return begin_named(out, final, reason);
}

bool output_begin_named(output_file_t &out, const std::string &final, std::string &reason)
{
    if (is_folder_name(final)) {
        reason = "is a directory";
        return false;
    }
    return begin_named(out, final, reason);
}

bool output_write(output_file_t &out, const void *bytes, size_t n, std::string &reason)
{
    return output_write_fd(out.fd, bytes, n, reason);
}

bool output_write_fd(int fd, const void *bytes, size_t n, std::string &reason)
{
    const char *p = static_cast<const char *>(bytes);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            reason = std::string("cannot write: ") + std::strerror(w < 0 ? errno : ENOSPC);
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool output_commit(output_file_t &out, std::string &reason)
{
    if (out.unnamed && !name_unnamed(out, reason)) {
        output_abort(out);
        return false;
    }
    int fd = out.fd;
    out.fd = -1;
    if (close(fd) != 0) {
        reason = std::string("cannot write: ") + std::strerror(errno);
        output_abort(out);
        return false;
    }
    if (rename(out.temp.c_str(), out.final.c_str()) != 0) {
        reason = std::string("cannot create: ") + std::strerror(errno);
        output_abort(out);
        return false;
    }
    set_pending(out, "");
    out.temp.clear();
    return true;
}

void output_abort(output_file_t &out)
{
    if (out.fd >= 0)
        close(out.fd);
    out.fd = -1;
    if (!out.temp.empty())
        unlink(out.temp.c_str());
    out.temp.clear();
    set_pending(out, "");
}

void output_on_create(void (*hook)(const char *temp)) { created_hook = hook; }

void output_writer_set(int pid) { writer = pid; }

void output_guard_signals() { stop_signals_handle(remove_pending_and_end); }
