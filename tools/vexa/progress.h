// A progress line on stderr, redrawn in place: the share done, the seconds of sound
// rendered and the speed as times real time. Only for a terminal.
#pragma once

// `fraction` 0 to 1; `finished` of `jobs` outputs complete.
void progress_draw(double fraction, double seconds, double speed, int finished, int jobs);
// Removes the line, so that a message or the shell prompt starts on a clean line.
void progress_clear();
