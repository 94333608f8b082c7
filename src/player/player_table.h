// The flat interface's players and their table: handles are numbers that
// name an entry, never addresses, so a null, unknown or released handle is
// found to be none instead of being dereferenced.
//
// Threads: any; the table's lock is held only to look up, add or remove an
// entry, never while a player runs. A player found stays alive for as long
// as the finder holds it, also when another thread removes it meanwhile.
#pragma once

#include <mediacontrol/mediacontrol_player.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "player/player_control.h"

namespace TarvelMediaControl {

// One player of the flat interface: the control and the host's callbacks
// with their context, as MediaPlayerSetDelegate last gave them (copied for
// the session when the window is built). Used as the control is, by one
// thread at a time.
struct TablePlayer {
    template <typename... Args>
    explicit TablePlayer(Args&&... args) : control(std::forward<Args>(args)...) {}

    // What the session calls for the host's record and context.
    SessionCallbacks SessionCallbacksForHost() const;

    MediaPlayerCallbacks callbacks{};
    void* context = nullptr;
    PlayerControl control;
};

class PlayerTable {
  public:
    // The process's one table; never destroyed, so a host releasing players
    // during exit still finds it.
    static PlayerTable& Instance();

    PlayerTable() = default;
    PlayerTable(const PlayerTable&) = delete;
    PlayerTable& operator=(const PlayerTable&) = delete;

    // A handle not given out before (0 is never one).
    MediaPlayerHandle Add(std::shared_ptr<TablePlayer> player);
    // The player of handle, or null.
    std::shared_ptr<TablePlayer> Find(MediaPlayerHandle handle) const;
    // Takes the player of handle out of the table; null when there is none.
    std::shared_ptr<TablePlayer> Remove(MediaPlayerHandle handle);

  private:
    mutable std::mutex mutex_;  // guards everything below
    std::unordered_map<MediaPlayerHandle, std::shared_ptr<TablePlayer>> players_;
    MediaPlayerHandle lastHandle_ = 0;
};

}  // namespace TarvelMediaControl
