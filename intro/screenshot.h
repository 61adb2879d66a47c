// Writes a frame read back from OpenGL to a picture file, for tests and developers.
#pragma once
#include <cstdint>

// rgba: width x height pixels, 4 bytes each, bottom row first (as glReadPixels gives them).
// The file is a PNG when the path ends in ".png", otherwise a binary PPM. 0 or -1.
int write_screenshot(const char *path, const uint8_t *rgba, int width, int height);
