#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <memory>

#include <string>

#include "intro/effects/scroller.h"
#include "intro/frame.h"
#include "intro/frame_pacer.h"

namespace {

// The scroller's share of a frame on the processor: clear, scroll step and render.
void BM_ScrollerCpuFrame(benchmark::State &state)
{
    auto s = std::make_unique<scroller_t>();
    scroller_reset(*s, nullptr);
    for (int f = 0; f < 400; f++)   // well into the message, with letters on the strip
        scroller_step(*s);
    for (auto _ : state) {
        scroller_clear_image(*s);
        scroller_step(*s);
        scroller_render(*s);
        benchmark::DoNotOptimize(s->image);
    }
}
BENCHMARK(BM_ScrollerCpuFrame);

SDL_Window *bench_window;

// A hidden 640 x 480 window with a context, for as long as the program runs.
bool open_context()
{
    static bool tried, ok;
    if (tried)
        return ok;
    tried = true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window *w = SDL_CreateWindow("bench", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    bench_window = w;
    ok = w && SDL_GL_CreateContext(w) && SDL_GL_SetSwapInterval(0) >= -1;
    if (ok)
        glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    return ok;
}

// The whole frame as the loop draws it, finished by the renderer (no buffer swap).
void BM_DrawFrame(benchmark::State &state)
{
    if (!open_context()) {
        state.SkipWithError("no OpenGL context: run under a display (xvfb-run -a)");
        return;
    }
    state.SetLabel(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    for (int f = 0; f < 400; f++)
        draw_frame();
    glFinish();
    for (auto _ : state) {
        draw_frame();
        glFinish();
    }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

// The frame loop as the program runs it, shown with a swap interval of 1: draw, swap and,
// with argument 1, the pacer. The "fps" counter is the rate of frames: where the swap does
// not wait for the display (Xvfb), the unpaced loop runs as fast as it can and the paced one
// at the display's refresh rate (60 Hz when the display does not say).
void BM_FrameLoop(benchmark::State &state)
{
    if (!open_context()) {
        state.SkipWithError("no OpenGL context: run under a display (xvfb-run -a)");
        return;
    }
    SDL_ShowWindow(bench_window);
    SDL_GL_SetSwapInterval(1);
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(bench_window);
    const int refresh = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0;
    state.SetLabel("display refresh " + std::to_string(refresh) + " Hz");
    const bool paced = state.range(0) != 0;
    frame_pacer_t pacer;
    pacer_start(pacer, refresh);
    for (auto _ : state) {
        pacer_frame_begin(pacer);
        draw_frame();
        SDL_GL_SwapWindow(bench_window);
        if (paced)
            pacer_frame_end(pacer);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    SDL_GL_SetSwapInterval(0);
    SDL_HideWindow(bench_window);
}
BENCHMARK(BM_FrameLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}   // namespace
