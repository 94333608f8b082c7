// What the log costs a caller, each figure beside the one it is held to:
//   - one entry against a loop making the same system calls directly, on
//     the build folder's file system and on /dev/shm (entry_per_floor), and
//     the same cycle through the Win32 functions alone (win32_per_floor);
//   - OnPlayStatus through the sink from 1 and from 8 vendor threads: events
//     per second in all and the 50th/99th percentile of one call's wait;
//   - two processes writing 16,000 entries each: the share of entries kept;
//   - eight threads writing 10,000 entries while a second process holds the
//     day's file (a viewer for 10 s, another writer for 2 s), beside the
//     same without it: each call's wait (99th percentile, longest), the
//     entries kept, doubled, out of order or torn.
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
#include <ctime>
#include <cwchar>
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

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path LogFolder() const { return root_ / "Temp" / "Logs" / "Nuvalo"; }

  private:
    std::filesystem::path root_;
};

// The build folder's file system: where the benchmark program lies.
std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// One entry's cycle as plain system calls, the ones the log makes on this
// platform for an existing file: each folder from the drive's root down
// opened without following a link and checked, the file opened the same way
// and checked, the lock that keeps other writers out, the end found, the
// entry written in one go and flushed to the disk, everything closed.
class SyscallFloor {
  public:
    // `root`: drive C's folder; `names`: the folders below it and the file.
    // `entryBytes`: the length of the log's entry for the same call.
    SyscallFloor(std::filesystem::path root, std::vector<std::string> names, std::size_t entryBytes)
        : root_(std::move(root)), names_(std::move(names)), entry_(entryBytes, 0x3D) {}

