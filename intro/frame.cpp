#include "intro/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "intro/effects/gradient_bands.h"
#include "intro/effects/panel.h"
#include "intro/effects/raster_bars.h"
#include "intro/effects/scroller.h"
#include "intro/effects/starfield.h"
#include "intro/effects/text_page.h"

namespace {

constexpr int STAR_BOTTOM = 398;
constexpr int FLOOR_TOP = 398;
constexpr int PANEL_TOP = 388;
constexpr int SCROLLER_TOP = 12;

}  // namespace

void set_2d_projection() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0.1, 2.0);
}

void set_untextured_state() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
}

void set_textured_state() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
}

int draw_frame() {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_untextured_state();
    set_2d_projection();

    draw_raster_bars(0);
    draw_starfield(0, STAR_BOTTOM);
    draw_gradient_bands(FLOOR_TOP);
    draw_text_page();
    draw_panel(PANEL_TOP);
    draw_scroller(SCROLLER_TOP);
    return 1;
}
