// The one way the library's decoders start: a libavcodec decoder opened for
// a stream's parameters.
//
// Threads: any; the context is the caller's.
#pragma once

#include <string>

#include "media/ffmpeg_owners.h"

namespace vidrexsdk {

// A decoder for `parameters`, whose packets carry timestamps in `timeBase`,
// decoding on `threads` threads (1: the calling thread alone). Null, with
// `problem` set, when this build of FFmpeg has no decoder for the codec or it
// cannot be opened with these parameters.
unique_codec_context OpenDecoderContext(const AVCodecParameters& parameters, AVRational timeBase,
                                        int threads, std::string& problem);

}  // namespace vidrexsdk
