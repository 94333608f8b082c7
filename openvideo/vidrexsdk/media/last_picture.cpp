#include "media/last_picture.h"

#include "media/frame_scaler.h"

namespace vidrexsdk {

LastPicture::LastPicture() : frame_(av_frame_alloc()) {}

void LastPicture::Keep(const AVFrame& frame) {
    const std::lock_guard lock(mutex_);
    if (!frame_) {
        return;
    }
    av_frame_unref(frame_.get());
    held_ = av_frame_ref(frame_.get(), &frame) >= 0;
}

FrameImage LastPicture::Copy() const {
    unique_frame copy(av_frame_alloc());
    if (!copy) {
        return {};
    }
    {
        const std::lock_guard lock(mutex_);
        if (!held_ || av_frame_ref(copy.get(), frame_.get()) < 0) {
            return {};
        }
    }
    // Converted outside the lock: the stream's thread never waits for a
    // snapshot.
    FrameImage picture;
    FrameScaler scaler;
    if (!scaler.Scale(*copy.get(), copy->width, copy->height, 10, picture)) {
        return {};
    }
    return picture;
}

}  // namespace vidrexsdk
