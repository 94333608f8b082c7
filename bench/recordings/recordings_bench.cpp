// Recorded segments, the open video library against the ffmpeg program on
// the same 720p H.264 files (each benchmark is one iteration; its figures
// are counters):
//  - SeekToPicture: from nothing to the exact frame's picture (the folder
//    read, the segment opened, decoded from the key frame before, converted
//    to 32-bit pixels) against `ffmpeg -ss <t> -i <segment> -frames:v 1
//    -f rawvideo -pix_fmt bgr0 /dev/null`, also less the program's own
//    start-up; at times from a key frame to the frame before the next one;
//  - PreviousFrame: one frame back from a paused frame (decoded from the key
//    frame before it), then the next 49 (kept from that decode);
//  - Export: a 30 s clip across four segment files by stream copy, through
//    MP4Download, against `ffmpeg -f concat -ss -to -c copy` over the same
//    segments;
//  - ReverseCpu: the CPU of playing backward at 1x against forward at 1x.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/archive_stream.h"
#include "archive/frame_cursor.h"
#include "hostkit/devices_file.h"
#include "hostkit/time_text.h"
#include "media/frame_scaler.h"
#include "recordings/recordings_folder.h"
#include "rtspcamera/child_process.h"
#include "rtspcamera/media_files.h"
#include "rtspcamera/recordings_folder.h"
#include "sdk/owners.h"
#include "vidrexsdk/vidrexsdk.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using vidrexsdk::Micros;

constexpr const char* kFrom = "2024-03-07 12:00:00";
constexpr int kSegmentSeconds = 10;
constexpr int kSegments = 6;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "recordings benchmarks: %s\n", what.c_str());
    // Setup failures end the run from the main thread only.
    std::exit(1);  // NOLINT(concurrency-mt-unsafe)
}

// The recordings: six 10 s segments of moving 720p video from 12:00:00.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        rtspcamera::RecordingsSpec spec;
        spec.source = "testsrc2";
        spec.width = 1280;
        spec.height = 720;
        spec.firstStart = kFrom;
        spec.runs = {kSegments};
        std::string error;
        const auto made = rtspcamera::MakeRecordings(spec, rtspcamera::MediaCacheFolder(), error);
        if (!made) {
            Die(error);
        }
        return *made;
    }();
    return folder;
}

std::int64_t FromSeconds() {
    return *hostkit::ParseTimeText(kFrom);
}

std::filesystem::path SegmentFile(int index) {
    const std::string text =
        hostkit::FormatTimeText(FromSeconds() + std::int64_t{index} * kSegmentSeconds);
    return Folder() / (text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + "-" +
                       text.substr(11, 2) + text.substr(14, 2) + text.substr(17, 2) + ".mp4");
}

// The wall time of the ffmpeg program doing `arguments` (after "ffmpeg").
double FfmpegMilliseconds(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel",
                                     "error",  "-nostdin",     "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string error;
    const auto started = Clock::now();
    auto ffmpeg = rtspcamera::ChildProcess::Start(argv, "/dev/null", error);
    if (!ffmpeg || ffmpeg->Wait(std::chrono::minutes(2)) != 0) {
        Die("the ffmpeg program failed: " + error);
    }
    return Milliseconds(Clock::now() - started);
}

// What the ffmpeg program takes to start and end with nothing to do.
double FfmpegStartupMilliseconds() {
    static const double startup = [] {
        constexpr int kRuns = 5;
        std::vector<double> runs;
        runs.reserve(kRuns);
        for (int i = 0; i < kRuns; ++i) {
            runs.push_back(FfmpegMilliseconds({"-f", "lavfi", "-i", "nullsrc=s=16x16:d=0.04",
                                               "-frames:v", "1", "-f", "null", "-"}));
        }
        return Median(runs);
    }();
    return startup;
}

Micros At(int seconds, int frames = 0) {
    return (FromSeconds() + seconds) * vidrexsdk::kMicrosPerSecond + Micros{frames} * 40000;
}

void SeekToPicture(benchmark::State& state) {
    // A key frame, inside a group of pictures, and its last frame.
    const std::vector<std::pair<int, int>> times = {{14, 0}, {15, 12}, {25, 24}, {37, 24}};
    std::vector<double> ours;
    std::vector<double> theirs;
    for (auto _ : state) {
        for (const auto& [seconds, frames] : times) {
            for (int round = 0; round < 3; ++round) {
                const auto started = Clock::now();
                auto set = vidrexsdk::ScanRecordingsFolder(Folder().string());
                vidrexsdk::FrameCursor cursor(set);
                vidrexsdk::DecodedFrame frame;
                std::string problem;
                if (cursor.SeekTo(At(seconds, frames), frame, problem) !=
                    vidrexsdk::FrameCursor::Result::kFrame) {
                    Die("seek: " + problem);
                }
                vidrexsdk::FrameScaler scaler;
                vidrexsdk::FrameImage picture;
                scaler.Scale(*frame.frame.get(), 1280, 720, 10, picture);
                benchmark::DoNotOptimize(picture.pixels.data());
                ours.push_back(Milliseconds(Clock::now() - started));

                const int segment = seconds / kSegmentSeconds;
                char offset[32];
                std::snprintf(offset, sizeof offset, "%d.%03d", seconds % kSegmentSeconds,
                              frames * 40);
                theirs.push_back(FfmpegMilliseconds(
                    {"-ss", offset, "-i", SegmentFile(segment).string(), "-frames:v", "1", "-f",
                     "rawvideo", "-pix_fmt", "bgr0", "/dev/null"}));
            }
        }
    }
    const double startup = FfmpegStartupMilliseconds();
    state.counters["ours_ms"] = Median(ours);
    state.counters["ffmpeg_ms"] = Median(theirs);
    state.counters["ffmpeg_startup_ms"] = startup;
    state.counters["ours_per_ffmpeg"] = Median(ours) / Median(theirs);
    state.counters["ours_per_ffmpeg_less_startup"] =
        Median(ours) / std::max(0.1, Median(theirs) - startup);
}
BENCHMARK(SeekToPicture)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::unique_ptr<vidrexsdk::ArchiveStream> OpenStream(Micros start) {
    vidrexsdk::ArchiveStreamSettings settings;
    settings.recordings = vidrexsdk::ScanRecordingsFolder(Folder().string());
    settings.start = start;
    std::string problem;
    auto stream = vidrexsdk::ArchiveStream::Open(settings, {}, problem);
    if (!stream) {
        Die("open: " + problem);
    }
    return stream;
}

