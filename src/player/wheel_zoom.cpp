// The control's message hook: mouse-wheel digital zoom.
#include "playback/playback_control_app.h"
#include "player/playback_class.h"
#include "player/player_control.h"

namespace TarvelMediaControl {

namespace {

constexpr LONG kMinScale = 10;
constexpr LONG kMaxScale = 80;
constexpr double kWheelEndMs = 100;

}  // namespace

void PlayerControl::WndProc(HWND /*hwnd*/, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    // Without a session the timers are closed too, and nothing would clear
    // the flag again.
    if (msg == WM_MOUSEWHEEL && _Playback && detectMouseWheelTimer) {
        isRedrawBg = true;
        wheelBurstOpen_->store(true);
        // Restarts the countdown: the flag clears 100 ms after the last notch.
        detectMouseWheelTimer->SetInterval(kWheelEndMs);
        detectMouseWheelTimer->SetEnabled(true);
        // One step per message whatever its distance; no distance is a step
        // back.
        const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA);
        if (notches > 0) {
            if (scale < kMaxScale) {
                ++scale;
            }
        } else if (scale > kMinScale) {
            --scale;
        }
        _Playback->SetDigitalZoomScale(scale);
    }
}

}  // namespace TarvelMediaControl
