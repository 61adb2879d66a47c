// What `vexa play` reads from standard input: a music file ("-"), or a list of names, one a
// line ("-@", as `find` writes them). Keys then come from the terminal itself.
#pragma once
#include "files/vexafile.h"

#include <string>
#include <vector>

// Replaces "-@" in `inputs` by the names read from standard input (blank lines skipped, a
// trailing CR dropped) and reads the bytes of a "-" input. Standard input can serve one of
// them once: false with `reason` otherwise.
bool input_expand(std::vector<std::string> &inputs, std::string &reason);
// Whether standard input was taken for names or a file.
bool input_stdin_taken();
// Loads the disk of a name of the list ("-": the bytes read from standard input). Safe on
// any thread.
disk_t *input_load(const std::string &name, std::string &reason);
// The name to show for an input.
std::string input_display_name(const std::string &name);
