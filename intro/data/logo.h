// The 40 x 5 signature logo of the panel, RGB, in the four colours of the text page.
#pragma once
#include <array>
#include <cstdint>

constexpr int LOGO_WIDTH = 40;
constexpr int LOGO_HEIGHT = 5;

extern const std::array<uint8_t, LOGO_WIDTH * LOGO_HEIGHT * 3> logo_rgb;
