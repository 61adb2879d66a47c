// Settings for tests and developers, read from the environment; a user needs none of them.
//   TALVIK_FRAMES=N          end the run after N drawn frames
//   TALVIK_SCREENSHOT=FILE   write the last drawn frame to FILE (.png, otherwise PPM)
//   TALVIK_NO_DIALOGS=1      report set-up failures on stderr only, never in a message box
#pragma once

struct dev_options_t {
    long frame_limit;         // 0: no limit
    const char *screenshot;   // null: none
    bool no_dialogs;
};

// Reads the variables; a malformed frame count is reported on stderr and ignored.
dev_options_t read_dev_options();
