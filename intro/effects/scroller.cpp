/*
 * Runs the scroller once per drawn frame: clear the image, step the text, render the waves,
 * upload, draw. The first call creates the texture and returns, so the text starts moving on the
 * second.
 */
#include "intro/effects/scroller.h"

#include <GL/gl.h>

#include "intro/effects/texture.h"
#include "intro/gl_state.h"

namespace {

constexpr int SCROLLER_TEXTURE_SIZE = 512;
constexpr float SCROLLER_U = 0.625f;     // 320 / 512
constexpr float SCROLLER_V = 0.46875f;   // 240 / 512

scroller_t scroller;
uint32_t texture;
bool created;

}   // namespace

void scroll_step() { scroller_step(scroller); }

void render_scroller() { scroller_render(scroller); }

void draw_scroller(int y)
{
    if (!created) {
        texture = create_blank_texture(SCROLLER_TEXTURE_SIZE);
        created = true;
        return;
    }
    set_2d_projection();
    set_textured_state();
    glColor4f(1, 1, 1, 1);
    // Rendering writes just the rows the wave reaches, so the previous frame's pixels would
    // otherwise remain.
    scroller_clear_image(scroller);
    scroll_step();
    render_scroller();
    bind_texture(texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SCROLLER_WIDTH, SCROLLER_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, scroller.image);
    draw_textured_quad(0, y, SCREEN_WIDTH, y + SCREEN_HEIGHT, SCROLLER_U, SCROLLER_V);
}