    void WriteOne() const {
        std::vector<int> folders;
        folders.push_back(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        for (std::size_t i = 0; i + 1 < names_.size(); ++i) {
            folders.push_back(::openat(folders.back(), names_[i].c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            ::fstat(folders.back(), &info);
        }
        const int fd = ::openat(folders.back(), names_.back().c_str(),
                                O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::fstat(fd, &info);
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                ::fstat(fd, &info);
                ::lseek(fd, info.st_size, SEEK_SET);
                benchmark::DoNotOptimize(::write(fd, entry_.data(), entry_.size()));
                ::fdatasync(fd);
            }
            ::close(fd);
        }
        for (const int folder : folders) {
            ::close(folder);
        }
    }

  private:
    std::filesystem::path root_;
    std::vector<std::string> names_;
    std::vector<unsigned char> entry_;
};

// The same cycle through the Win32 functions the log calls, without the
// log: what the platform layer adds to the system calls.
class Win32Floor {
  public:
    Win32Floor(std::wstring file, std::size_t entryBytes)
        : file_(std::move(file)), entry_(entryBytes, 0x3D) {}

    void WriteOne() const {
        BY_HANDLE_FILE_INFORMATION information{};
        std::vector<HANDLE> folders;
        for (std::size_t end = file_.find(L'\\', 3); end != std::wstring::npos;
             end = file_.find(L'\\', end + 1)) {
            folders.push_back(
                CreateFileW(file_.substr(0, end).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
            GetFileInformationByHandle(folders.back(), &information);
        }
        const HANDLE file =
            CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            GetFileInformationByHandle(file, &information);
            LONG high = static_cast<LONG>(information.nFileSizeHigh);
            SetFilePointer(file, static_cast<LONG>(information.nFileSizeLow), &high, FILE_BEGIN);
            DWORD written = 0;
            WriteFile(file, entry_.data(), static_cast<DWORD>(entry_.size()), &written, nullptr);
            FlushFileBuffers(file);
            CloseHandle(file);
        }
        for (const HANDLE folder : folders) {
            CloseHandle(folder);
        }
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
    std::ofstream(drive.LogFolder() / "floor.log").put('\0');
    const SyscallFloor floor(drive.Root(), {"Temp", "Logs", "Nuvalo", "floor.log"},
                             dayFile.file_size());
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

// Today's log file name, "media_logs_MM-DD-YYYY.log".
std::wstring LogFileNameToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t name[64] = {};
    std::wcsftime(name, std::size(name), L"media_logs_%m-%d-%Y.log", &local);
    return name;
}

// A second process that holds the day's file for a while: a tail-style
// viewer (reading, sharing reading and writing, reading what arrived every
// 100 ms) or another writer (writing, sharing reading only).
class SecondProcess {
  public:
    enum class Kind { Viewer, Writer };

    SecondProcess(const std::wstring& file, Kind kind, std::chrono::milliseconds hold) {
        if (::pipe(pipe_) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::_exit(Hold(file, kind, hold));
        }
    }
    ~SecondProcess() {
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    SecondProcess(const SecondProcess&) = delete;
    SecondProcess& operator=(const SecondProcess&) = delete;

    // Blocks until the child holds the file (true) or could not open it.
    bool WaitUntilHeld() const {
        char status = 0;
        return ::read(pipe_[0], &status, 1) == 1 && status == 'y';
    }
    // Blocks until the child lets go; when it did.
    Clock::time_point WaitUntilReleased() const {
        std::int64_t nanoseconds = 0;
        if (::read(pipe_[0], &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds) {
            return Clock::now();
        }
        return Clock::time_point(std::chrono::nanoseconds(nanoseconds));
    }

  private:
    int Hold(const std::wstring& file, Kind kind, std::chrono::milliseconds hold) const {
        const bool viewer = kind == Kind::Viewer;
        const HANDLE held =
            CreateFileW(file.c_str(), viewer ? GENERIC_READ : GENERIC_WRITE,
                        viewer ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        const char status = held != INVALID_HANDLE_VALUE ? 'y' : 'n';
        benchmark::DoNotOptimize(::write(pipe_[1], &status, 1));
        const Clock::time_point until = Clock::now() + hold;
        std::vector<unsigned char> buffer(std::size_t{1} << 16);
        for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
            DWORD read = 1;
            while (viewer && read > 0 &&
                   ReadFile(held, buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                            nullptr) != FALSE) {
            }
            std::this_thread::sleep_for(
                std::min<Clock::duration>(std::chrono::milliseconds(100), until - now));
        }
        CloseHandle(held);
        const std::int64_t released =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        benchmark::DoNotOptimize(::write(pipe_[1], &released, sizeof released));
        return 0;
    }

    int pipe_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Entries "<thread>:<i>" of `threads` threads writing `total` entries in
// all as fast as they can; each call's wait, in microseconds.
std::vector<double> WriteFromThreads(int threads, int total, const std::wstring& round) {
    std::vector<std::vector<double>> perThread(static_cast<std::size_t>(threads));
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    writers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t, threads, total, &round, &go, &perThread] {
            std::vector<double>& waits = perThread[static_cast<std::size_t>(t)];
            const int count = total / threads;
            waits.reserve(static_cast<std::size_t>(count));
            const std::wstring prefix = std::to_wstring(t) + L":";
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < count; ++i) {
                const CString message((prefix + std::to_wstring(i)).c_str());
                const Clock::time_point start = Clock::now();
                Utilities::WriteException(message, round.c_str());
                waits.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        });
    }
    go = true;
    for (std::thread& writer : writers) {
        writer.join();
    }
    std::vector<double> waits;
    for (const std::vector<double>& one : perThread) {
        waits.insert(waits.end(), one.begin(), one.end());
    }
    return waits;
}

// What a log file holds, read as ASCII UTF-16LE: its entries' message
// lines, and whether it is nothing but whole entries back to back.
struct LogLines {
    std::vector<std::string> messageLines;
    bool whole = true;
};

LogLines ReadLogLines(const std::filesystem::path& file) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(bytes[i]);
    }
    LogLines lines;
    const std::string separator(68, '=');
    std::size_t at = 0;
    for (std::size_t line = 0; at < text.size(); ++line) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.whole = false;
            break;
        }
        const std::string content = text.substr(at, end - at);
        if (line % 4 == 2) {
            lines.messageLines.push_back(content);
        } else if (line % 4 != 1 && content != separator) {
            lines.whole = false;
        }
        at = end + 2;
    }
    lines.whole = lines.whole && bytes.size() % 2 == 0;
    return lines;
}

// Per round: the entries of each thread once each and in order.
struct Tally {
    std::size_t entries = 0;
    std::size_t outOfOrderOrTwice = 0;
};

