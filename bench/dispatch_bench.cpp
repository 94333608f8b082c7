// What an SDK error costs on its way to a C++ host: the sink's OnError
// through the player's callback (the description widened for the host's
// callable) against the host calling the same function itself, from one
// thread and from eight at once (the vendor's threads). Compare the two side
// by side.
#include <benchmark/benchmark.h>

#include <memory>

#include "playback/playback_cb.h"
#include "player/delegate_callbacks.h"

namespace {

using TarvelMediaControl::CallbacksOf;
using TarvelMediaControl::SessionDelegates;

// The host's error function: reads its arguments, as a host would.
void HostOnError(std::int32_t status, const wchar_t* description) {
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(description != nullptr ? description[0] : L'\0');
}

// One player's sink with the callbacks a player gives its session, shared
// by every thread of a run.
struct Sink {
    std::shared_ptr<SessionDelegates> delegates =
        std::make_shared<SessionDelegates>(SessionDelegates{{}, {}, {}, &HostOnError});
    TarvelMediaControl::SessionCallbacks callbacks = CallbacksOf(delegates);
    CPlaybackCB sink{callbacks.playStatus, callbacks.deviceStatus, callbacks.errorStatus};
};

Sink& SharedSink() {
    static Sink* const sink = new Sink();  // kept to the end: the benchmark's threads share it
    return *sink;
}

void BM_OnErrorDirectCall(benchmark::State& state) {
    // Through a pointer, as the library would call a host's function: not
    // inlined into the loop.
    void (*volatile host)(std::int32_t, const wchar_t*) = &HostOnError;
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
