// A whole emulated machine: a 68000, its chips and the player's own state, so that several
// players can run at once, each on a machine of its own. A thread works on the machine it
// has bound (plyr_machine_bind); every plyr_ call, plyr_init included, acts on that machine,
// and a thread that binds none uses the process's default machine. A machine holds at most
// one player instance and is used by one thread at a time; distinct machines may run in
// parallel on different threads.
#pragma once

struct plyr_machine_t;

// A new machine, powered off (plyr_init starts it); null when out of memory.
plyr_machine_t *plyr_machine_new(void);
// Shuts down the machine's instance if it still has one, and releases the machine. A thread
// that has it bound falls back to the default machine. Null is ignored.
void plyr_machine_free(plyr_machine_t *machine);
// Makes `machine` this thread's machine (its emulator, its chips and its player state), or
// the default machine when null; returns the one it replaces (null: the default).
plyr_machine_t *plyr_machine_bind(plyr_machine_t *machine);
