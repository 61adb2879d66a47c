// `vexa play` on a collection the size of the SNDH archive: 6,400 music files (the fixtures,
// hard-linked over and over into 400 composer folders, so each is a file of its own). "open" is the walk, the playlist
// and the tags of a first screen's rows (what stands between the command and its first screen); "all_tags" the
// background reading of every file's tags; "search" a query over the tags in memory once they are read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tools/vexa/library.h"
#include "tools/vexa/play_list.h"
#include "tools/vexa/play_tags.h"
#include "tools/vexa/play_walk.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t FOLDERS = 400;
constexpr size_t SCREEN_ROWS = 40;

// The generated folder (made once, removed at exit); "" when the fixtures are absent.
const std::string &collection()
{
    static std::string dir;
    static bool made = false;
    if (made)
        return dir;
    made = true;
    std::vector<fs::path> sources;
    for (const char *sub : {"sndh", "sndh-archive"}) {
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(support_fixture(sub), ec))
            if (e.path().extension() == ".sndh")
                sources.push_back(e.path());
    }
    if (sources.empty())
        return dir;
    char tmpl[] = "/tmp/vexa_collection_XXXXXX";
    if (!mkdtemp(tmpl))
        return dir;
    for (size_t f = 0; f < FOLDERS; ++f) {
        const fs::path folder = fs::path(tmpl) / ("Composer_" + std::to_string(f));
        fs::create_directory(folder);
        for (const fs::path &src : sources) {
            std::error_code ec;
            fs::create_hard_link(src, folder / src.filename(), ec);
            if (ec)   // another file system: a link by name, not 800 MB of copies
                fs::create_symlink(fs::absolute(src), folder / src.filename(), ec);
        }
    }
    dir = tmpl;
    std::atexit([] { fs::remove_all(dir); });
    return dir;
}

walk_result_t walk_collection(benchmark::State &state)
{
    library_setup(false);
    if (collection().empty())
        state.SkipWithError("no fixtures");
    return collection().empty() ? walk_result_t{} : walk_inputs({collection()});
}

void BM_play_open(benchmark::State &state)
{
    walk_collection(state);
    size_t files = 0;
    for (auto _ : state) {
        walk_result_t w = walk_inputs({collection()});
        playlist_t list = list_make(w.files.size(), repeat_t::none);
        tag_cache_t tags;
        tags_want(tags, 0, SCREEN_ROWS);
        tags_start(tags, w.files, w.shown, true);
        while (tags_read_count(tags) < SCREEN_ROWS)
            std::this_thread::yield();
        tags_stop(tags);
        files = list.order.size();
    }
    state.counters["files"] = double(files);
}
BENCHMARK(BM_play_open)->Unit(benchmark::kMillisecond);

void BM_play_all_tags(benchmark::State &state)
{
    walk_result_t w = walk_collection(state);
    for (auto _ : state) {
        tag_cache_t tags;
        tags_start(tags, w.files, w.shown, false);
        benchmark::DoNotOptimize(tags_read_count(tags));
    }
    state.counters["files"] = double(w.files.size());
}
BENCHMARK(BM_play_all_tags)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_play_search(benchmark::State &state, const char *query)
{
    walk_result_t w = walk_collection(state);
    static tag_cache_t tags;
    static bool read = false;
    if (!read && !w.files.empty()) {
        tags_start(tags, w.files, w.shown, false);
        read = true;
    }
    size_t found = 0;
    for (auto _ : state)
        found = tags_search(tags, query).size();
    state.counters["found"] = double(found);
}
BENCHMARK_CAPTURE(BM_play_search, one_letter, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_play_search, composer, "tao")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_play_search, two_words_accents, "FRÖST fairies")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_play_search, nothing, "zzzz")->Unit(benchmark::kMillisecond);

}   // namespace