Tally TallyRound(const LogLines& lines, const std::string& round, int threads) {
    Tally tally;
    std::vector<int> next(static_cast<std::size_t>(threads), 0);
    const std::string tag = ". Method name: [" + round + "]";
    for (const std::string& line : lines.messageLines) {
        if (line.size() < tag.size() ||
            line.compare(line.size() - tag.size(), tag.size(), tag) != 0) {
            continue;
        }
        ++tally.entries;
        const std::size_t colon = line.find(':');
        const auto thread = static_cast<std::size_t>(std::stoi(line.substr(0, colon)));
        const int index = std::stoi(line.substr(colon + 1));
        if (thread >= next.size() || index != next[thread]) {
            ++tally.outOfOrderOrTwice;
        }
        if (thread < next.size()) {
            next[thread] = index + 1;
        }
    }
    return tally;
}

// Eight threads write 10,000 entries while a second process holds the day's
// file, and side by side the same without it. The viewer shares writing, so
// every entry goes straight in; the other writer keeps entries out, so they
// wait in memory and go in once it lets go. Either way none may be lost,
// doubled or torn, no caller may wait longer than the writer's brief tries.
void EntriesWhileASecondProcessHoldsTheFile(benchmark::State& state, SecondProcess::Kind kind,
                                            std::chrono::milliseconds hold,
                                            const std::filesystem::path& base) {
    constexpr int kThreads = 8;
    constexpr int kEntries = 10000;
    for (auto _ : state) {
        const BenchDriveC drive(base);
        const std::wstring day = L"C:\\Temp\\Logs\\Nuvalo\\" + LogFileNameToday();
        std::vector<double> alone = WriteFromThreads(kThreads, kEntries, L"Alone");

        const SecondProcess holder(day, kind, hold);
        if (!holder.WaitUntilHeld()) {
            state.SkipWithError("the second process could not open the day's file");
            return;
        }
        std::vector<double> held = WriteFromThreads(kThreads, kEntries, L"Held");
        const Clock::time_point released = holder.WaitUntilReleased();
        const std::filesystem::path file = drive.LogFolder() / LogFileNameToday();
        LogLines lines;
        Tally tally;
        const Clock::time_point deadline = released + std::chrono::seconds(10);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lines = ReadLogLines(file);
            tally = TallyRound(lines, "Held", kThreads);
        } while (tally.entries < static_cast<std::size_t>(kEntries) && Clock::now() < deadline);
        const Clock::time_point allWritten = Clock::now();

        const auto over5ms = [](const std::vector<double>& waits) {
            return static_cast<double>(
                std::count_if(waits.begin(), waits.end(), [](double us) { return us > 5000; }));
        };
        state.counters["calls_over_5ms"] = over5ms(held);
        state.counters["alone_calls_over_5ms"] = over5ms(alone);
        state.counters["wait_p99_us"] = Percentile(held, 0.99);
        state.counters["wait_max_us"] = Percentile(held, 1.0);
        state.counters["alone_wait_p99_us"] = Percentile(alone, 0.99);
        state.counters["alone_wait_max_us"] = Percentile(alone, 1.0);
        state.counters["kept_share"] = static_cast<double>(tally.entries) / kEntries;
        state.counters["out_of_order_or_twice"] = static_cast<double>(tally.outOfOrderOrTwice);
        state.counters["whole"] = lines.whole ? 1 : 0;
        state.counters["written_after_release_ms"] =
            std::max(0.0, std::chrono::duration<double, std::milli>(allWritten - released).count());
    }
}
BENCHMARK_CAPTURE(EntriesWhileASecondProcessHoldsTheFile, viewer_10s_dev_shm,
                  SecondProcess::Kind::Viewer, std::chrono::seconds(10),
                  std::filesystem::path("/dev/shm"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(EntriesWhileASecondProcessHoldsTheFile, writer_2s_dev_shm,
                  SecondProcess::Kind::Writer, std::chrono::seconds(2),
                  std::filesystem::path("/dev/shm"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(EntriesWhileASecondProcessHoldsTheFile, viewer_10s_build_folder,
                  SecondProcess::Kind::Viewer, std::chrono::seconds(10), BuildFolder())
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(EntriesWhileASecondProcessHoldsTheFile, writer_2s_build_folder,
                  SecondProcess::Kind::Writer, std::chrono::seconds(2), BuildFolder())
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
