// What the log costs a caller, each figure beside the one it is held to:
//   - one entry against a loop making the same system calls directly, on
//     the build folder's file system and on /dev/shm (entry_per_floor), and
//     the same cycle through the Win32 functions alone (win32_per_floor);
//   - OnPlayStatus through the sink from 1 and from 8 vendor threads: events
//     per second in all and the 50th/99th percentile of one call's wait;
//   - two processes writing 16,000 entries each: the share of entries kept.
// scripts/bench runs them all and prints the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "log/utilities.h"
#include "platform/afx/string.h"
#include "platform/win32/drive.h"
#include "platform/win32/win32.h"
#include "playback/playback_cb.h"

namespace {

using Clock = std::chrono::steady_clock;

// A drive C of the benchmark's own under `base`, with the log folder in it;
// removed with everything in it afterwards.
class BenchDriveC {
  public:
    explicit BenchDriveC(const std::filesystem::path& base)
        : root_(base / ("mediacontrol-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(LogFolder());
        win32_standin::SetDriveRoot(L'C', root_.string());
    }
    ~BenchDriveC() {
        win32_standin::SetDriveRoot(L'C', "");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    BenchDriveC(const BenchDriveC&) = delete;
    BenchDriveC& operator=(const BenchDriveC&) = delete;

    std::filesystem::path LogFolder() const { return root_ / "Temp" / "Logs" / "Nuvalo"; }

  private:
    std::filesystem::path root_;
};

// The build folder's file system: where the benchmark program lies.
std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// One entry's cycle as plain system calls, the ones the log makes on this
// platform for an existing file: open without following links, check the
// file, take the exclusive lock, find the end, write the entry in one go,
// flush it to the disk, close.
class SyscallFloor {
  public:
    // `entryBytes`: the length of the log's entry for the same call.
    SyscallFloor(std::filesystem::path file, std::size_t entryBytes)
        : file_(std::move(file)), entry_(entryBytes, 0x3D) {}

    void WriteOne() const {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat info {};
        ::fstat(fd, &info);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::fstat(fd, &info);
            ::lseek(fd, info.st_size, SEEK_SET);
            benchmark::DoNotOptimize(::write(fd, entry_.data(), entry_.size()));
            ::fdatasync(fd);
        }
        ::close(fd);
    }

  private:
    std::filesystem::path file_;
    std::vector<unsigned char> entry_;
};

// The same cycle through the Win32 functions the log calls, without the
// log: what the platform layer adds to the system calls.
class Win32Floor {
  public:
    Win32Floor(std::wstring file, std::size_t entryBytes)
        : file_(std::move(file)), entry_(entryBytes, 0x3D) {}

    void WriteOne() const {
        const HANDLE file =
            CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return;
        }
        BY_HANDLE_FILE_INFORMATION information{};
        GetFileInformationByHandle(file, &information);
        LONG high = static_cast<LONG>(information.nFileSizeHigh);
        SetFilePointer(file, static_cast<LONG>(information.nFileSizeLow), &high, FILE_BEGIN);
        DWORD written = 0;
        WriteFile(file, entry_.data(), static_cast<DWORD>(entry_.size()), &written, nullptr);
        FlushFileBuffers(file);
        CloseHandle(file);
    }

