// vexa config: shows the settings of the configuration file and changes them. It is the one
// command that writes the file; every other command only reads it.
#include "tools/vexa/command.h"
#include "tools/vexa/library.h"
#include "tools/vexa/report.h"
#include "tools/vexa/session.h"
#include "tools/vexa/shared_folder.h"

#include "files/config.h"
#include "files/rsc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vexa;

namespace {

struct config_options_t {
    std::vector<std::string> settings;
};
config_options_t opt;

// The library keeps these two itself.
bool settable(int id) { return id != VEXA_CONFIG_VERSION && id != VEXA_CONFIG_TOTAL_TIME; }

void show(const int32_t *values)
{
    for (int i = 0; i < VEXA_CONFIG_COUNT; ++i) {
        const config_entry_t &e = VEXAconfig_table[i];
        if (settable(i))
            std::printf("%-14s = %-6d (%d to %d, default %d) %s\n", e.name, values[i], e.min, e.max, e.def, e.comment);
    }
}

// "NAME=VALUE" into a setting's index and value: false with `reason`.
bool parse_setting(const std::string &text, int &id, int32_t &value, std::string &reason)
{
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    id = VEXAconfig_get_id(name.c_str());
    VEXAerror_clear();
    if (id < 0 || !settable(id)) {
        reason = "'" + name + "' is not a setting (see 'vexa config')";
        return false;
    }
    const config_entry_t &e = VEXAconfig_table[id];
    std::string digits = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(digits.c_str(), &end, 0);
    if (digits.empty() || *end || errno || v < e.min || v > e.max) {
        reason =
            name + ": '" + digits + "' is not a number from " + std::to_string(e.min) + " to " + std::to_string(e.max);
        return false;
    }
    value = int32_t(v);
    return true;
}

// The user folder, made when it is missing (a first setting), for the file to go in.
bool make_user_folder(std::string &reason)
{
    const char *user = nullptr;
    VEXArsc_get_paths(nullptr, &user);
    if (!user) {
        reason = "no user folder (set VEXA_HOME or HOME)";
        return false;
    }
    if (mkdir(user, 0700) != 0 && errno != EEXIST) {
        reason = std::string(user) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void setup(CLI::App &app)
{
    app.add_option("settings", opt.settings, "settings to change; without any, the settings are shown")
        ->type_name("NAME=VALUE");
    app.footer("The settings are kept in config.txt in the user folder (VEXA_HOME, else ~/.vexa). Only this\n"
               "command writes that file; the others read it. A value out of range is refused.");
}

int run()
{
    VEXArsc_set_share(shared_folder());
    int32_t values[VEXA_CONFIG_COUNT];
    std::vector<std::pair<int, int32_t>> changes;
    for (const std::string &s : opt.settings) {
        int id;
        int32_t v;
        std::string reason;
        if (!parse_setting(s, id, v, reason))
            return report_usage("config", reason);
        changes.emplace_back(id, v);
    }
    std::string reason;
    if (!changes.empty() && !make_user_folder(reason))
        return report_failure("the configuration was not saved", reason);
    // Held around the read and the write, as every vexa process holds it around its read.
    int lock = lock_user_folder();
    VEXAconfig_load(values);   // the defaults when there is no file
    VEXAerror_clear();
    int status = EXIT_DONE;
    if (changes.empty()) {
        show(values);
    } else {
        for (auto [id, v] : changes)
            values[id] = v;
        if (VEXAconfig_save(values) != 0)
            status = report_failure("the configuration was not saved", library_reason());
        else
            for (auto [id, v] : changes)
                std::printf("%s = %d\n", VEXAconfig_table[id].name, v);
    }
    if (lock >= 0)
        close(lock);
    return status;
}

}   // namespace

const command_t config_command = {"config", "show or change the settings", setup, run};
