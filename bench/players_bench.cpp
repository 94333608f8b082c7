// Many players in one process against the recording fake of the video
// library: 300 live players polled for 10 s with a trivial and with a 20 ms
// frame-time callback (threads, memory, CPU time, the beat of the frame-time
// callbacks), 300 built at once (time to the first play status) and
// disposed, and 10,000 alive at once (memory per player; no cap stops them).
// Each run is one iteration; the figures are its counters.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <mediacontrol/tarvel_media_player.h>
#include "fakes/fake_sdk.h"
#include "fakes/recorder.h"
#include "platform/win32/win32.h"
#include "support/drive_c.h"
#include "support/process_threads.h"

namespace {

using Clock = std::chrono::steady_clock;
using TarvelMediaControl::TarvelMediaPlayer;
using namespace std::chrono_literals;

constexpr int kPlayers = 300;

double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double CpuSeconds() {
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which the given share of the sorted values lie.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[index];
}

// When one player's callbacks arrived.
struct Arrivals {
    std::mutex mutex;
    std::vector<Clock::time_point> frames;
    std::atomic<Clock::rep> firstPlayStatus{0};
};

// A host window with players in it, on this thread as their user-interface
// thread.
class Fleet {
  public:
    Fleet() {
        fakes::Recorder::Get().Reset();
        fakes::Recorder::Get().SetResult("GetPlayState", 2);
        fakes::Recorder::Get().SetFrameTime("2024-03-07 13:05:09", 60);
        WNDCLASSW parentClass = {};
        parentClass.lpfnWndProc = &DefWindowProcW;
        parentClass.hInstance = GetModuleHandleW(nullptr);
        parentClass.lpszClassName = L"BenchHost";
        RegisterClassW(&parentClass);  // once per process is enough
        parent_ = CreateWindowExW(0, L"BenchHost", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  1920, 1080, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~Fleet() {
        Dispose();
        DestroyWindow(parent_);
        for (std::thread& thread : vendorThreads_) {
            thread.join();
        }
    }
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;

    // Builds a player whose frame-time callback takes frameWork; whether its
    // window was built.
    bool Add(Clock::duration frameWork) {
        auto arrivals = std::make_shared<Arrivals>();
        auto player = std::make_unique<TarvelMediaPlayer>(2, L"192.168.1.20", 554, L"admin",
                                                          L"s3cret!", 1, nullptr, true, false);
        player->SetDelegate(
            [arrivals](std::int32_t, std::int32_t) {
                Clock::rep none = 0;
                arrivals->firstPlayStatus.compare_exchange_strong(
                    none, Clock::now().time_since_epoch().count());
            },
            [](std::int32_t, std::int32_t) {},
            [arrivals, frameWork](std::int32_t, const wchar_t*) {
                {
                    std::lock_guard lock(arrivals->mutex);
                    arrivals->frames.push_back(Clock::now());
                }
                if (frameWork > Clock::duration::zero()) {
                    std::this_thread::sleep_for(frameWork);  // hands the text on and waits
                }
            },
            [](std::int32_t, const wchar_t*) {});
        const bool built = player->BuildWindow(parent_) != nullptr;
        players_.push_back(std::move(player));
        arrivals_.push_back(std::move(arrivals));
        return built;
    }

    // The library reports playing from its own thread once a player's live
    // view is open.
    void ReportPlayStatusOnOpen() {
        fakes::Recorder::Get().OnCall("OpenLive", [this] {
            const int vidrex = ++opened_;
            vendorThreads_.emplace_back([vidrex] { fakes::DeliverPlayStatus(vidrex, 1, 2); });
        });
    }

    void Dispose() {
        for (auto& player : players_) {
            player->Dispose();
        }
        players_.clear();
    }

    std::vector<std::shared_ptr<Arrivals>>& Arrived() { return arrivals_; }
    void JoinVendorThreads() {
        for (std::thread& thread : vendorThreads_) {
            thread.join();
        }
        vendorThreads_.clear();
    }

  private:
    HWND parent_ = nullptr;
    std::vector<std::unique_ptr<TarvelMediaPlayer>> players_;
    std::vector<std::shared_ptr<Arrivals>> arrivals_;
    std::vector<std::thread> vendorThreads_;
    int opened_ = 0;
};

// 300 players poll for 10 s; state.range(0) is the frame-time callback's
// work in milliseconds.
void BM_LivePlayers(benchmark::State& state) {
    const test_support::ScopedDriveC drive;
    const Clock::duration frameWork = std::chrono::milliseconds(state.range(0));
    constexpr auto kWindow = 10s;
    constexpr auto kGrace = 100ms;
    for (auto _ : state) {
        const double residentBefore = ResidentBytes();
        Fleet fleet;
        std::vector<Clock::time_point> built;
        for (int i = 0; i < kPlayers; ++i) {
            fleet.Add(frameWork);
            built.push_back(Clock::now());
        }
        const double residentBuilt = ResidentBytes();
        const double cpuBefore = CpuSeconds();
        std::this_thread::sleep_for(kWindow);
        const double cpu = CpuSeconds() - cpuBefore;
        // Callbacks due in the window may take up to kGrace to arrive.
        std::this_thread::sleep_for(kGrace);
        const Clock::time_point end = Clock::now();
        const int threads = test_support::ProcessThreads();

        std::vector<double> intervals;
        std::size_t delivered = 0;
        std::size_t expected = 0;
        for (std::size_t i = 0; i < fleet.Arrived().size(); ++i) {
            Arrivals& arrivals = *fleet.Arrived()[i];
            std::lock_guard lock(arrivals.mutex);
            for (std::size_t k = 1; k < arrivals.frames.size(); ++k) {
                intervals.push_back(Milliseconds(arrivals.frames[k] - arrivals.frames[k - 1]));
            }
            delivered += std::count_if(arrivals.frames.begin(), arrivals.frames.end(),
                                       [end](Clock::time_point t) { return t <= end; });
            // One poll a second from the build on, each given kGrace.
            expected += static_cast<std::size_t>((end - kGrace - built[i]) / 1s);
        }
        state.counters["threads"] = threads;
        state.counters["KiB_per_player"] = (residentBuilt - residentBefore) / 1024.0 / kPlayers;
        state.counters["cpu_ms_per_player_s"] =
            cpu * 1000.0 / kPlayers / std::chrono::duration<double>(kWindow).count();
        state.counters["interval_median_ms"] = Percentile(intervals, 0.5);
        state.counters["interval_p99_ms"] = Percentile(intervals, 0.99);
        state.counters["interval_max_ms"] = Percentile(intervals, 1.0);
        state.counters["delivered"] = static_cast<double>(delivered);
        state.counters["expected"] = static_cast<double>(expected);
    }
}
BENCHMARK(BM_LivePlayers)
    ->ArgName("frame_work_ms")
    ->Arg(0)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 300 players built one after another, each reporting playing from the
// library's thread as soon as its live view opens; then all disposed.
void BM_BuildAndDispose(benchmark::State& state) {
    const test_support::ScopedDriveC drive;
    for (auto _ : state) {
        Fleet fleet;
        fleet.ReportPlayStatusOnOpen();
        std::vector<Clock::time_point> started;
        for (int i = 0; i < kPlayers; ++i) {
            started.push_back(Clock::now());
            fleet.Add(Clock::duration::zero());
        }
        fleet.JoinVendorThreads();
        std::vector<double> firstStatus;
        for (std::size_t i = 0; i < started.size(); ++i) {
            const Clock::rep at = fleet.Arrived()[i]->firstPlayStatus.load();
            if (at != 0) {
                firstStatus.push_back(
                    Milliseconds(Clock::time_point(Clock::duration(at)) - started[i]));
            }
        }
        const Clock::time_point disposeStart = Clock::now();
        fleet.Dispose();
        state.counters["dispose_total_ms"] = Milliseconds(Clock::now() - disposeStart);
        state.counters["first_status_median_ms"] = Percentile(firstStatus, 0.5);
        state.counters["first_status_p99_ms"] = Percentile(firstStatus, 0.99);
        state.counters["statuses"] = static_cast<double>(firstStatus.size());
    }
}
BENCHMARK(BM_BuildAndDispose)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// As many players alive at once as a large host would show, built and then
// disposed: how many were built, and what each costs in memory.
void BM_PlayersAtOnce(benchmark::State& state) {
    const test_support::ScopedDriveC drive;
    const auto wanted = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double residentBefore = ResidentBytes();
        Fleet fleet;
        int built = 0;
        for (int i = 0; i < wanted; ++i) {
            built += fleet.Add(Clock::duration::zero()) ? 1 : 0;
        }
        const double residentBuilt = ResidentBytes();
        state.counters["built"] = built;
        state.counters["KiB_per_player"] =
            (residentBuilt - residentBefore) / 1024.0 / std::max(built, 1);
        fleet.Dispose();
    }
}
BENCHMARK(BM_PlayersAtOnce)
    ->ArgName("players")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
