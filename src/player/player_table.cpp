/*
 * Hands out numbers for players and shares ownership of each player between the table and whoever
 * has looked it up, with every access to the map made under one lock.
 */
#include "player/player_table.h"

#include <utility>

namespace TarvelMediaControl {

PlayerTable& PlayerTable::Instance() {
    static auto* const table = new PlayerTable();  // intentionally never deleted
    return *table;
}

MediaPlayerHandle PlayerTable::Add(std::shared_ptr<FlatPlayer> player) {
    const std::lock_guard lock(mutex_);
    // Numbers run on past released ones; after a wrap, past 0 and past any
    // still held.
    do {
        // Counts up before use, so the first handle is 1.
        ++lastHandle_;
    } while (lastHandle_ == 0 || players_.contains(lastHandle_));
    players_.emplace(lastHandle_, std::move(player));
    return lastHandle_;
}

std::shared_ptr<FlatPlayer> PlayerTable::Find(MediaPlayerHandle handle) const {
    const std::lock_guard lock(mutex_);
    const auto found = players_.find(handle);
    // Copies the shared_ptr while the lock is held, so a concurrent Remove cannot free the player
    // first.
    return found == players_.end() ? nullptr : found->second;
}

std::shared_ptr<FlatPlayer> PlayerTable::Remove(MediaPlayerHandle handle) {
    const std::lock_guard lock(mutex_);
    const auto found = players_.find(handle);
    if (found == players_.end()) {
        return nullptr;
    }
    // Moved out before the erase, so the player's destructor cannot run under the lock.
    std::shared_ptr<FlatPlayer> player = std::move(found->second);
    players_.erase(found);
    return player;
}

}  // namespace TarvelMediaControl
