/*
 * Creates, binds and draws the textures of the image layers; drawing uses whichever texture is
 * bound, so bind_texture comes first.
 */
#include "intro/effects/texture.h"

#include <GL/gl.h>

namespace {

void set_nearest_filters()
{
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

}   // namespace

uint32_t create_blank_texture(int size)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    set_nearest_filters();
    return name;
}

void bind_texture(uint32_t texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    set_nearest_filters();
    // Under the default modulate mode, white leaves the texels unchanged.
    glColor4f(1, 1, 1, 1);
}

void draw_textured_quad(int x0, int y0, int x1, int y1, float u, float v)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x0, y0);
    glTexCoord2f(u, 0);
    glVertex2i(x1, y0);
    glTexCoord2f(u, v);
    glVertex2i(x1, y1);
    glTexCoord2f(0, v);
    glVertex2i(x0, y1);
    glEnd();
}