void PreviousFrame(benchmark::State& state) {
    std::vector<double> first;
    std::vector<double> next;
    for (auto _ : state) {
        for (const int seconds : {15, 25, 35}) {
            // The last frame of a group of pictures: one back decodes 49.
            auto stream = OpenStream(At(seconds, 24));
            stream->Pause();
            auto started = Clock::now();
            stream->Step(-1);
            first.push_back(Milliseconds(Clock::now() - started));
            started = Clock::now();
            for (int i = 0; i < 49; ++i) {
                stream->Step(-1);
            }
            next.push_back(Milliseconds(Clock::now() - started) / 49);
        }
    }
    state.counters["first_step_ms"] = Median(first);
    state.counters["next_steps_ms"] = Median(next);
}
BENCHMARK(PreviousFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Waits for an MP4 download's final status.
class DownloadListener final : public IAppListener {
  public:
    void OnMP4DownloadStatus(LONG status, const char*) override {
        if (status < 0 || status >= vidrexsdk::kDownloadDone) {
            const std::lock_guard lock(mutex_);
            final_ = status;
            done_.notify_all();
        }
    }
    LONG Wait() {
        std::unique_lock lock(mutex_);
        done_.wait_for(lock, 60s, [&] { return final_ != 0; });
        return std::exchange(final_, 0);
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    LONG final_ = 0;
};

void Export(benchmark::State& state) {
    hostkit::SimDevice device = hostkit::MakeDevice();
    device.recordingsChannel = 3;
    device.recordingsFolder = Folder().string();
    const auto work = std::filesystem::temp_directory_path() / "mediacontrol-recordings-bench";
    std::filesystem::create_directories(work);
    std::string error;
    if (!hostkit::WriteDevicesFile(device, work / "devices.json", error)) {
        Die(error);
    }
    DownloadListener listener;
    unique_vidrex vidrex(GetVidrex());
    vidrex->SetIPAddress(device.address.c_str());
    vidrex->SetDeviceType(device.type);
    vidrex->SetPort(device.port);
    vidrex->SetUserName(device.userName.c_str());
    vidrex->SetPassword(device.password.c_str());
    vidrex->Op40(1);
    vidrex->Op44(&listener);
    const std::string from = hostkit::FormatTimeText(FromSeconds() + 5);
    const std::string to = hostkit::FormatTimeText(FromSeconds() + 35);
    const std::string clip = (work / "ours.mp4").string();
    {
        std::ofstream list(work / "segments.txt");
        for (int i = 0; i < 4; ++i) {
            list << "file '" << SegmentFile(i).string() << "'\n";
        }
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            const auto started = Clock::now();
            if (vidrex->MP4Download(device.recordingsChannel, vidrexsdk::kDownloadStart,
                                    from.c_str(), 0, to.c_str(), 0, VIDEO_FORMAT{},
                                    clip.c_str()) != vidrexsdk::kOk ||
                listener.Wait() != vidrexsdk::kDownloadDone) {
                Die("the download failed");
            }
            ours.push_back(Milliseconds(Clock::now() - started));
            theirs.push_back(FfmpegMilliseconds({"-f", "concat", "-safe", "0", "-ss", "5", "-to",
                                                 "35", "-i", (work / "segments.txt").string(), "-c",
                                                 "copy", (work / "theirs.mp4").string()}));
        }
    }
    vidrex.reset();
    std::filesystem::remove_all(work);
    const double startup = FfmpegStartupMilliseconds();
    state.counters["ours_ms"] = Median(ours);
    state.counters["ffmpeg_ms"] = Median(theirs);
    state.counters["ours_per_ffmpeg"] = Median(ours) / Median(theirs);
    state.counters["ours_per_ffmpeg_less_startup"] =
        Median(ours) / std::max(0.1, Median(theirs) - startup);
}
BENCHMARK(Export)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU seconds per second of playing at `speed` from `start`.
double PlayingCpu(Micros start, LONG speed, std::chrono::seconds length) {
    auto stream = OpenStream(start);
    stream->Play(speed);
    std::this_thread::sleep_for(500ms);
    const double cpu = ProcessCpuSeconds();
    const auto started = Clock::now();
    std::this_thread::sleep_for(length);
    const double used = ProcessCpuSeconds() - cpu;
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    if (stream->PlayState() != vidrexsdk::kPlaying) {
        Die("playing stopped early");
    }
    return used / wall;
}

void ReverseCpu(benchmark::State& state) {
    double forward = 0;
    double backward = 0;
    for (auto _ : state) {
        forward = PlayingCpu(At(2), 1, 8s);
        backward = PlayingCpu(At(kSegments * kSegmentSeconds - 2), -1, 8s);
    }
    state.counters["forward_cpu"] = forward;
    state.counters["backward_cpu"] = backward;
    state.counters["backward_per_forward"] = backward / forward;
}
BENCHMARK(ReverseCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
