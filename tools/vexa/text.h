// Texts from music files, made safe for a terminal and for JSON. Old tunes carry 8-bit texts
// of their own: a text that is valid UTF-8 is taken as such, any other byte by byte as
// Latin-1, so the output is always valid UTF-8. Control characters never reach a terminal.
#pragma once
#include <cstdint>
#include <string>

// For the terminal: control characters become '?'. A null text gives "".
std::string text_for_terminal(const char *text);
// A JSON string literal, quotes included; a null text gives null.
std::string json_quote(const char *text);
// Appends code point `cp` in UTF-8.
void text_append_utf8(std::string &out, uint32_t cp);
