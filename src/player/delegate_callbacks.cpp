#include "player/delegate_callbacks.h"

#include "player/wide_argument.h"

namespace TarvelMediaControl {

namespace {

using Player = TarvelMediaPlayer;

template <Player::PlaybackStatus SessionDelegates::*Member>
void CallStatus(void* context, LONG channel, LONG status) {
    (static_cast<const SessionDelegates*>(context)->*Member)(channel, status);
}

template <typename Function, Function SessionDelegates::*Member, typename Text>
void CallWithText(void* context, LONG value, Text text) {
    const WideArgument wide(text);
    (static_cast<const SessionDelegates*>(context)->*Member)(value, wide.get());
}

}  // namespace

SessionCallbacks CallbacksOf(const std::shared_ptr<SessionDelegates>& delegates) {
    SessionCallbacks callbacks;
    void* const context = delegates.get();
    if (delegates->playStatus) {
        callbacks.playStatus = {&CallStatus<&SessionDelegates::playStatus>, context};
    }
    if (delegates->deviceStatus) {
        callbacks.deviceStatus = {&CallStatus<&SessionDelegates::deviceStatus>, context};
    }
    if (delegates->playFrame) {
        callbacks.playFrame = {
            &CallWithText<Player::FrameRender, &SessionDelegates::playFrame, char*>, context};
    }
    if (delegates->errorStatus) {
        callbacks.errorStatus = {
            &CallWithText<Player::ErrorStatus, &SessionDelegates::errorStatus, const char*>,
            context};
    }
    callbacks.owner = delegates;
    return callbacks;
}

}  // namespace TarvelMediaControl
