// The collection player's units on their own: the folder walk, the search's folding and
// matching, the playlist's moves, and the screen's fit to any terminal size.
#include "tests/support/files.h"
#include "tools/vexa/library.h"
#include "tools/vexa/play_list.h"
#include "tools/vexa/play_scope.h"
#include "tools/vexa/play_screen.h"
#include "tools/vexa/play_search.h"
#include "tools/vexa/play_tags.h"
#include "tools/vexa/play_walk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PlayWalk : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/vexa_walk_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    void file(const std::string &name)
    {
        const std::string path = dir + "/" + name;
        for (size_t i = dir.size() + 1; i < path.size(); ++i)
            if (path[i] == '/')
                mkdir(path.substr(0, i).c_str(), 0700);
        std::ofstream(path) << "x";
    }
};

// Sub-folders before files, each level without regard to case; unknown and hidden files
// left out; names below the folder given.
TEST_F(PlayWalk, OrderRecursionAndUnknownFiles)
{
    for (const char *f : {"b.sndh", "A.SNDH", "notes.txt", "cover.jpg", "zed/z1.sndh", "Mad/m2.ym", "Mad/m1.vexa",
                          "Mad/Deep/d.snd", ".cache/hidden.sndh", "empty/readme.txt"})
        file(f);
    walk_result_t w = walk_inputs({dir});
    const std::vector<std::string> expected = {"Mad/Deep/d.snd", "Mad/m1.vexa", "Mad/m2.ym",
                                               "zed/z1.sndh",    "A.SNDH",      "b.sndh"};
    EXPECT_EQ(w.shown, expected);
    ASSERT_EQ(w.files.size(), expected.size());
    EXPECT_EQ(w.files[0], dir + "/Mad/Deep/d.snd");
    EXPECT_TRUE(w.problems.empty());
}

// Files named on the command line are taken as they are (the loader judges them), mixed
// with folders in the order given; a folder without music says so; a folder twice is
// walked once.
TEST_F(PlayWalk, FilesFoldersAndEmptyFolders)
{
    file("music/one.sndh");
    file("docs/readme.txt");
    walk_result_t w = walk_inputs({dir + "/docs/readme.txt", dir + "/music", dir + "/docs", dir + "/music", "missing"});
    const std::vector<std::string> expected = {dir + "/docs/readme.txt", dir + "/music/one.sndh", "missing"};
    EXPECT_EQ(w.files, expected);
    ASSERT_EQ(w.problems.size(), 1u);
    EXPECT_EQ(w.problems[0].rfind(dir + "/docs: no music files in this folder", 0), 0u) << w.problems[0];
}

// A link back up the tree is not followed for ever.
TEST_F(PlayWalk, LinkLoop)
{
    file("a/x.sndh");
    ASSERT_EQ(symlink(dir.c_str(), (dir + "/a/up").c_str()), 0);
    walk_result_t w = walk_inputs({dir});
    EXPECT_EQ(w.shown, std::vector<std::string>{"a/x.sndh"});
}

TEST(PlaySearch, Folding)
{
    EXPECT_EQ(search_fold("Lötzsch ÆRØ Straße Œuvre ÇA"), "lotzsch aero strasse oeuvre ca");
    EXPECT_EQ(search_fold("e\xCC\x81t\xC3\xA9"), "ete") << "a combining accent and a precomposed one";
    EXPECT_EQ(search_fold("Łódź Čapek"), "lodz capek");
    EXPECT_EQ(search_fold("\xE2\x99\xAA tune"), "\xE2\x99\xAA tune") << "other characters stay";
}

// A table of queries over a small collection: case and accents ignored, every word needed
// but in any field, and no word matches across two fields.
TEST(PlaySearch, NarrowingTable)
{
    struct entry_t {
        const char *file, *title, *composer, *ripper;
    };
    const entry_t entries[] = {
        {"Jochen_Hippel/Wings.sndh", "Wings of Death", "Jochen Hippel", "Grazey"},
        {"Mad_Max/Lethal.sndh", "Lethal Xcess", "Jochen Hippel", ""},
        {"Tao/Body.sndh", "Body Language", "Tao", "Zerkman"},
        {"misc/Ueber.sndh", "Über Alles", "Jörg Müller", ""},
        {"misc/death.sndh", "Death Row", "Lap", ""},
    };
    std::vector<std::string> keys;
    for (const entry_t &e : entries)
        keys.push_back(search_key({e.file, e.title, e.composer, e.ripper}));
    struct query_t {
        const char *query;
        std::vector<size_t> found;
    };
    const query_t queries[] = {
        {"", {0, 1, 2, 3, 4}}, {"   ", {0, 1, 2, 3, 4}}, {"hippel", {0, 1}},   // the composer
        {"HIPPEL wings", {0}},                                                 // two words, two fields
        {"death", {0, 4}},                                                     // a title word
        {"joerg", {}},                                                         // no transliteration beyond the accents
        {"jorg muller", {3}},                                                  // accents ignored
        {"ÜBER", {3}},                                                         // ...also in the query
        {"zerk", {2}},                                                         // the ripper
        {"mad_max", {1}},                                                      // the file's folder
        {"hippeldeath", {}},                                                   // nothing across fields
        {"lap death", {4}},    {"wings lap", {}},
    };
    for (const query_t &q : queries) {
        std::vector<size_t> found;
        const std::vector<std::string> words = search_words(q.query);
        for (size_t i = 0; i < keys.size(); ++i)
            if (search_match(keys[i], words))
                found.push_back(i);
        EXPECT_EQ(found, q.found) << "query \"" << q.query << "\"";
    }
}

