#include "player/flat_player.h"

#include "player/utf16_text.h"

namespace TarvelMediaControl {

void FlatPlayer::SetHostCallbacks(const MediaPlayerCallbacks& callbacks, void* context) {
    const auto forStatus = [context](MediaPlayerStatusCallback host) {
        return PlaybackStatus([host, context](LONG channel, LONG value) {
            if (host != nullptr) {
                host(context, channel, value);
            }
        });
    };
    SetDelegate(
        forStatus(callbacks.playStatus), forStatus(callbacks.deviceStatus),
        FrameRender(
            [host = callbacks.playFrame, context](LONG timeZone, const wchar_t* frameRendered) {
                if (host != nullptr) {
                    host(context, timeZone, Utf16FromWide(frameRendered).get());
                }
            }),
        ErrorStatus([host = callbacks.errorStatus, context](LONG status, const wchar_t* fileName) {
            if (host != nullptr) {
                host(context, status, Utf16FromWide(fileName).get());
            }
        }));
}

HWND FlatPlayer::BuildWindowOnce(HWND parent) {
    buildAttempted_ = true;
    return BuildWindow(parent);
}

void FlatPlayer::DestroyWindowFor(HWND window) {
    // Before a window is built Handle() may be null too; the null test keeps two nulls from
    // counting as a match.
    if (window != nullptr && window == Handle()) {
        DestroyWindow(window);
        return;
    }
    DestroyWindowCore(wpf::HandleRef(this, window));
}

}  // namespace TarvelMediaControl
