// Messages on stderr, one line each, always starting with the program's name.
#include "tools/vexa/report.h"

#include <cstdio>

int report_failure(const std::string &what, const std::string &reason)
{
    // "-", the input read from standard input, by its name for people.
    std::fprintf(stderr, "vexa: %s: %s\n", what == "-" ? "standard input" : what.c_str(), reason.c_str());
    return EXIT_FAILED;
}

int report_usage(const std::string &command, const std::string &message)
{
    if (command.empty())
        std::fprintf(stderr, "vexa: %s\nRun 'vexa --help' for more information.\n", message.c_str());
    else
        std::fprintf(stderr, "vexa %s: %s\nRun 'vexa %s --help' for more information.\n", command.c_str(),
                     message.c_str(), command.c_str());
    return EXIT_USAGE;
}
