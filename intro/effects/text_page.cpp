/*
 * Renders the title text once into a texture and draws it as a blended quad each frame.
 */
#include "intro/effects/text_page.h"

#include <GL/gl.h>

#include <memory>
#include <new>

#include "intro/data/texts.h"
#include "intro/effects/texture.h"
#include "intro/gl_state.h"

namespace {

constexpr int PAGE_TEXTURE_SIZE = 512;
constexpr float PAGE_U = 0.625f;     // 320 / 512
constexpr float PAGE_V = 0.46875f;   // 240 / 512

uint32_t texture;

}   // namespace

void build_text_page()
{
    // OpenGL never hands out texture name 0, so 0 can stand for not yet created.
    if (texture)
        return;
    texture = create_blank_texture(PAGE_TEXTURE_SIZE);
    // Without memory the texture stays unfilled; the name is kept, so this is not retried.
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[PAGE_WIDTH * PAGE_HEIGHT * 4]);
    if (!image)
        return;
    render_text_page(page_text, image.get());
    // Relies on create_blank_texture leaving the new texture bound; the image fills its first 320
    // x 240 texels, which PAGE_U and PAGE_V select.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, image.get());
}

void draw_text_page()
{
    build_text_page();
    set_2d_projection();
    set_textured_state();
    bind_texture(texture);
    draw_textured_quad(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, PAGE_U, PAGE_V);
}
