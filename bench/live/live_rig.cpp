/*
 * Sets up the streams that the live benchmarks play and wraps the two sides they compare.
 * Rig::Start makes the media, starts both cameras, writes a device file that describes every
 * channel, and publishes its path in an environment variable, so it has to run before a Player
 * opens a channel. A Player logs in with the values written to that file and notes when pictures
 * and errors are reported, under a mutex because the benchmark polls from its own thread.
 * FfmpegReader runs ffmpeg as a child process and learns its progress only when Drain is called.
 * The free functions read CPU time, memory and load from the system, mostly through /proc.
 */
#include "live_rig.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hostkit/portable_runtime.h"
#include "rtspcamera/media_files.h"
#include "vidrexsdk/vidrexsdk.h"

namespace live_bench {
namespace {

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench-camera-pw";
// Long enough for a measurement and its warm-up: each client gets the file
// from its start.
constexpr int kMediaSeconds = 30;

const StreamSize kSizes[] = {
    {640, 360, 1, "/360"}, {1280, 720, 2, "/720"}, {1920, 1080, 3, "/1080"}};

}  // namespace

// Returns a reference into the static table, so callers may keep it. A height that is not in the
// table gets the 360p entry instead of an error.
const StreamSize& SizeOf(int lines) {
    for (const StreamSize& size : kSizes) {
        if (size.height == lines) {
            return size;
        }
    }
    return kSizes[0];
}

// RUSAGE_SELF adds up all threads of this process but no child processes, so the ffmpeg readers'
// work does not count here.
double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ChildCpuSeconds(pid_t child) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::ostringstream contents;
    contents << stat.rdbuf();
    const std::string text = contents.str();
    // The fields after the command's closing parenthesis; utime and stime
    // are the 12th and 13th of them.
    const std::size_t close = text.rfind(')');
    // A process that is gone leaves the text empty, which ends here with 0.
    if (close == std::string::npos) {
        return 0;
    }
    // Skips the parenthesis and the space after it, so field 1 is the state letter. The search
    // from the right keeps a command name with a parenthesis of its own from shifting the count.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) {
            ticks += std::stod(field);
        }
    }
    // The kernel counts in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double ResidentMegabytes(pid_t pid) {
    std::ifstream status(pid == 0 ? std::string("/proc/self/status")
                                  : "/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The value is in kB and std::stod stops at the unit: "204800 kB" gives 200.
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

double LoadAverage() {
    double load = 0;
    // The first number in the file is the one-minute average; if the read fails, the result stays
    // 0.
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

Rig::Rig()
    : silent_(std::make_unique<vidrexsdk_test::ScriptedRtspPeer>(vidrexsdk_test::PeerScript{})) {}

std::string Rig::ReaderAddress(const StreamSize& size) const {
    std::string address = camera_->Address(size.mount);
    address.insert(std::string("rtsp://").size(), std::string(kUser) + ":" + kPassword + "@");
    return address;
}

int Rig::SilentConnections() const {
    return silent_->Connections();
}

// Builds in order of need: media before the camera that serves it, both cameras before the device
// file that holds their addresses, and the environment variable last. If a step fails, the result
// is null and the half-built rig is destroyed on return.
std::unique_ptr<Rig> Rig::Start(std::string& error) {
    std::unique_ptr<Rig> rig(new Rig());
    rtspcamera::CameraConfig config;
    config.auth = "digest";
    config.users = {{kUser, kPassword}};
    for (const StreamSize& size : kSizes) {
        const auto media =
            rtspcamera::MakeMedia({size.width, size.height, "h264", "aac", kMediaSeconds},
                                  rtspcamera::MediaCacheFolder(), error);
        if (!media) {
            return nullptr;
        }
        config.mounts.push_back({size.mount, *media, "h264", "aac"});
    }
    rig->camera_ = rtspcamera::RtspCamera::Start(config, rig->work_.Path(), error);
    if (!rig->camera_) {
        return nullptr;
    }
    // The second camera gets a folder of its own, so that the two do not work in the same one.
    const auto spareFolder = rig->work_.Path() / "spare";
    std::filesystem::create_directories(spareFolder);
    rtspcamera::CameraConfig spare = config;
    // Keeps only the first mount, the 360p stream, which channel 4 then names through kSizes[0].
    spare.mounts.resize(1);
    rig->spare_ = rtspcamera::RtspCamera::Start(spare, spareFolder, error);
    if (!rig->spare_) {
        return nullptr;
    }
    std::string channels;
    for (const StreamSize& size : kSizes) {
        channels += std::string(channels.empty() ? "" : ", ") + R"({"number": )" +
                    std::to_string(size.channel) + R"(, "live": {"rtsp": ")" +
                    rig->camera_->Address(size.mount) + R"("}})";
    }
    // These channel numbers have to match kSpareChannel and kSilentChannel in the header, as
    // number 6 below matches kRefusedChannel.
    channels += R"(, {"number": 4, "live": {"rtsp": ")" + rig->spare_->Address(kSizes[0].mount) +
                R"("}}, {"number": 5, "live": {"rtsp": "rtsp://127.0.0.1:)" +
                std::to_string(rig->silent_->Port()) + R"(/cam", "timeoutMs": 60000}})";
    // Only this channel's address carries a login. The device entry still holds the right
    // password, so the refusal comes from the address alone.
    std::string refused = rig->camera_->Address(kSizes[0].mount);
    refused.insert(std::string("rtsp://").size(), std::string(kUser) + ":not-the-password@");
    channels += R"(, {"number": 6, "live": {"rtsp": ")" + refused + R"(", "timeoutMs": 30000}})";
    const auto path = rig->work_.Path() / "devices.json";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the variable below points to it.
    std::ofstream(path) << R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 8000,)"
                        << R"( "userName": ")" << kUser << R"(", "password": ")" << kPassword
                        << R"(", "channels": [)" << channels << "]}]}";
    hostkit::SetEnvironment(vidrexsdk::kDevicesVariable, path.string());
    return rig;
}

