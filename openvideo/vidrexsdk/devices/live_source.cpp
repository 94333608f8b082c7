#include "devices/live_source.h"

#include <array>
#include <cstdio>

namespace vidrexsdk {
namespace {

constexpr std::string_view kScheme = "rtsp://";

// FFmpeg reads these query items of an RTSP address as its own transport
// choices instead of passing them to the camera.
constexpr std::array<std::string_view, 6> kTransportWords = {"udp",  "tcp",   "multicast",
                                                             "http", "https", "filter_src"};

struct Parts {
    std::string_view userInfo;  // without the '@'
    bool hasUserInfo = false;
    std::string_view hostPort;
    std::string_view path;   // from the first '/' after the authority, without the query
    std::string_view query;  // without the '?'
    bool hasQuery = false;
};

// An address that does not begin with kScheme has no parts.
Parts Split(std::string_view address) {
    Parts parts;
    if (address.substr(0, kScheme.size()) != kScheme) {
        return parts;
    }
    std::string_view rest = address.substr(kScheme.size());
    const std::size_t authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        parts.hasUserInfo = true;
        parts.userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
    }
    parts.hostPort = authority;
    const std::size_t question = rest.find('?');
    parts.path = rest.substr(0, question);
    if (question != std::string_view::npos) {
        parts.hasQuery = true;
        parts.query = rest.substr(question + 1);
    }
    return parts;
}

std::string PortProblem(std::string_view port) {
    if (port.empty() || port.size() > 5) {
        return "its port is not a number from 1 to 65535";
    }
    long value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') {
            return "its port is not a number from 1 to 65535";
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535 ? "" : "its port is not a number from 1 to 65535";
}

std::string HostPortProblem(std::string_view hostPort) {
    std::string_view port;
    bool hasPort = false;
    if (!hostPort.empty() && hostPort.front() == '[') {
        const std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos || close == 1) {
            return "its host is an unclosed or empty [IPv6 address]";
        }
        std::string_view after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return "its host has text after the [IPv6 address]";
            }
            hasPort = true;
            port = after.substr(1);
        }
    } else {
        const std::size_t colon = hostPort.find(':');
        if (colon == 0 || hostPort.empty()) {
            return "it has no host";
        }
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = hostPort.substr(colon + 1);
        }
        if (hostPort.substr(0, colon).find_first_of("[]") != std::string_view::npos) {
            return "its host has a bracket";
        }
    }
    return hasPort ? PortProblem(port) : "";
}

std::string QueryProblem(std::string_view query) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        for (const std::string_view word : kTransportWords) {
            if (item == word) {
                return "its query has \"" + std::string(word) +
                       "\", which FFmpeg takes as a transport: use \"transport\"";
            }
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return "";
}

// RFC 3986's unreserved characters and sub-delimiters stand as they are in a
// user name or password; everything else is percent-encoded (the ':' too,
// inside each part).
bool Plain(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    constexpr std::string_view kPlain = "-._~!$&'()*+,;=";
    return kPlain.find(static_cast<char>(c)) != std::string_view::npos;
}

void AppendEncoded(WipingString<char>& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (Plain(byte)) {
            out.push_back(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out.append(escaped, 3);
            SecureZeroMemory(escaped, sizeof escaped);
        }
    }
}

}  // namespace

std::string CameraAddressProblem(std::string_view address) {
    if (address.substr(0, kScheme.size()) != kScheme) {
        return "it does not begin with rtsp://";
    }
    if (address.size() > kMaxAddressBytes) {
        return "it is longer than " + std::to_string(kMaxAddressBytes) + " bytes";
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return "it has a space, a control character or a character outside ASCII";
        }
    }
    if (address.find('#') != std::string_view::npos) {
        return "it has a fragment (#)";
    }
    const Parts parts = Split(address);
    if (parts.hasUserInfo &&
        (parts.userInfo.empty() || parts.userInfo.size() > kMaxUserInfoBytes)) {
        return "its user name and password are empty or longer than " +
               std::to_string(kMaxUserInfoBytes) + " bytes";
    }
    if (std::string problem = HostPortProblem(parts.hostPort); !problem.empty()) {
        return problem;
    }
    return parts.hasQuery ? QueryProblem(parts.query) : "";
}

bool HasOwnCredentials(std::string_view address) {
    return Split(address).hasUserInfo;
}

std::string ShownAddress(std::string_view address) {
    const Parts parts = Split(address);
    return std::string(kScheme) + std::string(parts.hostPort) + std::string(parts.path);
}

SecretText EncodedUserInfo(std::string_view userName, std::string_view password) {
    WipingString<char> out;
    AppendEncoded(out, userName);
    if (!password.empty()) {
        out.push_back(':');
        AppendEncoded(out, password);
    }
    return SecretText(std::move(out));
}

SecretText CameraUrl(std::string_view address, std::string_view userName,
                     std::string_view password) {
    if (HasOwnCredentials(address) || (userName.empty() && password.empty())) {
        return SecretText(address);
    }
    const SecretText userInfo = EncodedUserInfo(userName, password);
    WipingString<char> url;
    // Sized at once: a reallocation would give back a block with a copy.
    url.reserve(address.size() + userInfo.size() + 1);
    url.append(kScheme);
    url.append(userInfo.view());
    url.push_back('@');
    url.append(address.substr(kScheme.size()));
    return SecretText(std::move(url));
}

std::string FilePathProblem(std::string_view path) {
    if (path.empty()) {
        return "it is empty";
    }
    if (path.size() > kMaxPathBytes) {
        return "it is longer than " + std::to_string(kMaxPathBytes) + " bytes";
    }
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "it has a control character";
        }
    }
    return "";
}

}  // namespace vidrexsdk
