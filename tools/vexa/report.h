// Exit statuses and the one-line messages on stderr.
#pragma once
#include <string>

constexpr int EXIT_DONE = 0;     // the work was done
constexpr int EXIT_FAILED = 1;   // the work failed; the reason is on stderr
constexpr int EXIT_USAGE = 2;    // the command line is wrong

// "vexa: WHAT: REASON"; returns EXIT_FAILED.
int report_failure(const std::string &what, const std::string &reason);
// "vexa: MESSAGE" and a pointer to --help; returns EXIT_USAGE.
int report_usage(const std::string &command, const std::string &message);
