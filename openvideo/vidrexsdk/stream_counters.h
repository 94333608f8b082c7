// The open video library's one function beyond the vendor's interface: what
// the stream of a Vidrex has done, for diagnostics, tests and benchmarks.
// Result values are those of vidrexsdk.h.
#pragma once

#include "platform/win32/win32.h"
#include "sdk/vidrex.h"
#include "vidrexsdk.h"

// Any thread. 0 with `counters` filled; vidrexsdk::kNoStream when the Vidrex
// has no stream of a live source or of a recordings folder open;
// vidrexsdk::kInvalidArgument for null.
VIDREX_API LONG VidrexGetStreamCounters(Vidrex* vidrex, VidrexStreamCounters* counters);
