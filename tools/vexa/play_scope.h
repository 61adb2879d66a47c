// Oscilloscopes in text: a voice's recent samples drawn with braille dots (2 x 4 per
// character cell), the trace held still by starting each picture at a rising zero crossing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first rising zero crossing in samples [0, n - window) (from below zero to zero or
// above), searched from the start; 0 when there is none.
size_t scope_trigger(const int16_t *samples, size_t n, size_t window);
// `rows` lines of `cells` braille characters picturing `window` samples from `samples`,
// neighbouring points joined. The height spans the window's peak (at least an eighth of full
// scale), so a quiet voice still shows its shape and silence stays a flat line.
std::vector<std::string> scope_draw(const int16_t *samples, size_t window, int cells, int rows);
