// Resource locator: finds the library's resources (replays, configuration, samples,
// libraries) by type and name in the user folder, then in the shared folder, and opens
// them as file streams. The two folder paths are process-wide settings: set (or cleared)
// before threads use the library, or while no thread does.
#pragma once
#include "files/istream.h"

constexpr int VEXA_RSC_REPLAY = 0;   // "/Replay/", name lower-cased, ".bin"
constexpr int VEXA_RSC_CONFIG = 1;   // "/", ".txt"
constexpr int VEXA_RSC_SAMPLE = 2;   // "/Sample/"
constexpr int VEXA_RSC_DLL = 3;      // "/Dll/"

// Store a copy of the path (null clears); the previous path is released. Returns the
// stored copy, or null when cleared or out of memory.
const char *VEXArsc_set_share(const char *path);
const char *VEXArsc_set_user(const char *path);

// Gives each unset path its default, then stores each path whose pointer is given.
void VEXArsc_get_paths(const char **share, const char **user);

// The path share_path opens for a resource in `folder`, in a block from VEXAalloc (to be
// VEXAfree'd); null with a message for an invalid type or name, or without memory.
char *VEXArsc_build_path(const char *folder, int type, const char *name);

// The library's inside, used by its other rooms.
namespace vexa {

// Defaults from the environment: VEXA_DATA or the installed data folder (VEXA_BUILTIN_SHARE);
// VEXA_HOME, else HOME followed by "/.vexa" (unchanged when neither is set). An empty
// variable counts as unset.
void set_default_share(void);
void set_default_user(void);
// Opens a resource in mode 1 (read: user folder, then shared folder) or 2 (write: user
// folder only). Returns an open stream, to be ended with istream_destroy, or null with a
// message on the error stack. Names that could leave their folder are refused.
istream_t *share_path(int type, const char *name, int mode);
istream_t *default_open(int type, const char *name, int mode);

}   // namespace vexa
