// What an SDK error costs on its way to the host: the sink's OnError through
// the player's native entry point (slot lookup, text conversion, delegate)
// against the host calling the same function itself, from one thread and
// from eight at once (the vendor's threads). Compare the two side by side.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/wpf/wpf.h"
#include "playback/playback_cb.h"

namespace {

using ErrorDelegate = wpf::Delegate<void(LONG status, const wchar_t* fileName)>;

// The host's error function: reads its arguments, as a host would.
void HostOnError(LONG status, const wchar_t* description) {
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(description != nullptr ? description[0] : L'\0');
}

// One player's sink and entry point, shared by every thread of a run.
struct Sink {
    ErrorDelegate delegate = &HostOnError;
    ErrorStatusCallback entry =
        wpf::Marshal::GetFunctionPointerForDelegate<ErrorStatusCallback>(delegate);
    CPlaybackCB sink{static_cast<PlayStatusCallback>(nullptr), nullptr, entry};
};

Sink& SharedSink() {
    static Sink* const sink = new Sink();  // kept to the end: the benchmark's threads share it
    return *sink;
}

void BM_OnErrorDirectCall(benchmark::State& state) {
    // Through a pointer, as the library would call a host's function: not
    // inlined into the loop.
    void (*volatile host)(LONG, const wchar_t*) = &HostOnError;
    const wchar_t* description = L"stream lost";
    for (auto _ : state) {
        benchmark::DoNotOptimize(description);
        host(17, description);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnErrorDirectCall)->Threads(1)->Threads(8)->UseRealTime();

void BM_OnErrorThroughSink(benchmark::State& state) {
    CPlaybackCB& sink = SharedSink().sink;
    const char* description = "stream lost";
    for (auto _ : state) {
        benchmark::DoNotOptimize(description);
        sink.OnError(17, description);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnErrorThroughSink)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
