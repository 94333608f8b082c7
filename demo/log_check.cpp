#include "log_check.h"

#include "event_tally.h"
#include "log_summary.h"
#include "report.h"

namespace demo {
namespace {

void CompareCount(const LogSummary& log, const char* method, int expected) {
    const int logged = log.CountOf(method);
    Verdict(logged == expected, std::string("log: ") + method + " entries", std::to_string(logged),
            std::to_string(logged) + " logged, " + std::to_string(expected) + " expected");
}

}  // namespace

void CheckLog(const DemoContext& context) {
    const auto file = TodaysLogFile(context.driveRoot);
    // A run across midnight reads the new day's file from its start.
    const LogSummary log =
        ReadLog(file, file == context.logFileAtStart ? context.logBytesAtStart : 0);
    Say("log file " + file.string());
    if (file == context.logFileAtStart && context.logBytesAtStart > 0) {
        Say("(an earlier run's entries, up to byte " + std::to_string(context.logBytesAtStart) +
            ", are left out)");
    }
    const EventTally& tally = Tally();
    if (!log.found) {
        // The log is made by its first entry; a run with nothing to log
        // leaves none.
        const bool anyExpected = tally.playStatus > 0 || tally.deviceStatus > 0 ||
                                 tally.downloadStatus > 0 || tally.closedPlayers > 0;
        Verdict(!anyExpected, "log: today's file", "nothing was logged, so there is none",
                "no file at " + file.string());
        return;
    }
    Say(std::to_string(log.entries.size()) + " entries from this run");
    for (const auto& [method, count] : log.CountsByMethod()) {
        Say("  " + std::to_string(count) + " x " + method);
    }
    Verdict(log.strayLines == 0, "log: well-formed entries",
            std::to_string(log.entries.size()) + " four-line entries",
            std::to_string(log.strayLines) + " line(s) outside any entry");
    // The system logs each of these events once, before the host's callback
    // runs; the demo's callbacks counted them.
    CompareCount(log, "OnPlayStatus", tally.playStatus.load());
    CompareCount(log, "OnDevStatus", tally.deviceStatus.load());
    CompareCount(log, "OnMP4DownloadStatus", tally.downloadStatus.load());
    // "Dispose starting..." and "Dispose finished!" for each closed session.
    CompareCount(log, "ClosePlayback", 2 * tally.closedPlayers.load());
}

}  // namespace demo
