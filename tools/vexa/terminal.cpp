// Raw key input with termios, restored at the end, at exit() and after a stop signal; the
// second screen and SIGWINCH for the player's full screen.
#include "tools/vexa/terminal.h"

#include "tools/vexa/stop_signal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios saved;
bool raw = false;
bool input_ended = false;
bool screen = false;
int key_fd = STDIN_FILENO;
int wake_pipe[2] = {-1, -1};   // a byte in it ends the wait for a key at once
volatile sig_atomic_t resized = 0;

void restore()
{
    if (raw)
        tcsetattr(key_fd, TCSAFLUSH, &saved);
    raw = false;
}

void write_all(const char *s, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(STDOUT_FILENO, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        s += w, n -= size_t(w);
    }
}

void on_resize(int)
{
    resized = 1;
    terminal_wake();   // write() is safe in a handler
}

void end_screen_at_exit() { terminal_screen_end(); }

}   // namespace

void terminal_keys_begin(bool stdin_taken)
{
    stop_signals_note();   // a waiting poll returns at once
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    if (stdin_taken) {
        // The terminal the screen is on; without one on stdout nobody is there to type.
        key_fd = isatty(STDOUT_FILENO) ? open("/dev/tty", O_RDONLY | O_CLOEXEC) : -1;
        if (key_fd < 0)
            input_ended = true;   // no keys at all
    }
    if (key_fd < 0 || !isatty(key_fd) || tcgetattr(key_fd, &saved) != 0)
        return;
    termios keys = saved;
    keys.c_lflag &= tcflag_t(~(ICANON | ECHO));   // ISIG stays: Ctrl-C still signals
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    keys.c_cc[VSUSP] = _POSIX_VDISABLE;   // no Ctrl-Z: a stopped player would leave the screen raw
    if (tcsetattr(key_fd, TCSAFLUSH, &keys) == 0) {
        raw = true;
        std::atexit(restore);
    }
}

int terminal_key(int timeout_ms)
{
    pollfd pfd[2] = {{wake_pipe[0], POLLIN, 0}, {input_ended ? -1 : key_fd, POLLIN, 0}};
    if (poll(pfd, 2, timeout_ms) <= 0)
        return -1;
    if (pfd[0].revents) {
        char drained[64];
        while (read(wake_pipe[0], drained, sizeof drained) > 0) {}
        return -1;
    }
    unsigned char c;
    ssize_t n = read(key_fd, &c, 1);
    if (n == 1)
        return c;
    if (n == 0 || (errno != EINTR && errno != EAGAIN))
        input_ended = true;   // end of input, or no input at all
    return -1;
}

void terminal_wake()
{
    if (wake_pipe[1] >= 0) {
        ssize_t ignored = write(wake_pipe[1], "", 1);   // full: a wake is pending anyway
        (void)ignored;
    }
}

int terminal_stop_signal() { return stop_signal_noted(); }

void terminal_keys_end() { restore(); }

bool terminal_on_stdout() { return isatty(STDOUT_FILENO) == 1; }

void terminal_screen_begin()
{
    if (screen || !terminal_on_stdout())
        return;
    struct sigaction sa = {};
    sa.sa_handler = on_resize;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, nullptr);
    static const char enter[] = "\033[?1049h\033[?25l\033[H\033[2J";
    write_all(enter, sizeof enter - 1);
    screen = true;
    static bool hooked = false;
    if (!hooked && std::atexit(end_screen_at_exit) == 0)
        hooked = true;
}

void terminal_screen_end()
{
    if (!screen)
        return;
    static const char leave[] = "\033[0m\033[?25h\033[?1049l";
    write_all(leave, sizeof leave - 1);
    screen = false;
    signal(SIGWINCH, SIG_DFL);
}

void terminal_size(int &columns, int &rows)
{
    winsize ws = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        columns = ws.ws_col, rows = ws.ws_row;
        return;
    }
    columns = 80, rows = 24;
}

bool terminal_resized()
{
    if (!resized)
        return false;
    resized = 0;
    return true;
}
