// What one diagnostic entry costs. Every entry opens, seeks, writes four
// lines, flushes (fdatasync) and closes the day's file, so the flush
// dominates; the formatting alone is measured apart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "log/utilities.h"
#include "platform/afx/string.h"
#include "platform/win32/drive.h"

namespace {

// A drive C of the benchmark's own, with the log folder in it.
class BenchDriveC {
  public:
    BenchDriveC()
        : root_(std::filesystem::temp_directory_path() /
                ("mediacontrol-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root_ / "Temp" / "Logs" / "Nuvalo");
        win32_standin::SetDriveRoot(L'C', root_.string());
    }
    ~BenchDriveC() {
        win32_standin::SetDriveRoot(L'C', "");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    BenchDriveC(const BenchDriveC&) = delete;
    BenchDriveC& operator=(const BenchDriveC&) = delete;

  private:
    std::filesystem::path root_;
};

void BM_WriteException(benchmark::State& state) {
    // One folder for every thread of every run; removed at exit.
    static BenchDriveC drive;
    for (auto _ : state) {
        Utilities::WriteException(L"[OnPlayStatus] channel[1] status[2]", L"OnPlayStatus");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteException)->Threads(1)->Threads(4)->UseRealTime();

void BM_FormatPlayStatusLine(benchmark::State& state) {
    for (auto _ : state) {
        CString message;
        message.Format(L"[OnPlayStatus] channel[%ld] status[%d]", 1, 2);
        benchmark::DoNotOptimize(message.GetString());
    }
}
BENCHMARK(BM_FormatPlayStatusLine);

}  // namespace

BENCHMARK_MAIN();
