// Paints a stream's decoded frames into the window it was given: scaled to
// the window's client size (asked for each frame, since the host may resize
// the window at any time) and magnified by the digital zoom.
//
// Threads: Paint on the stream's thread. SetWindow, SetZoom and Stop from any
// thread; once SetWindow or Stop has returned, no frame is being painted into
// the window it replaced, so the host may destroy that window at once.
#pragma once

#include <mutex>

#include "frame_image.h"
#include "media/ffmpeg_owners.h"
#include "media/frame_scaler.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

class WindowPainter {
  public:
    WindowPainter(HWND window, LONG zoomScale) : window_(window), zoomScale_(zoomScale) {}

    void SetWindow(HWND window);
    void SetZoom(LONG zoomScale);
    // Nothing is painted any more.
    void Stop();

    // True when the frame reached a window. A window that has gone is let go.
    bool Paint(const AVFrame& frame);
    // How many times the scaler was set up (stream thread).
    int ScalerBuilds() const { return scaler_.Builds(); }

  private:
    std::mutex mutex_;      // held only to copy a finished picture into the window
    HWND window_;           // guarded by mutex_
    LONG zoomScale_;        // guarded by mutex_
    bool stopped_ = false;  // guarded by mutex_
    // The stream thread's own.
    FrameScaler scaler_;
    FrameImage picture_;
};

}  // namespace vidrexsdk
