/*
 * Turns the host's plain function pointers into the control's delegates through lambdas that hold
 * each pointer by value, and picks one of two teardown routes by comparing window handles.
 */
#include "player/flat_player.h"

#include "player/utf16_text.h"

namespace TarvelMediaControl {

void FlatPlayer::SetHostCallbacks(MediaPlayerStatusCallback playStatus,
                                  MediaPlayerStatusCallback deviceStatus,
                                  MediaPlayerFrameCallback playFrame,
                                  MediaPlayerErrorCallback errorStatus) {
    const auto forStatus = [](MediaPlayerStatusCallback host) {
        return PlaybackStatus([host](LONG channel, LONG value) {
            if (host != nullptr) {
                host(channel, value);
            }
        });
    };
    SetDelegate(forStatus(playStatus), forStatus(deviceStatus),
                FrameRender([playFrame](LONG timeZone, const wchar_t* frameRendered) {
                    if (playFrame != nullptr) {
                        // The UTF-16 text is a temporary that lasts only until the host's function
                        // returns, so a host that keeps it must copy it.
                        playFrame(timeZone, Utf16FromWide(frameRendered).get());
                    }
                }),
                ErrorStatus([errorStatus](LONG status, const wchar_t* fileName) {
                    if (errorStatus != nullptr) {
                        errorStatus(status, Utf16FromWide(fileName).get());
                    }
                }));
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
