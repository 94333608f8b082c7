// How many events of each kind that the system also writes to its log have
// reached the demo's callbacks, so the log can be checked against them.
//
// Threads: any; the counters are atomic.
#pragma once

#include <atomic>

namespace demo {

struct EventTally {
    std::atomic<int> playStatus{0};      // logged by the system as OnPlayStatus
    std::atomic<int> deviceStatus{0};    // OnDevStatus
    std::atomic<int> downloadStatus{0};  // OnMP4DownloadStatus
    std::atomic<int> closedPlayers{0};   // each closed player logs two ClosePlayback lines
};

EventTally& Tally();

}  // namespace demo
