// The last decoded picture of a stream, kept for snapshots: the stream's
// thread hands over each frame it shows (a reference, not a copy), and a
// snapshot converts the one it finds at the stream's own size.
//
// Threads: any; Keep and Copy may run at the same time.
#pragma once

#include <mutex>

#include "frame_image.h"
#include "media/ffmpeg_owners.h"

namespace vidrexsdk {

class LastPicture {
  public:
    LastPicture();

    void Keep(const AVFrame& frame);
    // The kept picture at its own size; empty before the first frame.
    FrameImage Copy() const;

  private:
    mutable std::mutex mutex_;
    unique_frame frame_;  // guarded by mutex_
    bool held_ = false;   // guarded by mutex_
};

}  // namespace vidrexsdk
