// What the live-video benchmarks stand on: one camera (GStreamer's RTSP
// server) serving a 360p, a 720p and a 1080p stream, a device file naming
// them as channels 1, 2 and 3, players of the open video library painting
// into windows of their own, and the ffmpeg program doing the same work on
// the same streams, with the CPU time, memory and frames of each side.
// Linux only (/proc).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "openvideo/scripted_rtsp_peer.h"
#include "platform/win32/win32.h"
#include "rtspcamera/child_process.h"
#include "rtspcamera/rtsp_camera.h"
#include "sdk/owners.h"
#include "support/temp_dir.h"
#include "vidrexsdk/stream_counters.h"

namespace live_bench {

using Clock = std::chrono::steady_clock;

struct StreamSize {
    int width;
    int height;
    LONG channel;
    const char* mount;
};
const StreamSize& SizeOf(int lines);  // 360, 720 or 1080

// The tile every player paints into, and the size ffmpeg scales to.
inline constexpr int kTileWidth = 640;
inline constexpr int kTileHeight = 360;
inline constexpr int kFramesPerSecond = 25;

double ProcessCpuSeconds();           // this process, user + system
double ChildCpuSeconds(pid_t child);  // from /proc/<pid>/stat
double ResidentMegabytes(pid_t pid);  // VmRSS; pid 0: this process
double LoadAverage();                 // one minute

class Rig {
  public:
    // Makes the media (cached), starts the camera, writes the device file.
    static std::unique_ptr<Rig> Start(std::string& error);
    ~Rig();

    // The address with the login in it, for the ffmpeg program.
    std::string ReaderAddress(const StreamSize& size) const;
    const std::filesystem::path& Work() const { return work_.Path(); }
    // Channel 4: a 360p stream of a camera of its own, to be killed.
    static constexpr LONG kSpareChannel = 4;
    rtspcamera::RtspCamera& Spare() { return *spare_; }
    // Channel 5: a peer that accepts and never answers (a 60 s timeout).
    static constexpr LONG kSilentChannel = 5;
    // Channel 6: the 360p stream, asked for with a wrong password (the
    // address's own), with a 30 s timeout.
    static constexpr LONG kRefusedChannel = 6;
    int SilentConnections() const;

  private:
    Rig();
    test_support::TempDir work_;
    std::unique_ptr<rtspcamera::RtspCamera> camera_;
    std::unique_ptr<rtspcamera::RtspCamera> spare_;
    std::unique_ptr<vidrexsdk_test::ScriptedRtspPeer> silent_;
};

// One player of the library: a Vidrex logged in to the rig's device, a
// window of kTileWidth by kTileHeight, and when its first picture was
// reported.
class Player final : public IAppListener {
  public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void OnPlayStatus(LONG channel, LONG status) override;
    void OnError(LONG error, const char* description) override;
    std::string LastError() const;
    // When the first OnError with this code came, if it did.
    std::optional<Clock::time_point> ErrorAt(LONG code) const;

    // OpenLive of the channel; the time it was called.
    bool Open(LONG channel);
    std::optional<Clock::time_point> FirstPicture() const;
    VidrexStreamCounters Counters();
    Vidrex& V() { return *vidrex_.get(); }
    void Close();

  private:
    HWND window_ = nullptr;
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> firstPicture_;
    std::string lastError_;
    std::vector<std::pair<LONG, Clock::time_point>> errors_;
    unique_vidrex vidrex_;  // last: goes first
};

// The ffmpeg program reading a stream and converting it to the tile's size
// and pixel format on one thread, as the player does, reporting its frames.
class FfmpegReader {
  public:
    // `frames`: stop after that many (0: run until ended). `inputOptions`
    // go before the input.
    static std::optional<FfmpegReader> Start(const std::string& input, int frames,
                                             const std::filesystem::path& work, std::string& error,
                                             const std::vector<std::string>& inputOptions = {});
    // Reads what it reported so far, without waiting.
    void Drain();
    std::int64_t Frames() const { return frames_; }
    std::optional<Clock::time_point> FirstFrame() const { return firstFrame_; }
    pid_t Pid() const { return process_.Pid(); }
    std::optional<int> Wait(std::chrono::milliseconds timeout) { return process_.Wait(timeout); }

  private:
    explicit FfmpegReader(rtspcamera::ChildProcess process) : process_(std::move(process)) {}
    rtspcamera::ChildProcess process_;
    std::int64_t frames_ = 0;
    std::optional<Clock::time_point> firstFrame_;
};

}  // namespace live_bench
