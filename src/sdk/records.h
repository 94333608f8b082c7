// Records exchanged with the video library.
#pragma once

#include <cstddef>

#include "platform/win32/win32.h"

// The frame time the library fills in: a NUL-terminated 8-bit text in bytes
// 0 to 23, a signed 32-bit value (the UTC offset in seconds) in bytes 24 to
// 27, bytes 28 to 31 unused.
struct SVIDEO_FRAMETIME {
    char text[24];
    LONG value;
    BYTE reserved[4];
};
static_assert(sizeof(SVIDEO_FRAMETIME) == 32, "the library writes exactly 32 bytes");
static_assert(offsetof(SVIDEO_FRAMETIME, value) == 24, "the library puts the offset at byte 24");

// The library's clip format code: a 32-bit value passed through unchanged.
enum VIDEO_FORMAT : std::int32_t {};
static_assert(sizeof(VIDEO_FORMAT) == 4, "the library takes a 32-bit format code");
