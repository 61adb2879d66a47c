// Keys from the terminal one at a time, without echo, and the terminal put back however
// the program ends. When stdin is not a terminal, keys are still read from it (so a script
// can send them), without touching any terminal settings.
#pragma once

// Sets up key input; SIGINT, SIGTERM and SIGHUP then only mark terminal_stop_signal.
void terminal_keys_begin();
// The next key, or -1 when none came within `timeout_ms` (or stdin has ended).
int terminal_key(int timeout_ms);
// Ends a wait in terminal_key at once (from any thread).
void terminal_wake();
// The termination signal that arrived, or 0.
int terminal_stop_signal();
// Puts the terminal back as it was.
void terminal_keys_end();
