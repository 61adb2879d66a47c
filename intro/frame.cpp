/*
 * Composes one picture by calling the effects in a fixed order, where later layers paint over
 * earlier ones. Reordering the calls changes what covers what.
 */
#include "intro/frame.h"

#include <GL/gl.h>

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

}   // namespace

int draw_frame()
{
    // The scissor test also limits glClear, so it must be off before the clear.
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
