// The C interface's fuzz target (fuzz/api_fuzz.cpp) on its seeds, as a regression corpus: the
// real tunes of fuzz/seeds/api.list that are present, containers of the test tunes, SNDH files
// whose routines never return, and cut and broken versions of them. The target aborts when a
// call breaks the contract of vexa.h.
#include "tests/api/api_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using api::Api;

std::vector<uint8_t> slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The listed files that are present.
std::vector<std::vector<uint8_t>> listed_seeds()
{
    std::vector<std::vector<uint8_t>> out;
    std::ifstream list(std::string(TALVIK_SOURCE_DIR) + "/fuzz/seeds/api.list");
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#' && api::fs::exists(std::string(TALVIK_SOURCE_DIR) + "/" + line))
            out.push_back(slurp(std::string(TALVIK_SOURCE_DIR) + "/" + line));
    return out;
}

std::vector<uint8_t> sndh(const char *init, const char *play)
{
    static const char tags[] = "SNDHTITLSeed\0##02\0TC50\0HDNS\0\0\0";
    std::string f = std::string(init, 4) + "\x4e\x75\x4e\x71" + std::string(play, 4) + std::string(tags, sizeof tags) +
                    std::string(64, '\0');
    return std::vector<uint8_t>(f.begin(), f.end());
}

std::vector<std::vector<uint8_t>> crafted_seeds()
{
    const char *rts = "\x4e\x75\x4e\x71", *stuck = "\x60\xfe\x4e\x71";
    std::vector<std::vector<uint8_t>> out = {
        api::container({api::paula(10), api::ym(0), api::ste(3)}, "three", 1),
        api::container({api::ym(1)}),
        sndh(rts, rts),
        sndh(rts, stuck),
        sndh(stuck, rts),
        {},
        {'S', 'N', 'D', 'H'},
    };
    const std::vector<uint8_t> whole = out[0];
    for (size_t cut : {size_t(16), whole.size() / 2, whole.size() - 1})
        out.emplace_back(whole.begin(), whole.begin() + ptrdiff_t(cut));
    return out;
}

TEST_F(Api, FuzzTargetKeepsTheContractOnItsSeeds)
{
    size_t inputs = 0;
    for (const auto &seeds : {crafted_seeds(), listed_seeds()})
        for (const std::vector<uint8_t> &s : seeds) {
            LLVMFuzzerTestOneInput(s.data(), s.size());
            ++inputs;
        }
    EXPECT_GE(inputs, crafted_seeds().size());
}

}   // namespace