// The moves through a playlist of three files, the middle one of three tracks.
TEST(PlayList, Moves)
{
    struct move_t {
        repeat_t repeat;
        bool automatic;
        list_cursor_t at;
        int tracks;
        bool found;
        list_cursor_t next;
    };
    const move_t moves[] = {
        {repeat_t::none, true, {0, 1}, 1, true, {1, 1}},
        {repeat_t::none, true, {1, 1}, 3, true, {1, 2}},   // the file's next track
        {repeat_t::none, true, {1, 3}, 3, true, {2, 1}},
        {repeat_t::none, true, {2, 1}, 1, false, {}},      // the end
        {repeat_t::all, true, {2, 1}, 1, true, {0, 1}},    // all again
        {repeat_t::one, true, {1, 2}, 3, true, {1, 2}},    // the same track again
        {repeat_t::one, false, {1, 2}, 3, true, {1, 3}},   // but a key goes on
    };
    for (const move_t &m : moves) {
        playlist_t l = list_make(3, m.repeat);
        list_cursor_t next;
        EXPECT_EQ(list_next(l, m.at, m.tracks, m.automatic, next), m.found) << m.at.file << "/" << m.at.track;
        if (m.found) {
            EXPECT_TRUE(next == m.next) << m.at.file << "/" << m.at.track << " gave " << next.file << "/" << next.track;
        }
    }
    playlist_t l = list_make(3, repeat_t::none);
    list_cursor_t prev;
    EXPECT_TRUE(list_prev(l, {1, 2}, prev) && prev == (list_cursor_t{1, 1}));
    EXPECT_TRUE(list_prev(l, {1, 1}, prev) && prev == (list_cursor_t{0, -1})) << "the previous file's last track";
    EXPECT_FALSE(list_prev(l, {0, 1}, prev));
    l.repeat = repeat_t::all;
    EXPECT_TRUE(list_prev(l, {0, 1}, prev) && prev == (list_cursor_t{2, -1}));
}

// Bad files are passed over in both directions; with every file bad nothing is found, with
// repeat all too.
TEST(PlayList, BadFilesAndShuffle)
{
    playlist_t l = list_make(4, repeat_t::all);
    l.bad[1] = l.bad[2] = true;
    list_cursor_t c;
    EXPECT_TRUE(list_next(l, {0, 1}, 1, true, c) && c.file == 3);
    EXPECT_TRUE(list_prev(l, {3, 1}, c) && c.file == 0);
    l.bad[0] = l.bad[3] = true;
    EXPECT_FALSE(list_next(l, {0, 1}, 1, true, c));
    EXPECT_FALSE(list_any_good(l));

    playlist_t s = list_make(50, repeat_t::none);
    list_shuffle(s, true, 17, 1234);
    EXPECT_EQ(s.order[0], 17u) << "the file playing stays first";
    std::vector<size_t> sorted = s.order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list_make(50, repeat_t::none).order) << "every file once";
    EXPECT_NE(s.order, list_make(50, repeat_t::none).order);
    list_shuffle(s, false, 17, 0);
    EXPECT_EQ(s.order, list_make(50, repeat_t::none).order);
}

