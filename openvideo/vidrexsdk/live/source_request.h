// How a channel's live source is opened and named: what FFmpeg is given
// (the camera's address with the device's credentials, or the file) and what
// messages show (never the credentials).
#pragma once

#include <string>

#include "devices/device_catalog.h"
#include "media/media_input.h"

namespace vidrexsdk {

// The device's user name and password go to a camera whose address carries
// none of its own.
InputRequest RequestFor(const LiveSource& source, const Device& device);
std::string ShownSource(const LiveSource& source);

}  // namespace vidrexsdk
