/*
 * Puts a player in its own host window and turns its asynchronous behaviour into calls that wait
 * for a result. Open builds the window, then the player, attaches the probe and places the player;
 * Close takes this down again. In between, WaitPlaying polls the status held by the probe, and
 * Snapshot polls the file system.
 */
#include "shown_player.h"
#include "hostkit/wait_until.h"

#include <chrono>

#include "event_tally.h"
#include "report.h"

namespace demo {

std::unique_ptr<ShownPlayer> ShownPlayer::Open(const DemoContext& context, const std::string& name,
                                               const std::string& archiveStart, std::string& error,
                                               LONG channel) {
    auto shown = std::make_unique<ShownPlayer>(name);
    shown->host_ =
        HostWindow::Create(Widen("MediaControl demo: " + name).c_str(), kWidth, kHeight, error);
    if (!shown->host_) {
        return nullptr;
    }
    const hostkit::SimDevice& device = context.device;
    const bool live = archiveStart.empty();
    shown->player_ = std::make_unique<TarvelMediaControl::TarvelMediaPlayer>(
        device.type, Widen(device.address).c_str(), device.port, Widen(device.userName).c_str(),
        Widen(device.password).c_str(), channel != 0 ? channel : device.channel,
        live ? nullptr : Widen(archiveStart).c_str(), live, false);
    // Attached before placing, so that a status raised during placement is not missed.
    shown->probe_.Attach(*shown->player_);
    shown->window_ = shown->host_->Place(*shown->player_, error);
    // Dropping `shown` here runs Close, which disposes of the player already built.
    if (shown->window_ == nullptr) {
        return nullptr;
    }
    return shown;
}

ShownPlayer::~ShownPlayer() {
    Close();
}

bool ShownPlayer::WaitPlaying() {
    return hostkit::WaitUntil([this] { return probe_.LastPlayStatus() == 2; },
                              std::chrono::seconds(10));
}

bool ShownPlayer::Snapshot(const std::filesystem::path& path, bool jpeg, PictureInfo& info,
                           std::string& error) {
    std::error_code ignored;
    // A picture left by an earlier run would otherwise satisfy the wait below at once.
    std::filesystem::remove(path, ignored);
    player_->SnapShot(jpeg, Widen(path.string()).c_str());
    // The library writes the file itself; give it time to appear whole.
    error = "no file was written";
    // A partly written file that fails to load is simply tried again on the next poll.
    return hostkit::WaitUntil(
        [&] { return std::filesystem::exists(path) && LoadPicture(path, info, error); },
        std::chrono::seconds(5));
}

bool ShownPlayer::Close() {
    if (!player_) {
        return true;
    }
    player_->Dispose();
    player_.reset();
    // A disposed player has closed its session, which logs two lines.
    ++Tally().closedPlayers;
    // Checked while the host still exists: destroying a parent window destroys its children too,
    // which would hide a player that left its window behind.
    const bool gone = window_ == nullptr || IsWindow(window_) == FALSE;
    window_ = nullptr;
    host_.reset();
    return gone;
}

}  // namespace demo