// After this body the members go in reverse order of declaration: the silent peer and the cameras
// first, the temporary folder they work in last.
Rig::~Rig() {
    hostkit::UnsetEnvironment(vidrexsdk::kDevicesVariable);
}

Player::Player() : vidrex_(GetVidrex()) {
    // A window class can be registered only once under its name in a process, so a static does it
    // for the first player and later ones reuse it.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LiveBenchTile";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    // A WS_POPUP window has no border or caption, so its client area is the full tile size.
    window_ = CreateWindowExW(0, L"LiveBenchTile", L"", WS_POPUP, 0, 0, kTileWidth, kTileHeight,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Address, type, port and login repeat what Rig::Start writes to the device file; change them
    // together.
    V().SetIPAddress("127.0.0.1");
    V().SetDeviceType(1);
    V().SetPort(8000);
    V().SetUserName(kUser);
    V().SetPassword(kPassword);
    V().Op40(1);
    V().Op44(this);
    V().SetDisplayWindow(window_);
}

// The player goes before its window, so it cannot paint into a destroyed one or report to a
// listener whose members are gone.
Player::~Player() {
    vidrex_.reset();
    DestroyWindow(window_);
}

void Player::OnPlayStatus(LONG /*channel*/, LONG status) {
    if (status == vidrexsdk::kPlaying) {
        const std::lock_guard lock(mutex_);
        // Only the first report of playing counts; a later one, after a reconnect for example,
        // leaves the time as it is.
        if (!firstPicture_) {
            firstPicture_ = Clock::now();
        }
    }
}

void Player::OnError(LONG error, const char* description) {
    const std::lock_guard lock(mutex_);
    // Gives text such as "17: stream lost"; a null description leaves the part after the colon
    // empty.
    lastError_ = std::to_string(error) + ": " + (description != nullptr ? description : "");
    errors_.emplace_back(error, Clock::now());
}

std::optional<Clock::time_point> Player::ErrorAt(LONG code) const {
    const std::lock_guard lock(mutex_);
    // Errors are stored in order of arrival, so the first match is the earliest.
    for (const auto& [error, at] : errors_) {
        if (error == code) {
            return at;
        }
    }
    return std::nullopt;
}

std::string Player::LastError() const {
    const std::lock_guard lock(mutex_);
    return lastError_;
}

// True means only that the call was accepted; the picture is reported later through OnPlayStatus.
bool Player::Open(LONG channel) {
    LONG out = 0;
    return V().OpenLive(channel, out, 1, nullptr) == vidrexsdk::kOk;
}

std::optional<Clock::time_point> Player::FirstPicture() const {
    const std::lock_guard lock(mutex_);
    return firstPicture_;
}

VidrexStreamCounters Player::Counters() {
    VidrexStreamCounters counters{};
    VidrexGetStreamCounters(vidrex_.get(), &counters);
    return counters;
}

void Player::Close() {
    V().Close();
}

std::optional<FfmpegReader> FfmpegReader::Start(const std::string& input, int frames,
                                                const std::filesystem::path& work,
                                                std::string& error,
                                                const std::vector<std::string>& inputOptions) {
    std::vector<std::string> args = {"ffmpeg",    "-hide_banner", "-nostdin", "-nostats",
                                     "-loglevel", "error",        "-threads", "1"};
    // The transport option belongs to the RTSP input, so a local file must not get it.
    if (input.rfind("rtsp://", 0) == 0) {
        args.insert(args.end(), {"-rtsp_transport", "tcp"});
    }
    // ffmpeg applies options to the next file named, so these have to stand before -i.
    args.insert(args.end(), inputOptions.begin(), inputOptions.end());
    args.insert(args.end(), {"-i", input, "-an", "-filter_threads", "1", "-vf",
                             "scale=" + std::to_string(kTileWidth) + ":" +
                                 std::to_string(kTileHeight) + ":flags=bilinear,format=bgr0"});
    if (frames > 0) {
        args.insert(args.end(), {"-frames:v", std::to_string(frames)});
    }
    // Progress goes to standard output every 50 ms, where Drain reads it; the null output discards
    // the converted frames.
    args.insert(args.end(), {"-progress", "pipe:1", "-stats_period", "0.05", "-f", "null", "-"});
    auto process = rtspcamera::ChildProcess::Start(args, work / "ffmpeg-reader.log", error);
    if (!process) {
        return std::nullopt;
    }
    return FfmpegReader(std::move(*process));
}

// A timeout of zero ends the loop as soon as no line is waiting. The frame count is ffmpeg's
// running total, so the latest line replaces the earlier value.
void FfmpegReader::Drain() {
    while (auto line = process_.ReadLine(std::chrono::milliseconds(0))) {
        if (line->rfind("frame=", 0) == 0) {
            frames_ = std::stoll(line->substr(6));
            if (frames_ > 0 && !firstFrame_) {
                // This is the time the report was read, so it lags the decoded frame by up to a
                // report period plus the caller's polling interval.
                firstFrame_ = Clock::now();
            }
        }
    }
}

}  // namespace live_bench
