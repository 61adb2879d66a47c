// The intro's texts: the scroll message and the title page.
#pragma once

constexpr int PAGE_TEXT_COLUMNS = 20;
constexpr int PAGE_TEXT_LINES = 12;

// Looped endlessly; the byte 0xFF holds the scroll still for a while.
extern const char scroll_message[];

// Twelve lines of exactly twenty characters, no line breaks, ended by a zero byte.
extern const char page_text[PAGE_TEXT_COLUMNS * PAGE_TEXT_LINES + 1];
