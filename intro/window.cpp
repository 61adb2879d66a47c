// Window, context and events over SDL2; the display mode switch rides on the window.
#include "intro/window.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL2/SDL.h>

#include <cstdio>

// Opens one OpenGL window through SDL2, keeps its view in step with its size and turns SDL events
// into the shared flags active and keys. switch_display_mode runs before open_window, because it
// stores the mode that open_window applies when fullscreen is set. The set-up steps share the
// static handles below, and close_window releases whatever they hold, both at the end and after a
// failed step. window_procedure takes events one at a time; closing the window or a left click
// only queues SDL_QUIT, which is left to the code that pulls the events.
int fullscreen = 1;
int active = 1;
int keys[256];

namespace {

constexpr int MODE_WIDTH = 640;
constexpr int MODE_HEIGHT = 480;
constexpr int MODE_BYTES_PER_PIXEL = 4;
constexpr int MODE_REFRESH = 60;
constexpr int MIN_DEPTH_BITS = 16;

SDL_Window *window;
SDL_GLContext context;
// True while open_window's hold on the video subsystem is outstanding, so that close_window gives
// it back exactly once.
bool video_started;
SDL_DisplayMode full_mode;
bool message_boxes = true;

bool is_full_mode(const SDL_DisplayMode &m)
{
    // Bytes are compared, not bits: SDL counts a 32-bit pixel without alpha as 24 bits but 4
    // bytes, and such modes must match too.
    return m.w == MODE_WIDTH && m.h == MODE_HEIGHT && m.refresh_rate == MODE_REFRESH &&
           SDL_BYTESPERPIXEL(m.format) == MODE_BYTES_PER_PIXEL;
}

bool find_full_mode()
{
    // A failed query gives a negative count, so the loop is skipped and the mode counts as not
    // offered.
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0 && is_full_mode(m)) {
            full_mode = m;
            return true;
        }
    }
    return false;
}

// Without a display SDL falls back to its windowless drivers; they count as a display only
// when asked for by name.
bool on_a_display()
{
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return false;
    const bool windowless = SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
    if (windowless && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_SetError("no display found");
        return false;
    }
    return true;
}

// Reports a set-up failure after everything was released; 0 for open_window to return.
int fail(const char *text)
{
    close_window();
    show_error(text);
    return 0;
}

void set_context_attributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, MIN_DEPTH_BITS);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool context_is_suitable()
{
    // The attributes set before creation are only requests, so the values actually obtained are
    // read back from the current context. A failed query leaves 0, which is rejected.
    int double_buffer = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffer);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    return double_buffer == 1 && depth >= MIN_DEPTH_BITS;
}

// Centred on the primary display, truncating like the integer division it is.
void centre(int w, int h, int *x, int *y)
{
    // A 640 x 480 window on a 1920 x 1080 desktop lands at x = (1920 - 640) / 2 = 640, y = (1080 -
    // 480) / 2 = 300. A window larger than the desktop gets negative coordinates.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        *x = *y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
        return;
    }
    *x = (desktop.w - w) / 2;
    *y = (desktop.h - h) / 2;
}

// Puts the full-screen mode in force; a refusal leaves a centred window.
void enter_full_screen()
{
    // If the mode itself is refused, the switch is not attempted; either refusal clears the global
    // flag, so later readers see a windowed program.
    if (SDL_SetWindowDisplayMode(window, &full_mode) != 0 ||
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
        fullscreen = 0;
}

void post_quit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void window_event(const SDL_WindowEvent &e)
{
    switch (e.event) {
    // SDL sends this for size changes made by the program as well as by the user, so both reach
    // the projection.
    case SDL_WINDOWEVENT_SIZE_CHANGED: resize_view(e.data1, e.data2); break;
    case SDL_WINDOWEVENT_MINIMIZED: active = 0; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        active = 1;   // focus changes alone leave drawing on
        break;
    case SDL_WINDOWEVENT_CLOSE: post_quit(); break;
    default: break;
    }
}

void key_event(const SDL_KeyboardEvent &e, int down)
{
    const SDL_Keycode code = e.keysym.sym;
    // SDL key codes of keys without a character, such as the arrows, lie far above 255; the check
    // keeps them from indexing outside the array.
    if (code >= 0 && code < 256)
        keys[code] = down;
}

}   // namespace

