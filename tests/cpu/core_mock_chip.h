// A recording I/O plug-in for the emulator tests. mock_chip<ID> gives distinct
// functions per ID, so two mocks can compete for one page. It logs every bus access,
// answers reads with `answer`, and acts as a scripted interrupt source: next_int
// returns the entries of `distances` in turn (then "none"), interrupt() returns
// `request` unless `silent` is set.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/korva.h"

struct mock_access {
    std::string op;   // "rb", "rw", "rl", "wb", "ww", "wl"
    uint32_t addr;
    uint32_t value;
    uint32_t cycle;
    bool operator==(const mock_access &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const mock_access &a)
{
    return os << a.op << " " << std::hex << a.addr << " " << a.value << " @" << std::dec << a.cycle;
}

template <int ID> struct mock_chip {
    static inline std::vector<mock_access> log;
    static inline uint32_t answer = 0;
    static inline std::vector<int32_t> distances;
    static inline size_t next_distance = 0;
    static inline std::vector<uint32_t> next_int_at;    // positions next_int was asked from
    static inline std::vector<uint32_t> interrupt_at;   // positions interrupt was asked at
    static inline std::vector<uint32_t> adjusted;       // adjust_cycle arguments
    static inline int resets = 0;
    static inline bool silent = false;
    static inline int_request_t request{0x100, 4};

    static uint32_t rb(uint32_t a, uint32_t c) { return read("rb", a, c); }
    static uint32_t rw(uint32_t a, uint32_t c) { return read("rw", a, c); }
    static uint32_t rl(uint32_t a, uint32_t c) { return read("rl", a, c); }
    static void wb(uint32_t a, uint32_t v, uint32_t c) { log.push_back({"wb", a, v, c}); }
    static void ww(uint32_t a, uint32_t v, uint32_t c) { log.push_back({"ww", a, v, c}); }
    static void wl(uint32_t a, uint32_t v, uint32_t c) { log.push_back({"wl", a, v, c}); }
    static int_request_t *irq(uint32_t pos)
    {
        interrupt_at.push_back(pos);
        return silent ? nullptr : &request;
    }
    static int32_t next(uint32_t pos)
    {
        next_int_at.push_back(pos);
        return next_distance < distances.size() ? distances[next_distance++] : (int32_t)KORVA_NO_INT;
    }
    static void adjust(uint32_t cycles) { adjusted.push_back(cycles); }
    static void reset() { ++resets; }

    static uint32_t read(const char *op, uint32_t a, uint32_t c)
    {
        log.push_back({op, a, 0, c});
        return answer;
    }

    // A fresh record on the page of addr_lo, all state cleared.
    static io_plugin_t &plugin(uint32_t addr_lo)
    {
        static io_plugin_t io;
        io = io_plugin_t{{}, addr_lo, addr_lo | 0xFF, rb, rw, rl, wb, ww, wl, irq, next, adjust, reset};
        std::strcpy(io.name, "mock");
        log.clear();
        answer = 0;
        distances.clear();
        next_distance = 0;
        next_int_at.clear();
        interrupt_at.clear();
        adjusted.clear();
        resets = 0;
        silent = false;
        request = {0x100, 4};
        return io;
    }
};
