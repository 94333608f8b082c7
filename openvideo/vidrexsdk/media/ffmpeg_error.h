// FFmpeg's error codes as text for descriptions.
#pragma once

#include <string>

namespace vidrexsdk {

// FFmpeg's own words for an error code.
std::string FfmpegErrorText(int error);
// "what: FFmpeg's words".
std::string DescribeAvError(const std::string& what, int error);

}  // namespace vidrexsdk
