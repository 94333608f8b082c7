// The player control as the flat interface holds it: the control itself,
// with the host's context-carrying callbacks turned into its delegates and
// the host base's window teardown reachable by window handle.
//
// Threads: as the control (tarvel_media_player.h).
#pragma once

#include <mediacontrol/mediacontrol_player.h>

#include "player/tarvel_media_player.h"

namespace TarvelMediaControl {

class FlatPlayer final : public TarvelMediaPlayer {
  public:
    using TarvelMediaPlayer::TarvelMediaPlayer;

    // SetDelegate with delegates that call the host's functions with its
    // context and UTF-16 texts; a null function gives a delegate that does
    // nothing.
    void SetHostCallbacks(const MediaPlayerCallbacks& callbacks, void* context);

    // BuildWindow, remembering that it was asked for.
    HWND BuildWindowOnce(HWND parent);
    bool BuildAttempted() const { return buildAttempted_; }

    // What the host base's DestroyWindowCore(window) does: for the hosted
    // window, by destroying it (the base then tears the control's part down
    // once, as for a window destroyed from outside); for any other window,
    // the teardown alone, leaving that window as it is.
    void DestroyWindowFor(HWND window);

  private:
    bool buildAttempted_ = false;
};

}  // namespace TarvelMediaControl
