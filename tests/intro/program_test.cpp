// Runs the real program for a few frames under its own Xvfb with Mesa's software renderer
// and checks its last frame against the processor-side images at known places.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "intro/data/logo.h"
#include "intro/data/texts.h"
#include "intro/effects/raster_bars.h"
#include "intro/effects/scroller.h"
#include "intro/effects/starfield.h"
#include "intro/effects/text_page.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char **environ;

namespace {

constexpr int W = 640, H = 480;
constexpr int FRAMES = 150;

struct rgb_t {
    int r, g, b;
};

// --- child processes --------------------------------------------------------------------

pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env,
            const posix_spawn_file_actions_t *actions)
{
    // The vectors hold bare pointers into the caller's strings, which must stay alive until
    // posix_spawn returns. Both lists end with a null pointer, as the call requires.
    std::vector<char *> argv, envp;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and takes args[0] as a path
    // without searching PATH.
    if (posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// Waits up to the time limit; -1 when the child had to be killed.
int wait_for(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG the result is 0 as long as the child is still running, so the loop polls every
    // 5 ms until it ends or the limit passes.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // The killed child still has to be collected, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Death by a signal is reported as -1 too, so callers cannot tell a crash from a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Xvfb on a display number of its own choosing, written to a pipe once it is ready.
struct xvfb_t {
    pid_t pid = -1;
    std::string display;

    // Returns false when no display came up. A server that was started but stayed silent keeps its
    // pid here, so stop() or the destructor still ends it.
    bool start()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child inherits the write end under the same number, which is why that number can be
        // passed to -displayfd; it has no use for the read end.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24", "-nolisten",
                     "tcp", "-noreset"},
                    {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end before reading, or a server that dies
        // early would never produce an end of file.
        close(fds[1]);
        char buf[32] = {};
        size_t got = 0;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so reading goes on until the newline, with up to 10
        // seconds of waiting for each piece. The last byte of the buffer stays zero to keep it a
        // terminated string.
        while (pid > 0 && got < sizeof buf - 1 && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], buf + got, sizeof buf - 1 - got);
            if (n <= 0)
                break;
            got += size_t(n);
            if (std::memchr(buf, '\n', got))
                break;
        }
        close(fds[0]);
        if (got == 0 || !std::memchr(buf, '\n', got))
            return false;
        // The text "99\n" becomes the display name ":99".
        display = std::string(":") + std::string(buf, std::strcspn(buf, "\n"));
        return true;
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            if (wait_for(pid, std::chrono::seconds(5)) == -1)
                kill(pid, SIGKILL);
        }
        // Clearing the pid makes a second call, such as the one from the destructor, do nothing,
        // and lets start() be used again.
        pid = -1;
    }

    ~xvfb_t() { stop(); }
};

std::vector<std::string> child_environment(const std::string &display, const std::string &shot, const std::string &home)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; e++) {
        const std::string v = *e;
        // Inherited copies of these three are dropped because a list with the same name twice
        // leaves it open which value the child sees.
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("ASAN_OPTIONS=", 0) != 0 && v.rfind("VEXA_HOME=", 0) != 0)
            env.push_back(v);
    }
    // Options given from outside are kept and the leak setting is appended after a colon, so "a=1"
    // becomes "a=1:detect_leaks=0".
    const char *asan = std::getenv("ASAN_OPTIONS");
    // The X and GL libraries keep blocks until exit; their leaks are not the program's.
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    env.push_back("DISPLAY=" + display);
    env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("VEXA_HOME=" + home);
    env.push_back("TALVIK_NO_DIALOGS=1");
    env.push_back("TALVIK_FRAMES=" + std::to_string(FRAMES));
    env.push_back("TALVIK_SCREENSHOT=" + shot);
    return env;
}

// A binary PPM, top row first.
std::vector<uint8_t> read_ppm(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    f >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like whitespace.
    f.get();
    if (magic != "P6" || w != W || h != H || max != 255)
        return {};
    std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(f)), {});
    return rgb.size() == size_t(W * H * 3) ? rgb : std::vector<uint8_t>{};
}

// --- the expected layers ------------------------------------------------------------------

struct expected_t {
    // The layers as the processor computes them for the last frame, replayed once in the
    // constructor and then only read.
    std::unique_ptr<scroller_t> scroller = std::make_unique<scroller_t>();
    std::vector<uint8_t> page = std::vector<uint8_t>(PAGE_WIDTH * PAGE_HEIGHT * 4);
    star_t stars[STAR_COUNT];

