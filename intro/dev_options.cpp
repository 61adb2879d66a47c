/*
 * Gathers three environment variables into one settings struct; unset or empty ones leave their
 * setting off.
 */
#include "intro/dev_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

long parse_frame_limit(const char *text)
{
    if (!text || !*text)
        return 0;
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // errno catches numbers too large for long, *end trailing characters: "12" gives 12, "12x" is
    // refused.
    if (errno != 0 || *end != '\0' || n <= 0) {
        std::fprintf(stderr, "talvik: ignoring TALVIK_FRAMES=\"%s\": not a positive number\n", text);
        return 0;
    }
    return n;
}

}   // namespace

dev_options_t read_dev_options()
{
    dev_options_t o{};
    o.frame_limit = parse_frame_limit(std::getenv("TALVIK_FRAMES"));
    const char *shot = std::getenv("TALVIK_SCREENSHOT");
    // Points into the environment, not at a copy.
    o.screenshot = shot && *shot ? shot : nullptr;
    const char *quiet = std::getenv("TALVIK_NO_DIALOGS");
    // Only the first character counts: "01" reads as off too.
    o.no_dialogs = quiet && *quiet && *quiet != '0';
    return o;
}
