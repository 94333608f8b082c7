// The open video library's one function beyond the vendor's interface: what
// the stream of a Vidrex has done, for diagnostics, tests and benchmarks.
// Result values are those of vidrexsdk.h.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"
#include "sdk/vidrex.h"

// What the stream of a channel with a live source (or the archive video of
// a recordings folder: frames decoded and painted, the picture size) has
// done since it was opened, for diagnostics and benchmarks. Counts only
// grow.
struct VidrexStreamCounters {
    std::int64_t packets;        // video and audio packets read
    std::int64_t decodedFrames;  // video frames decoded
    std::int64_t paintedFrames;  // frames painted into the window
    std::int64_t damagedFrames;  // packets or frames the decoder found damaged
    std::int64_t audioPackets;   // audio packets handed to the audio path
    std::int64_t connections;    // successful connections (1 + reconnections)
    LONG width;                  // the stream's own size; 0 before the first picture
    LONG height;
    LONG decoderThreads;   // threads the video decoder runs on
    LONG converterBuilds;  // times the scaler was set up (a size, format or zoom change)
};

// Any thread. 0 with `counters` filled; vidrexsdk::kNoStream when the Vidrex
// has no stream of a live source or of a recordings folder open;
// vidrexsdk::kInvalidArgument for null.
VIDREX_API LONG VidrexGetStreamCounters(Vidrex* vidrex, VidrexStreamCounters* counters);