int switch_display_mode()
{
    // SDL counts subsystem starts, so this start and the quit below balance. The mode found stays
    // in full_mode for open_window, which starts video again itself.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    const bool found = find_full_mode();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return found ? 1 : 0;
}

int open_window(const char *title, int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !on_a_display()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        show_error("Failed To Register The Window Class.");
        std::fprintf(stderr, "talvik: no display could be opened; on a machine without a screen, "
                             "run it under a virtual display: xvfb-run -a talvik\n");
        return 0;
    }
    video_started = true;
    SDL_DisableScreenSaver();
    // The attributes must be set before the window is created, since they govern the choice of its
    // pixel format.
    set_context_attributes();
    int x = 0, y = 0;
    centre(width, height, &x, &y);
    // Created hidden, and shown only once the context has passed its checks.
    window =
        SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window) {
        // This failure does not go through fail: it is written to stderr only, with no message
        // box.
        std::fprintf(stderr, "talvik: the window could not be created (%s)\n", SDL_GetError());
        close_window();
        return 0;
    }
    if (fullscreen)
        enter_full_screen();
    context = SDL_GL_CreateContext(window);
    if (!context)
        return fail("Can't Create A GL Rendering Context.");
    if (SDL_GL_MakeCurrent(window, context) != 0)
        return fail("Can't Activate The GL Rendering Context.");
    if (!context_is_suitable())
        return fail("Can't Find A Suitable PixelFormat.");
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // Sets the first projection directly, without waiting for a size event to be handled.
    resize_view(width, height);
    if (!setup_gl_state())
        return fail("Can't Activate The GL Rendering Context.");
    return 1;
}

void close_window()
{
    // The context goes before its window, and the window before the video subsystem. Each handle
    // is cleared once released, so a repeated call does nothing.
    if (context) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);   // also gives the display its own mode back
        window = nullptr;
    }
    if (video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_started = false;
    }
}

void resize_view(int width, int height)
{
    // Avoids dividing by zero in the aspect ratio below; 640 x 480 gives about 1.333.
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 0.1, 100.0);
    // Leaves the modelview matrix selected, so later transformations do not alter the projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int setup_gl_state()
{
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // With LEQUAL a fragment at the same depth as the one already drawn still passes, so of two
    // coincident surfaces the later one shows.
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0.125f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return 1;
}

// Without driver support the swap does not wait; the frame loop's pacer takes over.
void set_swap_interval(int interval) { SDL_GL_SetSwapInterval(interval); }

int display_refresh_rate()
{
    SDL_DisplayMode mode;
    // Before a window exists, the primary display is asked instead.
    const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void swap_buffers() { SDL_GL_SwapWindow(window); }

void show_cursor(int show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void window_procedure(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: window_event(event.window); break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            post_quit();   // a left click anywhere ends the program
        break;
    case SDL_KEYDOWN: key_event(event.key, 1); break;
    case SDL_KEYUP: key_event(event.key, 0); break;
    default: break;
    }
}

void use_message_boxes(bool on) { message_boxes = on; }

void show_error(const char *text)
{
    // Written first, because the message box blocks until it is dismissed.
    std::fprintf(stderr, "talvik: %s (%s)\n", text, SDL_GetError());
    if (message_boxes)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "ERROR", text, nullptr);
}

// Call it after drawing and before swap_buffers: a swap leaves the back buffer's contents
// undefined. The pack alignment set here stays in force for later reads.
void read_back_buffer(unsigned char *rgba, int width, int height)
{
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
