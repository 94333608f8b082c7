#include "media/frame_scaler.h"

#include <algorithm>

namespace vidrexsdk {
namespace {

constexpr int kNoZoom = 10;

}  // namespace

FrameScaler::FrameScaler() : cropped_(av_frame_alloc()) {}

bool FrameScaler::Scale(const AVFrame& frame, int width, int height, int zoomScale,
                        FrameImage& picture) {
    if (width <= 0 || height <= 0 || frame.width <= 0 || frame.height <= 0 || !cropped_) {
        picture.width = picture.height = 0;
        return false;
    }
    const AVFrame* source = &frame;
    if (zoomScale > kNoZoom) {
        // The middle 10/zoomScale of the picture, by moving the planes'
        // pointers: no copy.
        av_frame_unref(cropped_.get());
        if (av_frame_ref(cropped_.get(), &frame) < 0) {
            picture.width = picture.height = 0;
            return false;
        }
        const int keptWidth = std::max(frame.width * kNoZoom / zoomScale, 1);
        const int keptHeight = std::max(frame.height * kNoZoom / zoomScale, 1);
        cropped_->crop_left = static_cast<size_t>((frame.width - keptWidth) / 2);
        cropped_->crop_right = static_cast<size_t>(frame.width - keptWidth) - cropped_->crop_left;
        cropped_->crop_top = static_cast<size_t>((frame.height - keptHeight) / 2);
        cropped_->crop_bottom = static_cast<size_t>(frame.height - keptHeight) - cropped_->crop_top;
        if (av_frame_apply_cropping(cropped_.get(), 0) < 0) {
            picture.width = picture.height = 0;
            return false;
        }
        source = cropped_.get();
    }

    const Shape shape{source->width, source->height, source->format, width, height};
    if (!converter_ || !(shape == shape_)) {
        converter_.reset(sws_getContext(source->width, source->height,
                                        static_cast<AVPixelFormat>(source->format), width, height,
                                        AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr));
        shape_ = shape;
        ++builds_;
        if (!converter_) {
            picture.width = picture.height = 0;
            return false;
        }
    }
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(picture.pixels.data()), nullptr,
                               nullptr, nullptr};
    const int strides[4] = {width * 4, 0, 0, 0};
    const int lines = sws_scale(converter_.get(), source->data, source->linesize, 0, source->height,
                                planes, strides);
    return lines == height;
}

}  // namespace vidrexsdk
