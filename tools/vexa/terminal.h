// Keys from the terminal one at a time, without echo, a full screen on standard output, and
// the terminal put back however the program ends. When stdin is not a terminal, keys are
// still read from it (so a script can send them), without touching any terminal settings.
#pragma once

// Sets up key input; SIGINT, SIGTERM and SIGHUP then only mark terminal_stop_signal. With
// `stdin_taken` (standard input holds data) keys come from the controlling terminal, when
// standard output is a terminal (else there are none).
void terminal_keys_begin(bool stdin_taken = false);
// The next key, or -1 when none came within `timeout_ms` (or input has ended).
int terminal_key(int timeout_ms);
// Ends a wait in terminal_key at once (from any thread).
void terminal_wake();
// The termination signal that arrived, or 0.
int terminal_stop_signal();
// Puts the terminal back as it was.
void terminal_keys_end();

// Whether standard output is a terminal (the only case for cursor codes).
bool terminal_on_stdout();
// Switches standard output to the terminal's second screen with the cursor hidden, and
// follows its size (SIGWINCH ends a key wait); terminal_screen_end (also run at exit) puts
// the first screen and the cursor back.
void terminal_screen_begin();
void terminal_screen_end();
// The terminal's size in columns and rows (80 x 24 when it cannot tell); true once after
// each change of size.
void terminal_size(int &columns, int &rows);
bool terminal_resized();
