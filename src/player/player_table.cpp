#include "player/player_table.h"

#include <utility>

#include "player/utf16_text.h"
#include "player/wide_argument.h"

namespace TarvelMediaControl {

namespace {

// The host's record and context as the session got them; the callbacks'
// context.
struct HostRecord {
    MediaPlayerCallbacks callbacks;
    void* context;
};

template <MediaPlayerStatusCallback MediaPlayerCallbacks::*Member>
void CallStatus(void* context, LONG channel, LONG status) {
    const auto& host = *static_cast<const HostRecord*>(context);
    (host.callbacks.*Member)(host.context, channel, status);
}

// The library's text (CP_ACP) in UTF-16 for the host.
template <typename Function, Function MediaPlayerCallbacks::*Member, typename Text>
void CallWithText(void* context, LONG value, Text text) {
    const auto& host = *static_cast<const HostRecord*>(context);
    const WideArgument wide(text);
    (host.callbacks.*Member)(host.context, value, Utf16FromWide(wide.get()).get());
}

}  // namespace

SessionCallbacks TablePlayer::SessionCallbacksForHost() const {
    const auto record = std::make_shared<HostRecord>(HostRecord{callbacks, context});
    void* const session = record.get();
    SessionCallbacks forSession;
    if (callbacks.playStatus != nullptr) {
        forSession.playStatus = {&CallStatus<&MediaPlayerCallbacks::playStatus>, session};
    }
    if (callbacks.deviceStatus != nullptr) {
        forSession.deviceStatus = {&CallStatus<&MediaPlayerCallbacks::deviceStatus>, session};
    }
    if (callbacks.playFrame != nullptr) {
        forSession.playFrame = {
            &CallWithText<MediaPlayerFrameCallback, &MediaPlayerCallbacks::playFrame, char*>,
            session};
    }
    if (callbacks.errorStatus != nullptr) {
        forSession.errorStatus = {&CallWithText<MediaPlayerErrorCallback,
                                                &MediaPlayerCallbacks::errorStatus, const char*>,
                                  session};
    }
    forSession.owner = record;
    return forSession;
}

PlayerTable& PlayerTable::Instance() {
    static auto* const table = new PlayerTable();  // intentionally never deleted
    return *table;
}

MediaPlayerHandle PlayerTable::Add(std::shared_ptr<TablePlayer> player) {
    const std::lock_guard lock(mutex_);
    // Numbers run on past released ones; after a wrap, past 0 and past any
    // still held.
    do {
        ++lastHandle_;
    } while (lastHandle_ == 0 || players_.contains(lastHandle_));
    players_.emplace(lastHandle_, std::move(player));
    return lastHandle_;
}

std::shared_ptr<TablePlayer> PlayerTable::Find(MediaPlayerHandle handle) const {
    const std::lock_guard lock(mutex_);
    const auto found = players_.find(handle);
    return found == players_.end() ? nullptr : found->second;
}

std::shared_ptr<TablePlayer> PlayerTable::Remove(MediaPlayerHandle handle) {
    const std::lock_guard lock(mutex_);
    const auto found = players_.find(handle);
    if (found == players_.end()) {
        return nullptr;
    }
    std::shared_ptr<TablePlayer> player = std::move(found->second);
    players_.erase(found);
    return player;
}

}  // namespace TarvelMediaControl