    expected_t()
    {
        // Frame 1 only creates the scroller's texture; every later frame scrolls once.
        scroller_reset(*scroller, nullptr);
        for (int f = 1; f < FRAMES; f++) {
            scroller_clear_image(*scroller);
            scroller_step(*scroller);
            scroller_render(*scroller);
        }
        render_text_page(page_text, page.data());
        place_stars(stars, STAR_COUNT, 0, 398);
        // The stars move in the first frame as well, so they take 150 steps where the scroller
        // takes 149.
        for (int f = 0; f < FRAMES; f++)
            for (star_t &s : stars)
                move_star(s);
    }

    const uint8_t *scroller_at(int x, int y) const
    {
        // The scroller's image is shown at double size from screen row 12 down, so rows 12 and 13
        // both show image row 0. Above it there is no pixel to point to.
        if (y < 12)
            return nullptr;
        return &scroller->image[(((y - 12) / 2) * SCROLLER_WIDTH + x / 2) * 4];
    }
    bool scroller_opaque(int x, int y) const
    {
        const uint8_t *p = scroller_at(x, y);
        return p && p[3] != 0;
    }
    // Double size as well, but from the top row and without a range check: callers keep y below
    // 384.
    const uint8_t *page_at(int x, int y) const { return &page[((y / 2) * PAGE_WIDTH + x / 2) * 4]; }
    bool near_star(int x, int y) const
    {
        // A margin around the star's position, not its exact shape: a star at (100, 50) rules out
        // columns 95 to 102 and rows 48 to 51.
        for (const star_t &s : stars)
            if (x >= s.x - 5 && x <= s.x + 2 && y >= s.y - 2 && y <= s.y + 1)
                return true;
        return false;
    }
};

int channel(float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }

// The colour of a screen row from the raster bars alone (later bars drawn over earlier).
rgb_t bars_at(int y, uint32_t frame)
{
    rgb_t c{0, 0, 0};
    for (int i = 0; i < RASTER_BARS; i++) {
        // At frame 0 the top of bar 15 is 69, so on row 73 k is 4 and the factor two thirds, which
        // gives (255, 209, 16). A line with factor 0 still overwrites an earlier bar with black.
        const int k = y - raster_bar_top(i, frame, 0);
        if (k < 0 || k >= RASTER_BAR_LINES)
            continue;
        float rgb[3];
        raster_bar_colour(i, rgb);
        const float f = raster_bar_line_factor(k);
        c = {channel(f * rgb[0]), channel(f * rgb[1]), channel(f * rgb[2])};
    }
    return c;
}

