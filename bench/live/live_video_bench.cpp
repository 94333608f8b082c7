// The open video library's players against the ffmpeg program on the same
// streams, side by side in one run (each benchmark is one iteration; its
// figures are counters):
//  - LiveCpu/<lines>/<streams>: CPU per stream (decode, scale to a 640x360
//    tile, paint) against `ffmpeg -threads 1 -i <address> -vf
//    scale=640:360:flags=bilinear,format=bgr0 -f null -`, frames per stream
//    and second, how many streams held 25 frames a second with none
//    dropped, memory per stream; 360p, 720p, 1080p at 1, 4, 16, 64 streams;
//  - FirstPicture/<lines>: time from OpenLive to the first painted picture
//    against the ffmpeg program's time to its first decoded frame (and that
//    time less the program's own start-up);
//  - CloseWithDeadServer: Close and DeleteVidrex with a camera just killed,
//    and with a peer that went silent inside a read;
//  - RefusedLogin: time from OpenLive to the error of a camera that refuses
//    the password.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "hostkit/wait_until.h"
#include "live_rig.h"
#include "rtspcamera/media_files.h"
#include "vidrexsdk/vidrexsdk.h"

namespace live_bench {
namespace {

using namespace std::chrono_literals;

// Time between the last stream's start and the measurement, so that start-up work stays out of the
// figures.
constexpr auto kWarmUp = 1s;
constexpr auto kMeasured = 5s;
// Upper bound for each wait for a stream to start; a wait that runs out does not abort the
// benchmark.
constexpr std::chrono::milliseconds kStartLimit = 30s;

// Builds the rig on the first call and returns the same one afterwards, so all benchmarks share
// its cameras and device file.
Rig& TheRig() {
    static std::unique_ptr<Rig> rig = [] {
        std::string error;
        auto started = Rig::Start(error);
        if (!started) {
            std::fprintf(stderr, "live benchmarks: %s\n", error.c_str());
            // The only exit of the process before the benchmarks run.
            std::exit(1);  // NOLINT(concurrency-mt-unsafe)
        }
        return started;
    }();
    return *rig;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. With an even count it picks the
// upper of the two middle values: of 8 samples, the fifth smallest. No samples give 0.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A stream held its rate when no frame of the measured stretch is missing
// (one either side of its edges aside).
bool Held(std::int64_t frames, double seconds) {
    // Over exactly 5 s, 125 frames are due and 123 are enough.
    return static_cast<double>(frames) >= seconds * kFramesPerSecond - 2;
}

// Both sides fill this in the same way. The averages divide by the number of streams asked for,
// not by those that started, so a stream that failed lowers them; read them together with
// `started`.
struct SideFigures {
    double cpuPerStream = 0;
    double framesPerSecond = 0;  // per stream
    int held = 0;
    int started = 0;
    double megabytesPerStream = 0;
};

// Runs all players in this process, so CPU time and memory are differences of process totals taken
// around them. The players live until the function returns, and are gone before the ffmpeg side is
// measured.
SideFigures MeasurePlayers(const StreamSize& size, int streams) {
    SideFigures figures;
    // Taken before the first player exists, so the rig's own memory is not charged to the streams.
    const double before = ResidentMegabytes(0);
    std::vector<std::unique_ptr<Player>> players;
    players.reserve(static_cast<std::size_t>(streams));
    for (int i = 0; i < streams; ++i) {
        players.push_back(std::make_unique<Player>());
        players.back()->Open(size.channel);
    }
    // The result is not used: after the limit the measurement goes on with the streams that did
    // start, and `started` tells how many.
    hostkit::WaitUntil(
        [&] {
            return std::all_of(players.begin(), players.end(),
                               [](const auto& p) { return p->FirstPicture().has_value(); });
        },
        kStartLimit);
    figures.started =
        static_cast<int>(std::count_if(players.begin(), players.end(), [](const auto& p) {
            return p->FirstPicture().has_value();
        }));
    std::this_thread::sleep_for(kWarmUp);
    // The counters run from the start of each stream, so their values here are subtracted at the
    // end.
    std::vector<std::int64_t> painted;
    painted.reserve(players.size());
    for (auto& player : players) {
        painted.push_back(player->Counters().paintedFrames);
    }
    const double cpu = ProcessCpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(kMeasured);
    const double seconds = Seconds(Clock::now() - start);
    // Divides by the time that really passed, as a sleep may overrun. With 2 s of CPU over 5 s and
    // 4 streams, the result is 0.1 of a core per stream.
    figures.cpuPerStream = (ProcessCpuSeconds() - cpu) / seconds / streams;
    std::int64_t frames = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::int64_t mine = players[i]->Counters().paintedFrames - painted[i];
        frames += mine;
        figures.held += Held(mine, seconds) ? 1 : 0;
    }
    figures.framesPerSecond = static_cast<double>(frames) / seconds / streams;
    // Read while the players still exist; after the return their memory would no longer show.
    figures.megabytesPerStream = (ResidentMegabytes(0) - before) / streams;
    return figures;
}

// The same measurement with one ffmpeg process per stream, so CPU time and memory are summed over
// the children instead of read from this process.
SideFigures MeasureFfmpeg(const StreamSize& size, int streams) {
    SideFigures figures;
    std::vector<FfmpegReader> readers;
    std::string error;
    for (int i = 0; i < streams; ++i) {
        auto reader = FfmpegReader::Start(TheRig().ReaderAddress(size), 0, TheRig().Work(), error);
        // A reader that could not be started is left out of the list, but the averages still
        // divide by `streams`.
        if (reader) {
            readers.push_back(std::move(*reader));
        }
    }
    // Frame counts change only in Drain, so every wait below calls this while it polls.
    const auto drainAll = [&] {
        for (auto& reader : readers) {
            reader.Drain();
        }
    };
    hostkit::WaitUntil(
        [&] {
            drainAll();
            // With no readers at all this is true at once, so the wait does not run to its limit.
            return std::all_of(readers.begin(), readers.end(),
                               [](const auto& r) { return r.Frames() > 0; });
        },
        kStartLimit);
    figures.started = static_cast<int>(std::count_if(readers.begin(), readers.end(),
                                                     [](const auto& r) { return r.Frames() > 0; }));
    const auto warm = Clock::now() + kWarmUp;
    // Used as a sleep that keeps draining: the condition ends it after the warm-up, and the limit
    // is a second longer so that it does not cut in first.
    hostkit::WaitUntil(
        [&] {
            drainAll();
            return Clock::now() > warm;
        },
        std::chrono::milliseconds(kWarmUp + 1s));
    std::vector<std::int64_t> frames0;
    double cpu = 0;
    for (auto& reader : readers) {
        frames0.push_back(reader.Frames());
        // Subtracts the CPU time used so far; the loop at the end adds the new total. A reader at
        // 3.0 s here and 4.5 s there contributes 1.5 s.
        cpu -= ChildCpuSeconds(reader.Pid());
    }
    const auto start = Clock::now();
    const auto end = start + kMeasured;
    hostkit::WaitUntil(
        [&] {
            drainAll();
            return Clock::now() > end;
        },
        std::chrono::milliseconds(kMeasured + 1s));
    const double seconds = Seconds(Clock::now() - start);
    std::int64_t frames = 0;
    double megabytes = 0;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        cpu += ChildCpuSeconds(readers[i].Pid());
        // Its progress reports come every 50 ms: one report's worth of slack.
        const std::int64_t mine = readers[i].Frames() - frames0[i];
        frames += mine;
        // At 25 frames a second, 50 ms is about one frame, so over exactly 5 s a reader passes
        // with 122 counted frames where a player needs 123.
        figures.held += Held(mine + 1, seconds) ? 1 : 0;
        megabytes += ResidentMegabytes(readers[i].Pid());
    }
    figures.cpuPerStream = cpu / seconds / streams;
    figures.framesPerSecond = static_cast<double>(frames) / seconds / streams;
    figures.megabytesPerStream = megabytes / streams;
    return figures;
}

// Measures the players first and ffmpeg afterwards, never both at once, so neither side takes CPU
// from the other. The load averages before and after show how busy the machine was around the run.
void LiveCpu(benchmark::State& state) {
    TheRig();  // the camera and the device file, before the first player
    const StreamSize& size = SizeOf(static_cast<int>(state.range(0)));
    const int streams = static_cast<int>(state.range(1));
    state.counters["load_before"] = LoadAverage();
    SideFigures player;
    SideFigures ffmpeg;
    for (auto _ : state) {
        player = MeasurePlayers(size, streams);
        ffmpeg = MeasureFfmpeg(size, streams);
    }
    state.counters["player_cpu_per_stream"] = player.cpuPerStream;
    state.counters["ffmpeg_cpu_per_stream"] = ffmpeg.cpuPerStream;
    // Below 1 the player used less CPU per stream than ffmpeg; 0 means that ffmpeg's figure was
    // missing, not that the player was free.
    state.counters["cpu_ratio"] =
        ffmpeg.cpuPerStream > 0 ? player.cpuPerStream / ffmpeg.cpuPerStream : 0;
    state.counters["player_fps"] = player.framesPerSecond;
    state.counters["ffmpeg_fps"] = ffmpeg.framesPerSecond;
    state.counters["player_held"] = player.held;
    state.counters["ffmpeg_held"] = ffmpeg.held;
    state.counters["player_started"] = player.started;
    state.counters["ffmpeg_started"] = ffmpeg.started;
    state.counters["player_mb_per_stream"] = player.megabytesPerStream;
    state.counters["ffmpeg_mb_per_stream"] = ffmpeg.megabytesPerStream;
    state.counters["load_after"] = LoadAverage();
}
// Three sizes times four stream counts make 12 benchmarks. One iteration each is enough, since an
// iteration already contains the warm-up and the measured seconds of both sides.
BENCHMARK(LiveCpu)
    ->ArgNames({"lines", "streams"})
    ->ArgsProduct({{360, 720, 1080}, {1, 4, 16, 64}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

constexpr int kFirstPictureRuns = 8;

// Each run times one player and then three ffmpeg processes, one after another, so that a change
// in the machine's load touches all four alike. The counters compare medians over the runs.
void FirstPicture(benchmark::State& state) {
    TheRig();
    const StreamSize& size = SizeOf(static_cast<int>(state.range(0)));
    std::vector<double> player;
    std::vector<double> ffmpeg;
    std::vector<double> tuned;
    std::vector<double> startup;
    // The ffmpeg program told to probe the stream as little as it can and
    // still be sure to find the picture's size (with a few kilobytes it often
    // meets only audio and drops the video), as the player does not probe.
    const std::vector<std::string> noProbing = {"-probesize", "32768",         "-analyzeduration",
                                                "0",          "-fpsprobesize", "0"};
    std::string error;
    // The same media parameters as the rig uses for this size. Reading the file from disk shows
    // what ffmpeg needs to start, open and decode without a camera in between.
    const auto local = rtspcamera::MakeMedia({size.width, size.height, "h264", "aac", 30},
                                             rtspcamera::MediaCacheFolder(), error);
    for (auto _ : state) {
        for (int run = 0; run < kFirstPictureRuns; ++run) {
            {
                // The inner block destroys the player before ffmpeg starts. The clock starts after
                // the constructor, so making the window and setting the login are not counted.
                Player one;
                const auto opened = Clock::now();
                one.Open(size.channel);
                if (hostkit::WaitUntil([&] { return one.FirstPicture().has_value(); },
                                       kStartLimit)) {
                    // Uses the time stored by the callback, not the time the poll noticed it, so
                    // the polling interval adds nothing. A run that hits the limit adds no sample.
                    player.push_back(Milliseconds(*one.FirstPicture() - opened));
                }
            }
            struct Reading {
                std::string input;
                std::vector<std::string> options;
                // A reference to one of the vectors above, so the samples pushed in the loop
                // survive this run.
                std::vector<double>& times;
            };
            // In order: ffmpeg with its defaults, ffmpeg with little probing, and the local file
            // for the start-up time.
            const Reading readings[] = {{TheRig().ReaderAddress(size), {}, ffmpeg},
                                        {TheRig().ReaderAddress(size), noProbing, tuned},
                                        {local->string(), {}, startup}};
            for (const Reading& reading : readings) {
                // Taken before the process is started, unlike the player's clock, so these times
                // include launching the program; the start-up median is there to take that out.
                const auto spawned = Clock::now();
                auto reader =
                    FfmpegReader::Start(reading.input, 1, TheRig().Work(), error, reading.options);
                if (!reader) {
                    continue;
                }
                if (hostkit::WaitUntil(
                        [&] {
                            reader->Drain();
                            return reader->FirstFrame().has_value();
                        },
                        kStartLimit)) {
                    reading.times.push_back(Milliseconds(*reader->FirstFrame() - spawned));
                }
                // Gives the process up to 5 s to end, so that it does not run into the next
                // reading.
                reader->Wait(5s);
            }
        }
    }
    const double ours = Median(player);
    const double theirs = Median(ffmpeg);
    const double theirsTuned = Median(tuned);
    const double own = Median(startup);
    state.counters["player_ms"] = ours;
    state.counters["ffmpeg_ms"] = theirs;
    state.counters["ffmpeg_unprobed_ms"] = theirsTuned;
    state.counters["ffmpeg_startup_ms"] = own;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    // With 100 ms for the player, 400 ms for ffmpeg and 100 ms of start-up, this is 100 / 300,
    // about 0.33. The check keeps the divisor above zero; otherwise the counter is 0.
    state.counters["ratio_without_startup"] = theirs > own ? ours / (theirs - own) : 0;
    // Subtracts the same start-up median, which was measured with ffmpeg's default probing.
    state.counters["ratio_unprobed_without_startup"] =
        theirsTuned > own ? ours / (theirsTuned - own) : 0;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(FirstPicture)
    ->ArgName("lines")
    ->Arg(360)
    ->Arg(720)
    ->Arg(1080)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr int kCloseRuns = 10;

// Each run covers two cases: a camera killed while its stream plays, and a peer that took the
// connection but never answers. Close and destruction are timed separately in both, because either
// could be the one that waits for the network.
void CloseWithDeadServer(benchmark::State& state) {
    TheRig();
    std::vector<double> closeKilled;
    std::vector<double> deleteKilled;
    std::vector<double> closeSilent;
    std::vector<double> deleteSilent;
    std::string error;
    for (auto _ : state) {
        for (int run = 0; run < kCloseRuns; ++run) {
            auto killed = std::make_unique<Player>();
            killed->Open(Rig::kSpareChannel);
            // The camera is killed only once a picture has come, so Close meets a stream that was
            // really running.
            hostkit::WaitUntil([&] { return killed->FirstPicture().has_value(); }, kStartLimit);
            TheRig().Spare().Kill();
            auto started = Clock::now();
            killed->Close();
            closeKilled.push_back(Milliseconds(Clock::now() - started));
            started = Clock::now();
            // Destroying the Player releases the library object and then destroys the window; both
            // are in this time.
            killed.reset();
            deleteKilled.push_back(Milliseconds(Clock::now() - started));
            // Has to come before the next run, whose player opens the same channel and waits for a
            // picture.
            TheRig().Spare().Restart(error);

            // Counted before Open, so that the wait below ends on this player's connection and not
            // on one from an earlier run.
            const int connections = TheRig().SilentConnections();
            auto silent = std::make_unique<Player>();
            silent->Open(Rig::kSilentChannel);
            hostkit::WaitUntil([&] { return TheRig().SilentConnections() > connections; },
                               kStartLimit);
            std::this_thread::sleep_for(150ms);  // inside its read
            // The channel's own timeout is 60 s, so a Close that sat out the read would show up as
            // nearly a minute.
            started = Clock::now();
            silent->Close();
            closeSilent.push_back(Milliseconds(Clock::now() - started));
            started = Clock::now();
            silent.reset();
            deleteSilent.push_back(Milliseconds(Clock::now() - started));
        }
    }
    const auto most = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    // Median and maximum stand side by side because one slow close in ten runs would not move the
    // median.
    state.counters["close_killed_ms"] = Median(closeKilled);
    state.counters["close_killed_max_ms"] = most(closeKilled);
    state.counters["delete_killed_ms"] = Median(deleteKilled);
    state.counters["delete_killed_max_ms"] = most(deleteKilled);
    state.counters["close_silent_ms"] = Median(closeSilent);
    state.counters["close_silent_max_ms"] = most(closeSilent);
    state.counters["delete_silent_ms"] = Median(deleteSilent);
    state.counters["delete_silent_max_ms"] = most(deleteSilent);
    state.counters["load"] = LoadAverage();
}
BENCHMARK(CloseWithDeadServer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kRefusedRuns = 10;

// A camera that refuses the password: the error comes from its answer, not
// from the 30 s timeout.
void RefusedLogin(benchmark::State& state) {
    // Brings the rig up before the first player, since the channel to open is described in its
    // device file.
    TheRig();
    std::vector<double> refused;
    for (auto _ : state) {
        for (int run = 0; run < kRefusedRuns; ++run) {
            Player player;
            const auto opened = Clock::now();
            player.Open(Rig::kRefusedChannel);
            // Waits for this one error code, so a different error does not count as a refusal; a
            // run without it adds no sample.
            if (hostkit::WaitUntil(
                    [&] { return player.ErrorAt(vidrexsdk::kCameraLoginRefused).has_value(); },
                    kStartLimit)) {
                // Measured to the moment OnError stored the error, so the polling delay is not
                // included.
                refused.push_back(
                    Milliseconds(*player.ErrorAt(vidrexsdk::kCameraLoginRefused) - opened));
            }
        }
    }
    state.counters["refused_ms"] = Median(refused);
    // With no samples there is no largest element to read, so the counter is 0, as Median gives
    // for an empty list.
    state.counters["refused_max_ms"] =
        refused.empty() ? 0.0 : *std::max_element(refused.begin(), refused.end());
    state.counters["load"] = LoadAverage();
}
BENCHMARK(RefusedLogin)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace live_bench

BENCHMARK_MAIN();
