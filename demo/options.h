// The demo's command line.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace demo {

// The scenarios, in the order a full tour runs them.
const std::vector<std::string>& AllScenarios();

struct Options {
    std::string outDir = "out/demo";
    // Length of each playback step (live view, trick play), in seconds.
    int stepSeconds = 2;
    std::set<std::string> scenarios;  // filled with AllScenarios() by default
    // 0: a free port chosen at run time.
    int alarmPort = 0;
    // How long the alarm step waits for alarms sent from outside.
    int alarmWaitSeconds = 0;
    bool help = false;

    bool Runs(const std::string& scenario) const { return scenarios.contains(scenario); }
};

// Parses argv; on a mistake returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

std::string Usage(const char* program);

}  // namespace demo
