// Oscilloscopes in text: a voice's samples drawn with braille dots (2 x 4 per character
// cell). The window to draw comes from the scope's trigger (scope_trigger.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// `rows` lines of `cells` braille characters picturing `window` samples from `samples`,
// neighbouring points joined. The height spans +-`scale` (the voice's loudness; 0: the
// window's own peak), at least an eighth of full scale, so a quiet voice still shows its
// shape and silence stays a flat line; louder samples are cut at the edges.
std::vector<std::string> scope_braille(const int16_t *samples, size_t window, int cells, int rows, int scale = 0);
