// Program entry and frame loop: events first, one frame per pass with an empty queue.
#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <new>

#include "intro/audio.h"
#include "intro/dev_options.h"
#include "intro/frame.h"
#include "intro/frame_pacer.h"
#include "intro/screenshot.h"
#include "intro/window.h"

namespace {

constexpr int KEY_ESCAPE = 27;
constexpr int MINIMISED_WAIT_MS = 50;   // how long a minimised window waits for an event

// The last drawn frame, read back for TALVIK_SCREENSHOT and written when the run ends.
struct capture_t {
    std::unique_ptr<unsigned char[]> rgba;
    bool taken = false;
};

void capture_frame(capture_t &capture)
{
    if (!capture.rgba)
        capture.rgba.reset(new (std::nothrow) unsigned char[SCREEN_WIDTH * SCREEN_HEIGHT * 4]);
    if (!capture.rgba)
        return;
    read_back_buffer(capture.rgba.get(), SCREEN_WIDTH, SCREEN_HEIGHT);
    capture.taken = true;
}

void save_capture(const capture_t &capture, const char *path)
{
    if (!capture.taken)
        std::fprintf(stderr, "talvik: no frame was drawn, so none is written to %s\n", path);
    else if (write_screenshot(path, capture.rgba.get(), SCREEN_WIDTH, SCREEN_HEIGHT) != 0)
        std::fprintf(stderr, "talvik: could not write the frame to %s\n", path);
}

// Runs until the quit event, Escape while not minimised, or the developer frame limit.
// Only the last frame is read back when the limit is known; otherwise every one is. Frames
// come at the display's refresh rate: the swap waits for it, or else the pacer does.
void frame_loop(const dev_options_t &options, capture_t &capture)
{
    long drawn = 0;
    frame_pacer_t pacer;
    pacer_start(pacer, display_refresh_rate());
    for (;;) {
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                return;
            window_procedure(event);
            continue;
        }
        if (!active) {
            // Minimised: draw nothing, and wait for events rather than poll for them.
            if (SDL_WaitEventTimeout(&event, MINIMISED_WAIT_MS)) {
                if (event.type == SDL_QUIT)
                    return;
                window_procedure(event);
            }
            continue;
        }
        if (keys[KEY_ESCAPE])
            return;
        pacer_frame_begin(pacer);
        draw_frame();
        drawn++;
        const bool last = options.frame_limit > 0 && drawn >= options.frame_limit;
        if (options.screenshot && (last || options.frame_limit == 0))
            capture_frame(capture);
        swap_buffers();
        if (last)
            return;
        pacer_frame_end(pacer);
    }
}

}   // namespace

int main()
{
    const dev_options_t options = read_dev_options();
    use_message_boxes(!options.no_dialogs);
    audio_use_message_boxes(!options.no_dialogs);

    if (fullscreen && !switch_display_mode())
        fullscreen = 0;
    if (!open_window("Talvik - Mereno", SCREEN_WIDTH, SCREEN_HEIGHT)) {
        SDL_Quit();
        return 1;
    }
    if (fullscreen)
        show_cursor(0);
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    set_swap_interval(1);
    start_audio();
    resume_audio();

    capture_t capture;
    frame_loop(options, capture);

    stop_audio();
    close_window();
    if (fullscreen) {
        show_cursor(1);
        fullscreen = 0;
    }
    SDL_Quit();
    if (options.screenshot)
        save_capture(capture, options.screenshot);
    return 0;
}
