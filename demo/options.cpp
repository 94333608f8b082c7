/*
 * Turns the command line into an Options value, or into an error text with no value. ParseOptions
 * walks the arguments in name and value pairs, handing numbers to ParseInt and the scenario list
 * to ParseScenarios. AllScenarios supplies the default selection, the names accepted and the names
 * shown by Usage, so the three agree.
 */
#include "options.h"

#include <charconv>
#include <sstream>
#include <string_view>

namespace demo {
namespace {

// Accepts only a whole decimal number within low..high: "12x" fails because parsing stops before
// the end, and an overflowing number fails through `ec`. `out` keeps its old value on failure.
bool ParseInt(std::string_view text, int low, int high, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool ParseScenarios(std::string_view list, std::set<std::string>& out, std::string& error) {
    // Drops the preselected full set, so the list replaces the default; a repeated option keeps
    // only its last list.
    out.clear();
    std::size_t begin = 0;
    // With "live,export" the comma is at 4 and begin becomes 5; the next search finds none, so the
    // name ends at 11 and begin becomes 12, past the size. The `<=` lets an empty list or a
    // trailing comma yield an empty name, which is rejected as unknown.
    while (begin <= list.size()) {
        const std::size_t comma = std::min(list.find(',', begin), list.size());
        const std::string name(list.substr(begin, comma - begin));
        bool known = false;
        for (const std::string& scenario : AllScenarios()) {
            known = known || scenario == name;
        }
        if (!known) {
            error = "unknown scenario '" + name + "'";
            return false;
        }
        out.insert(name);
        begin = comma + 1;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& AllScenarios() {
    // The camera (a real RTSP server beside the demo) runs on Linux only.
    static const std::vector<std::string> all {
        "device", "live", "snapshots", "archive", "export", "alarms",
#if !defined(_WIN32)
            "camera"
#endif
    };
    return all;
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options options;
    options.scenarios.insert(AllScenarios().begin(), AllScenarios().end());
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            // Help takes no value and does not end parsing, so a bad argument after it still gives
            // an error.
            continue;
        }
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, even when it starts with
        // dashes.
        const std::string_view value = argv[++i];
        bool ok = true;
        if (name == "--out") {
            ok = !value.empty();
            options.outDir = value;
        } else if (name == "--step-seconds") {
            ok = ParseInt(value, 1, 600, options.stepSeconds);
        } else if (name == "--scenarios") {
            if (!ParseScenarios(value, options.scenarios, error)) {
                return std::nullopt;
            }
        } else if (name == "--alarm-port") {
            ok = ParseInt(value, 0, 65535, options.alarmPort);
        } else if (name == "--alarm-wait") {
            ok = ParseInt(value, 0, 3600, options.alarmWaitSeconds);
        } else {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value '" + std::string(value) + "' for " + std::string(name);
            return std::nullopt;
        }
    }
    return options;
}

std::string Usage(const char* program) {
    std::ostringstream out;
    out << "usage: " << program << " [options]\n"
        << "  --out DIR            output folder (default out/demo)\n"
        << "  --step-seconds N     length of each playback step, 1..600 (default 2)\n"
        << "  --scenarios a,b,...  scenarios to run (default all):";
    for (const std::string& scenario : AllScenarios()) {
        out << ' ' << scenario;
    }
    out << "\n"
        << "  --alarm-port N       UDP port of the alarm listener (default 0: a free one)\n"
        << "  --alarm-wait N       seconds to wait for alarms sent from outside (default 0)\n"
        << "  --help               this text\n"
        << "Exit status: 0 when every step passed, 1 when any failed, 2 on a usage error.\n";
    return out.str();
}

}  // namespace demo