// The tag cache on real files and a bad one: texts read, a bad file marked with its reason,
// and the search over what is in memory.
TEST(PlayTags, ReadAndSearch)
{
    const std::string lap = support_fixture("sndh/Lap_27.sndh"), bla = support_fixture("sndh/Bla.sndh");
    if (access(lap.c_str(), R_OK) != 0)
        GTEST_SKIP() << "no fixtures";
    library_setup(false);
    tag_cache_t c;
    tags_start(c, {lap, "/nonexistent.sndh", bla}, {"Lap_27.sndh", "nonexistent.sndh", "Bla.sndh"}, false);
    EXPECT_EQ(tags_read_count(c), 3u);
    const file_tags_t t = tags_get(c, 0);
    EXPECT_EQ(t.state, tag_state_t::read);
    EXPECT_EQ(t.title, "Tune 27");
    EXPECT_EQ(t.composer, "LAP");
    EXPECT_EQ(t.tracks, 1);
    EXPECT_EQ(tags_get(c, 1).state, tag_state_t::bad);
    EXPECT_FALSE(tags_get(c, 1).reason.empty());
    EXPECT_EQ(tags_search(c, "tune lap"), std::vector<size_t>{0});
    EXPECT_EQ(tags_search(c, "505"), std::vector<size_t>{2}) << "Bla's composer";
    EXPECT_EQ(tags_search(c, "sndh").size(), 3u) << "file names are keys from the start";
    tags_stop(c);
}

TEST(PlayScreen, FitCountsColumnsNotBytes)
{
    EXPECT_EQ(screen_width("Über"), 4);
    EXPECT_EQ(screen_width("\033[7mab\033[0m"), 2);
    EXPECT_EQ(screen_width("\xE6\x97\xA5\xE6\x9C\xAC"), 4) << "wide characters";
    EXPECT_EQ(screen_fit("abcdefghijkl", 10), "abcdefg...");
    EXPECT_EQ(screen_fit("\033[7mabcdefghijkl", 10), "\033[7mabcdefg...\033[0m");
    EXPECT_EQ(screen_pad("Ü", 3), "Ü  ");
    EXPECT_EQ(screen_width(screen_fit("\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5", 9)), 9);
}

// Every line of the screen fits, at every size from tiny to wide, and there are exactly as
// many lines as rows; the chosen entry stays in view.
TEST(PlayScreen, FitsEverySize)
{
    std::vector<int16_t> wave(882);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = int16_t(i % 100 < 50 ? 8000 : -8000);
    screen_view_t v;
    v.heading = "vexa play   6400 files   repeat none   shuffle off";
    v.now = "> A rather long title of a tune with Ümlauts  -  Some Composer";
    v.detail = "   folder/file.sndh   track 1/12   0:42 / 3:00 (loop found)   vol 100%";
    for (const char *n : {"A", "B", "C", "DMA"})
        v.voices.push_back({n, 9, true, wave});
    v.count = 6400;
    v.row = [](size_t i) {
        return screen_row_t{"Composer_" + std::to_string(i) + "/Tune_name_" + std::to_string(i) + ".sndh",
                            "Title Ümlaut " + std::to_string(i), "Composer", "3:00", i % 7 == 0};
    };
    v.keys = {"  space   pause", "  n       next track"};
    v.message = "a message that is rather long and would wrap on a narrow terminal if it were not cut";
    v.bottom = "? keys   / search";
    for (int columns : {1, 8, 20, 40, 80, 132, 200})
        for (int rows : {1, 2, 3, 5, 10, 24, 50})
            for (bool keys : {false, true}) {
                v.columns = columns, v.rows = rows, v.keys_shown = keys;
                v.selected = 5000;
                size_t list_rows = 0;
                const std::vector<std::string> lines = screen_lines(v, list_rows);
                EXPECT_EQ(int(lines.size()), rows) << columns << "x" << rows;
                for (const std::string &line : lines)
                    EXPECT_LE(screen_width(line), columns) << columns << "x" << rows << ": " << line;
                if (list_rows) {
                    EXPECT_TRUE(v.top <= 5000 && 5000 < v.top + list_rows) << columns << "x" << rows;
                }
            }
}

// A square wave: high first, so the first cell has its top dots; silence is a flat line;
// every row is as wide as asked.
TEST(PlayScope, Braille)
{
    std::vector<int16_t> s(100);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(i % 100 < 50 ? 10000 : -10000);
    const std::vector<std::string> rows = scope_braille(s.data(), 100, 10, 2);
    ASSERT_EQ(rows.size(), 2u);
    for (const std::string &r : rows)
        EXPECT_EQ(screen_width(r), 10);
    EXPECT_EQ(rows[0].substr(0, 3), "\xE2\xA0\x89") << "high first: the top dots of the first cell";
    std::vector<int16_t> quiet(100, 0);
    EXPECT_EQ(scope_braille(quiet.data(), 100, 4, 1)[0], "\xE2\xA0\x92\xE2\xA0\x92\xE2\xA0\x92\xE2\xA0\x92")
        << "silence: a flat line in the middle";
}

}   // namespace