  private:
    std::wstring file_;
    std::vector<unsigned char> entry_;
};

void LogOnePlayStatus() {
    Utilities::WriteException(L"[OnPlayStatus] channel[1] status[2]", L"OnPlayStatus");
}

// The two alternate, so that both see the same disk and the same neighbours.
void EntryAgainstSyscallFloor(benchmark::State& state, const std::filesystem::path& base) {
    const BenchDriveC drive(base);
    LogOnePlayStatus();  // the day's file exists, as it does for every later entry
    const std::filesystem::directory_entry dayFile =
        *std::filesystem::directory_iterator(drive.LogFolder());
    const std::filesystem::path floorFile = drive.LogFolder() / "floor.log";
    std::ofstream(floorFile).put('\0');
    const SyscallFloor floor(floorFile, dayFile.file_size());
    std::ofstream(drive.LogFolder() / "win32.log").put('\0');
    const Win32Floor win32(L"C:\\Temp\\Logs\\Nuvalo\\win32.log", dayFile.file_size());
    Clock::duration entryTime{};
    Clock::duration floorTime{};
    Clock::duration win32Time{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        floor.WriteOne();
        const Clock::time_point afterFloor = Clock::now();
        win32.WriteOne();
        const Clock::time_point afterWin32 = Clock::now();
        LogOnePlayStatus();
        const Clock::time_point end = Clock::now();
        floorTime += afterFloor - start;
        win32Time += afterWin32 - afterFloor;
        entryTime += end - afterWin32;
    }
    const auto perIteration = [&state](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["entry_us"] = perIteration(entryTime);
    state.counters["floor_us"] = perIteration(floorTime);
    state.counters["win32_us"] = perIteration(win32Time);
    state.counters["entry_per_floor"] = perIteration(entryTime) / perIteration(floorTime);
    state.counters["win32_per_floor"] = perIteration(win32Time) / perIteration(floorTime);
}
BENCHMARK_CAPTURE(EntryAgainstSyscallFloor, build_folder, BuildFolder())
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(EntryAgainstSyscallFloor, dev_shm, std::filesystem::path("/dev/shm"))
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void HostPlayStatus(void* /*context*/, LONG /*channel*/, LONG status) {
    benchmark::DoNotOptimize(status);
}

double Percentile(std::vector<double>& values, double share) {
    if (values.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

// Vendor threads delivering play status to one sink each, as many players
// of one host do; each call's wait is what the vendor thread loses.
void OnPlayStatusFromVendorThreads(benchmark::State& state) {
    const BenchDriveC drive(BuildFolder());
    const auto threads = static_cast<int>(state.range(0));
    constexpr int kEventsPerThread = 2000;
    std::vector<double> waitsUs;
    double events = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> perThread(static_cast<std::size_t>(threads));
        std::atomic<bool> go{false};
        std::vector<std::thread> vendor;
        vendor.reserve(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            vendor.emplace_back([t, &go, &perThread] {
                CPlaybackCB sink(HostStatusCallback{&HostPlayStatus, nullptr}, HostStatusCallback{},
                                 HostTextCallback{});
                std::vector<double>& waits = perThread[static_cast<std::size_t>(t)];
                waits.reserve(kEventsPerThread);
                while (!go.load()) {
                    std::this_thread::yield();
                }
                for (int i = 0; i < kEventsPerThread; ++i) {
                    const Clock::time_point start = Clock::now();
                    sink.OnPlayStatus(t + 1, 2);
                    waits.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                }
            });
        }
        const Clock::time_point start = Clock::now();
        go = true;
        for (std::thread& thread : vendor) {
            thread.join();
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        events += static_cast<double>(threads) * kEventsPerThread;
        for (const std::vector<double>& waits : perThread) {
            waitsUs.insert(waitsUs.end(), waits.begin(), waits.end());
        }
    }
    state.counters["events_per_s"] = events / seconds;
    state.counters["wait_p50_us"] = Percentile(waitsUs, 0.50);
    state.counters["wait_p99_us"] = Percentile(waitsUs, 0.99);
}
BENCHMARK(OnPlayStatusFromVendorThreads)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Whole entries in a log file: the message lines, counted in UTF-16LE.
std::size_t EntriesIn(const std::filesystem::path& file) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string tag;
    for (const char c : std::string(". Method name: [")) {
        tag += c;
        tag += '\0';
    }
    std::size_t count = 0;
    for (std::size_t at = bytes.find(tag); at != std::string::npos; at = bytes.find(tag, at + 1)) {
        count += (at % 2 == 0) ? 1 : 0;
    }
    return count;
}

// Two hosts on one machine, each writing as fast as it can.
void TwoProcessesWriting(benchmark::State& state) {
    constexpr int kProcesses = 2;
    constexpr int kEntriesEach = 16000;
    double kept = 0;
    double written = 0;
    for (auto _ : state) {
        const BenchDriveC drive(BuildFolder());
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            const pid_t child = ::fork();
            if (child == 0) {
                for (int i = 0; i < kEntriesEach; ++i) {
                    Utilities::WriteException(L"[OnPlayStatus] channel[1] status[2]",
                                              L"OnPlayStatus");
                }
                ::_exit(0);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        for (const auto& file : std::filesystem::directory_iterator(drive.LogFolder())) {
            kept += static_cast<double>(EntriesIn(file.path()));
        }
        written += kProcesses * kEntriesEach;
    }
    state.counters["kept_share"] = kept / written;
    state.counters["lost"] = written - kept;
}
BENCHMARK(TwoProcessesWriting)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
