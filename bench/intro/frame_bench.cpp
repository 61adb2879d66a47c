#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <GL/gl.h>

#include <memory>

#include "intro/effects/scroller.h"
#include "intro/frame.h"

namespace {

// The scroller's share of a frame on the processor: clear, scroll step and render.
void BM_ScrollerCpuFrame(benchmark::State &state) {
    auto s = std::make_unique<scroller_t>();
    scroller_reset(*s, nullptr);
    for (int f = 0; f < 400; f++)  // well into the message, with letters on the strip
        scroller_step(*s);
    for (auto _ : state) {
        scroller_clear_image(*s);
        scroller_step(*s);
        scroller_render(*s);
        benchmark::DoNotOptimize(s->image);
    }
}
BENCHMARK(BM_ScrollerCpuFrame);

// A hidden 640 x 480 window with a context, for as long as the program runs.
bool open_context() {
    static bool tried, ok;
    if (tried)
        return ok;
    tried = true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window *w = SDL_CreateWindow("bench", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ok = w && SDL_GL_CreateContext(w) && SDL_GL_SetSwapInterval(0) >= -1;
    if (ok)
        glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    return ok;
}

// The whole frame as the loop draws it, finished by the renderer (no buffer swap).
void BM_DrawFrame(benchmark::State &state) {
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

}  // namespace
