// A player placed in a host window of its own, with the demo's callbacks
// attached: what the live, snapshot and archive scenarios start from.
//
// Threads: the demo's user-interface thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <mediacontrol/tarvel_media_player.h>
#include "host_window.h"
#include "picture_files.h"
#include "player_probe.h"
#include "scenarios.h"

namespace demo {

class ShownPlayer {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    // Live view when archiveStart is empty, otherwise archive playback from
    // that time, of `channel` (0: the device's recorded channel). Null with
    // `error` when the player cannot be placed.
    static std::unique_ptr<ShownPlayer> Open(const DemoContext& context, const std::string& name,
                                             const std::string& archiveStart, std::string& error,
                                             LONG channel = 0);
    // Closes the player (as Close does).
    ~ShownPlayer();
    ShownPlayer(const ShownPlayer&) = delete;
    ShownPlayer& operator=(const ShownPlayer&) = delete;

    TarvelMediaControl::TarvelMediaPlayer& Player() { return *player_; }
    HWND Window() const { return window_; }
    PlayerProbe& Probe() { return probe_; }

    // Waits (with a generous deadline) for the play status 2 (playing).
    bool WaitPlaying();
    // Takes a snapshot into `path` (a JPEG or a BMP) and waits until the file
    // the library writes decodes; false with `error` when it does not.
    bool Snapshot(const std::filesystem::path& path, bool jpeg, PictureInfo& info,
                  std::string& error);
    // Disposes of the player (its session is closed, its window destroyed);
    // returns whether the window is gone. Later calls do nothing.
    bool Close();

    explicit ShownPlayer(const std::string& name) : probe_(name) {}

  private:
    // In this order: the probe outlives the player that calls it, and the
    // host window outlives the player's child window.
    PlayerProbe probe_;
    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<TarvelMediaControl::TarvelMediaPlayer> player_;
    HWND window_ = nullptr;
};

}  // namespace demo
