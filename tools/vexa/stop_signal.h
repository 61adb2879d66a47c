// The signals that tell vexa to stop: SIGINT, SIGTERM and SIGHUP. Handlers are installed
// without SA_RESTART, so a poll or read that waits returns at once.
#pragma once

// Installs `handler` for all three.
void stop_signals_handle(void (*handler)(int));
// Installs a handler that only notes the signal, for stop_signal_noted.
void stop_signals_note();
// The stop signal that arrived since stop_signals_note, or 0.
int stop_signal_noted();
// Ends the process by `sig` as if no handler had been installed. Safe in a signal handler.
void stop_signal_resend(int sig);
