// FFmpeg's error codes as text for descriptions: "what: FFmpeg's words".
#pragma once

#include <string>

namespace vidrexsdk {

std::string DescribeAvError(const std::string& what, int error);

}  // namespace vidrexsdk
