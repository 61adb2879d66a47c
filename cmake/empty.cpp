// Keeps a subsystem library valid while its folder holds no unit yet.
