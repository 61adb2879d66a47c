// What the player benchmarks share: a player in a folder of its own with one disk loaded,
// and the small Paula music they play.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "player/plyr.h"

// A player in a folder of its own (no configuration of the user's is read or written)
// with one disk loaded; p is null when the disk does not load.
struct bench_player_t {
    std::filesystem::path folder;
    plyr_t *p = nullptr;

    bench_player_t(const std::vector<uint8_t> &disk, uint32_t rate);
    ~bench_player_t();
    bench_player_t(const bench_player_t &) = delete;
    bench_player_t &operator=(const bench_player_t &) = delete;
};

// A container of one Paula music (bench/asm/paula_replay.s), 180 s long.
std::vector<uint8_t> bench_paula_disk();
