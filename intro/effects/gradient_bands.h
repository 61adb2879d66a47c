// The blue floor: six flat full-width bands from the given row downward.
#pragma once

void draw_gradient_bands(int top);
