// The platform layer: display mode, the one window with its OpenGL context, and events.
#pragma once

union SDL_Event;

extern int fullscreen;   // 1: 640 x 480 x 32 bits at 60 Hz; 0 when refused, and after the end
extern int active;       // 1 while the window is not minimised
extern int keys[256];    // 1 while the key with that code is down; only 27 (Escape) is read

// Looks for the full-screen mode on the display; 1 when it is offered. The mode is put in
// force when open_window creates its window.
int switch_display_mode();

// The borderless window (full screen, or centred) with a double-buffered RGBA context of at
// least 16 depth bits, made current. 1 on success; 0 after releasing everything and
// reporting the failure.
int open_window(const char *title, int width, int height);

void close_window();   // releases whatever exists; safe in any partial state
void resize_view(int width, int height);
int setup_gl_state();
void set_swap_interval(int interval);
// The refresh rate in Hz of the display the window is on; 0 when it is not known.
int display_refresh_rate();
void swap_buffers();
void show_cursor(int show);

// Handles one event: size, minimise and restore, close, left click, keys.
void window_procedure(const SDL_Event &event);

// Failures are shown in a message box captioned "ERROR" and always written to stderr.
void use_message_boxes(bool on);
void show_error(const char *text);

// Reads the back buffer as RGBA rows, bottom row first; width x height x 4 bytes.
void read_back_buffer(unsigned char *rgba, int width, int height);