bool same(rgb_t a, rgb_t b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class Program : public testing::Test {
protected:
    // Runs the whole program anew for each test of the fixture. A skip or a failed ASSERT here
    // keeps the test body from running.
    void SetUp() override
    {
        if (!xvfb.start())
            GTEST_SKIP() << "no virtual display could be started";
        // The process id keeps test runs that go on at the same time from sharing files.
        shot = testing::TempDir() + "talvik_frame_" + std::to_string(getpid()) + ".ppm";
        // A user folder with a configuration of its own, which the run must leave alone.
        home = shot + ".home";
        mkdir(home.c_str(), 0700);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the program starts.
        std::ofstream(home + "/config.txt", std::ios::binary) << user_config;
        // A second try on a fresh server: another X server going away on the same machine
        // can leave the first display unreachable for a moment.
        int status = -1;
        for (int attempt = 0; attempt < 2 && status != 0; attempt++) {
            if (attempt > 0) {
                xvfb.stop();
                ASSERT_TRUE(xvfb.start()) << "the virtual display could not be restarted";
            }
            const pid_t pid = spawn({TALVIK_PROGRAM}, child_environment(xvfb.display, shot, home), nullptr);
            ASSERT_GT(pid, 0);
            status = wait_for(pid, std::chrono::seconds(60));
        }
        // The folder is inspected and cleared before the status is asserted, because a failed
        // ASSERT returns at once and would leave it behind.
        config_after = slurp(home + "/config.txt");
        home_entries = 0;
        if (DIR *d = opendir(home.c_str())) {
            while (const dirent *e = readdir(d))
                home_entries += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
            closedir(d);
        }
        std::remove((home + "/config.txt").c_str());
        rmdir(home.c_str());
        ASSERT_EQ(status, 0) << "the program failed or hung";
        frame = read_ppm(shot);
        std::remove(shot.c_str());
        ASSERT_FALSE(frame.empty()) << "no 640 x 480 frame was written";
    }

    rgb_t at(int x, int y) const
    {
        const uint8_t *p = &frame[(y * W + x) * 3];
        return {p[0], p[1], p[2]};
    }

    // Reports a mismatch without ending the test and counts it, so the pixel loops can give up
    // after about ten instead of printing thousands.
    void expect_near(int x, int y, rgb_t want, int tolerance, const char *what)
    {
        const rgb_t got = at(x, y);
        if (std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
            std::abs(got.b - want.b) > tolerance) {
            ADD_FAILURE() << what << " at " << x << ", " << y << ": got (" << got.r << ", " << got.g << ", " << got.b
                          << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
            failures++;
        }
    }

    static std::string slurp(const std::string &path)
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // The comment line and the uneven spacing around the equals signs mean that even a rewrite
    // with the same values would be noticed.
    static constexpr const char *user_config = "# mine\nsampling_rate=22050\namiga_blend = 0\ntotal_time = 3600\n";
    xvfb_t xvfb;
    std::string shot, home, config_after;
    int home_entries = 0;
    std::vector<uint8_t> frame;
    int failures = 0;
};

// The intro plays at its own rate and has no settings to write back.
TEST_F(Program, TheUsersConfigurationIsLeftAsItWas)
{
    EXPECT_EQ(config_after, user_config);
    EXPECT_EQ(home_entries, 1) << "a file was added to the user folder";
}

TEST_F(Program, LastFrameShowsEveryLayerInPlace)
{
    const expected_t e;
    // Row ranges are inclusive and follow on without gaps from 398 to 479, the blue rising by 17
    // from band to band.
    const struct {
        int first, last, blue;
    } bands[] = {{398, 413, 34}, {414, 433, 51}, {434, 457, 68}, {458, 465, 85}, {466, 473, 102}, {474, 479, 119}};
    for (const auto &b : bands)
        for (int y = b.first; y <= b.last && failures < 10; y++)
            for (int x = 0; x < W; x += 3)
                if (!e.scroller_opaque(x, y))
                    expect_near(x, y, {0, 0, b.blue}, 0, "blue band");

    for (int y = 388; y < 398; y++)
        for (int x = 560; x < W && failures < 10; x++) {
            // The logo is doubled with its corner at (560, 388), so screen pixel (563, 391) shows
            // logo pixel (1, 1). Pixels without green are transparent and say nothing about the
            // panel.
            const uint8_t *logo = &logo_rgb[(((y - 388) / 2) * LOGO_WIDTH + (x - 560) / 2) * 3];
            if (logo[1] != 0 && !e.scroller_opaque(x, y))
                expect_near(x, y, {logo[0], logo[1], logo[2]}, 0, "panel");
        }

    // Bars only where the row's colour is the same one row above and below, so that the
    // rasteriser's choice of row for a line on a pixel edge does not matter.
    const uint32_t counter = FRAMES - 1;
    int bar_pixels = 0;
    for (int y = 1; y < 128; y++) {
        const rgb_t want = bars_at(y, counter);
        if (!same(want, bars_at(y - 1, counter)) || !same(want, bars_at(y + 1, counter)))
            continue;
        for (int x = 0; x < W && failures < 10; x += 2)
            if (e.page_at(x, y)[3] == 0 && !e.scroller_opaque(x, y) && !e.near_star(x, y)) {
                expect_near(x, y, want, 1, "raster bar");
                // Black rows would match an empty screen too, so at least one pixel with some red
                // has to be among those checked.
                bar_pixels += want.r > 0;
            }
    }
    EXPECT_GT(bar_pixels, 0) << "no lit bar pixel was checked";

    int page_pixels = 0, scroller_pixels = 0;
    for (int y = 0; y < H && failures < 10; y++)
        for (int x = 0; x < W; x++) {
            const uint8_t *s = e.scroller_at(x, y);
            // The scroller lies over the text page, so its alpha is asked first and the page
            // counts only where the scroller is transparent.
            if (s && s[3]) {
                expect_near(x, y, {s[0], s[1], s[2]}, 0, "scroller");
                scroller_pixels++;
            } else if (y < 384 && e.page_at(x, y)[3]) {
                const uint8_t *p = e.page_at(x, y);
                expect_near(x, y, {p[0], p[1], p[2]}, 0, "text page");
                page_pixels++;
            }
        }
    EXPECT_GT(page_pixels, 0);
    EXPECT_GT(scroller_pixels, 0) << "the scroller shows nothing after " << FRAMES << " frames";
}

}   // namespace
