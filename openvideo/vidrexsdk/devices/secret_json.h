// JSON text that holds passwords (the device file), parsed so that no part
// of it stays in memory given back: the document's texts and containers
// wipe what they free, and so do the parser's buffers.
//
// Threads: none of their own.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/win32/win32.h"

namespace vidrexsdk {

using SecretJson = nlohmann::basic_json<std::map, std::vector, WipingString<char>, bool,
                                        std::int64_t, std::uint64_t, double, WipingAllocator>;

// Parses `text` as one JSON value. Throws std::runtime_error saying what is
// wrong and where, never quoting the text. A NUL byte anywhere is wrong (a
// plain parse would end the text there and ignore the rest).
SecretJson ParseLeavingNoCopy(std::string_view text);

}  // namespace vidrexsdk
