#include "present/window_painter.h"

#include "present/window_presenter.h"

namespace vidrexsdk {

void WindowPainter::SetWindow(HWND window) {
    const std::lock_guard lock(mutex_);
    window_ = window;
}

void WindowPainter::SetZoom(LONG zoomScale) {
    const std::lock_guard lock(mutex_);
    zoomScale_ = zoomScale;
}

void WindowPainter::Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
}

bool WindowPainter::Paint(const AVFrame& frame) {
    HWND window = nullptr;
    LONG zoomScale = 10;
    {
        const std::lock_guard lock(mutex_);
        if (stopped_ || window_ == nullptr) {
            return false;
        }
        window = window_;
        zoomScale = zoomScale_;
    }
    const auto size = WindowClientSize(window);
    if (!size) {
        const std::lock_guard lock(mutex_);
        if (window_ == window) {
            window_ = nullptr;
        }
        return false;
    }
    // Scaled outside the lock, so SetWindow and Stop wait only for the copy
    // into the window; the converter is set up again only when a size or the
    // zoom changed.
    if (!scaler_.Scale(frame, size->width, size->height, zoomScale, picture_)) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    if (stopped_ || window_ != window) {
        return false;
    }
    return PresentFrame(window, picture_);
}

}  // namespace vidrexsdk
