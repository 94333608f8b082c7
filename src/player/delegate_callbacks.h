// The C++ face's callables as the session calls them: one callback per
// kind whose context is the face's copy of the callables, the library's
// texts widened on the way (WideArgument).
//
// Threads: the callbacks run on the library's and the timer's threads; the
// copy is read only. Ownership: the session keeps the copy (the callbacks'
// owner) until it is freed.
#pragma once

#include <mediacontrol/tarvel_media_player.h>

#include <memory>

#include "player/player_control.h"

namespace TarvelMediaControl {

// The callables as the session got them.
struct SessionDelegates {
    TarvelMediaPlayer::PlaybackStatus playStatus;
    TarvelMediaPlayer::PlaybackStatus deviceStatus;
    TarvelMediaPlayer::FrameRender playFrame;
    TarvelMediaPlayer::ErrorStatus errorStatus;
};

// The session's callbacks for the callables that are set, with delegates
// as their context and owner.
SessionCallbacks CallbacksOf(const std::shared_ptr<SessionDelegates>& delegates);

}  // namespace TarvelMediaControl
