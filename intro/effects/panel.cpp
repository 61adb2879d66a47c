/*
 * Uploads the logo into one corner of a square texture on first use, then draws only that corner,
 * stretched over the panel's rectangle.
 */
#include "intro/effects/panel.h"

#include <GL/gl.h>

#include "intro/data/logo.h"
#include "intro/effects/texture.h"
#include "intro/gl_state.h"

namespace {

constexpr int PANEL_TEXTURE_SIZE = 64;
constexpr float PANEL_U = 0.625f;      // 40 / 64
constexpr float PANEL_V = 0.078125f;   // 5 / 64
constexpr int PANEL_LEFT = 560;
constexpr int PANEL_HEIGHT = 10;

uint32_t texture;

}   // namespace

void build_panel()
{
    // A nonzero name marks the texture as built, so the upload happens once.
    if (texture)
        return;
    texture = create_blank_texture(PANEL_TEXTURE_SIZE);
    uint8_t rgba[LOGO_WIDTH * LOGO_HEIGHT * 4];
    convert_logo(logo_rgb.data(), rgba, LOGO_WIDTH * LOGO_HEIGHT);
    // Writes to whichever texture is bound, so create_blank_texture must leave its new one bound.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, LOGO_WIDTH, LOGO_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void draw_panel(int y)
{
    build_panel();
    set_2d_projection();
    set_textured_state();
    bind_texture(texture);
    draw_textured_quad(PANEL_LEFT, y, SCREEN_WIDTH, y + PANEL_HEIGHT, PANEL_U, PANEL_V);
}
