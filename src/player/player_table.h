// The flat interface's table of players: handles are numbers that name an
// entry, never addresses, so a null, unknown or released handle is found
// to be none instead of being dereferenced.
//
// Threads: any; the table's lock is held only to look up, add or remove an
// entry, never while a player runs. A player found stays alive for as long
// as the finder holds it, also when another thread removes it meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "player/flat_player.h"

namespace TarvelMediaControl {

class PlayerTable {
  public:
    // The process's one table; never destroyed, so a host releasing players
    // during exit still finds it.
    static PlayerTable& Instance();

    PlayerTable() = default;
    PlayerTable(const PlayerTable&) = delete;
    PlayerTable& operator=(const PlayerTable&) = delete;

    // A handle not given out before (0 is never one).
    MediaPlayerHandle Add(std::shared_ptr<FlatPlayer> player);
    // The player of handle, or null.
    std::shared_ptr<FlatPlayer> Find(MediaPlayerHandle handle) const;
    // Takes the player of handle out of the table; null when there is none.
    std::shared_ptr<FlatPlayer> Remove(MediaPlayerHandle handle);

  private:
    mutable std::mutex mutex_;  // guards everything below
    std::unordered_map<MediaPlayerHandle, std::shared_ptr<FlatPlayer>> players_;
    MediaPlayerHandle lastHandle_ = 0;
};

}  // namespace TarvelMediaControl
