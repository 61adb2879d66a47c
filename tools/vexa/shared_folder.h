// Where the library's shared resources (the SNDH replay) are, for plyr_init.
#pragma once
#include <string>

// Null when VEXA_DATA is set (the library then takes that), else the first existing of
// <executable's folder>/../share/vexa (the installed layout, and the build tree's, where the
// program sits in <build>/tools) and the build tree's share/vexa; null when neither exists,
// which leaves the library's built-in folder.
const char *shared_folder();
// The running program's folder (symbolic links followed), "" when it cannot be known.
std::string executable_folder();
