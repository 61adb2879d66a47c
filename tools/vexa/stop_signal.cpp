// Stop signals: one set of handlers for the render pool, the player's keys and the
// temporary output files.
#include "tools/vexa/stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile sig_atomic_t noted = 0;

void note(int sig) { noted = sig; }

}   // namespace

void stop_signals_handle(void (*handler)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

void stop_signals_note() { stop_signals_handle(note); }

int stop_signal_noted() { return noted; }

void stop_signal_resend(int sig)
{
    signal(sig, SIG_DFL);
    raise(sig);
}
