// Converts decoded frames into the library's 32-bit pictures (frame_image.h)
// at a chosen size, magnified about the centre by the digital zoom. The
// converter (swscale) is built again only when the frame's size or format,
// the chosen size or the zoom changes: a steady stream into a steady window
// costs one conversion a frame and nothing else.
//
// Threads: one thread at a time.
#pragma once

#include "frame_image.h"
#include "media/ffmpeg_owners.h"

namespace vidrexsdk {

class FrameScaler {
  public:
    FrameScaler();

    // Fills `picture` with `frame` scaled to width by height, magnified
    // zoomScale / 10 (10..80) about the centre; `picture`'s storage is
    // reused. False when the frame cannot be converted (the picture is then
    // left empty).
    bool Scale(const AVFrame& frame, int width, int height, int zoomScale, FrameImage& picture);

    // How many times the converter was built.
    int Builds() const { return builds_; }

  private:
    struct Shape {
        int sourceWidth = 0;
        int sourceHeight = 0;
        int format = -1;
        int width = 0;
        int height = 0;
        bool operator==(const Shape&) const = default;
    };

    unique_sws_context converter_;
    unique_frame cropped_;
    Shape shape_;
    int builds_ = 0;
};

}  // namespace vidrexsdk
