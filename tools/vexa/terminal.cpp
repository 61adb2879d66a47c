// Raw key input with termios, restored at the end, at exit() and after a stop signal.
#include "tools/vexa/terminal.h"

#include "tools/vexa/stop_signal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios saved;
bool raw = false;
bool input_ended = false;
int wake_pipe[2] = {-1, -1};   // a byte in it ends the wait for a key at once
void restore()
{
    if (raw)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    raw = false;
}

}   // namespace

void terminal_keys_begin()
{
    stop_signals_note();   // a waiting poll returns at once
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0)
        return;
    termios keys = saved;
    keys.c_lflag &= tcflag_t(~(ICANON | ECHO));   // ISIG stays: Ctrl-C still signals
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &keys) == 0) {
        raw = true;
        std::atexit(restore);
    }
}

int terminal_key(int timeout_ms)
{
    pollfd pfd[2] = {{wake_pipe[0], POLLIN, 0}, {input_ended ? -1 : STDIN_FILENO, POLLIN, 0}};
    if (poll(pfd, 2, timeout_ms) <= 0)
        return -1;
    if (pfd[0].revents) {
        char drained[64];
        while (read(wake_pipe[0], drained, sizeof drained) > 0) {}
        return -1;
    }
    unsigned char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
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
