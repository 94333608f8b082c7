// The live source a channel of the device file may name: a camera's RTSP
// address, or a media file played as a live stream. The rules for an
// address are here, in one place: what the file may hold, how it is shown in
// messages (never with a user name, a password or a query), and what FFmpeg
// is given to connect with.
#pragma once

#include <string>
#include <string_view>

#include "platform/secret_memory.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

struct LiveSource {
    enum class Kind { kCamera, kFile };
    Kind kind = Kind::kCamera;
    // A camera: the rtsp:// address as the file gives it, which may carry a
    // password. A file: its path, made absolute against the device file's
    // folder when it was relative.
    SecretText address;
    bool udp = false;       // a camera's transport; TCP by default
    LONG timeoutMs = 5000;  // a camera: connecting and silence bound
    bool operator==(const LiveSource&) const = default;
};

inline constexpr LONG kMinTimeoutMs = 100;
inline constexpr LONG kMaxTimeoutMs = 60000;
// Longest address and path the file may give.
inline constexpr std::size_t kMaxAddressBytes = 1000;
inline constexpr std::size_t kMaxPathBytes = 4096;
// FFmpeg keeps an RTSP address's user name and password in 127 bytes.
inline constexpr std::size_t kMaxUserInfoBytes = 127;

// What is wrong with a camera address, or empty when it is usable:
// "rtsp://" [user[:password]@] host [":" port] [path] ["?" query], printable
// ASCII without spaces, no fragment, a port from 1 to 65535, and no query
// item that would choose FFmpeg's transport (udp, tcp, multicast, http,
// https, filter_src): the file's "transport" does that.
std::string CameraAddressProblem(std::string_view address);

// True when the address carries its own user name (and password).
bool HasOwnCredentials(std::string_view address);

// The address as a message may show it: scheme, host, port and path; no
// user name, password or query. For a usable address only.
std::string ShownAddress(std::string_view address);

// The user name and password as an address carries them, percent-encoded
// where RTSP needs it ("user:password", or "user" without a password).
SecretText EncodedUserInfo(std::string_view userName, std::string_view password);

// What FFmpeg connects to: the address with `userName` and `password`
// unless it carries its own. A secret: never shown.
SecretText CameraUrl(std::string_view address, std::string_view userName,
                     std::string_view password);

// What is wrong with a media file's path, or empty: not empty, at most
// kMaxPathBytes, no control characters.
std::string FilePathProblem(std::string_view path);

}  // namespace vidrexsdk
