// The device file's live sources: any address, user name and password. An
// accepted camera address is shown without its credentials or query, the
// address FFmpeg is given carries exactly the user name and password meant
// for it (encoded so that FFmpeg splits the address where we do), and the
// device file accepts exactly the addresses the rules accept.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <string_view>

#include "devices/device_catalog.h"
#include "devices/live_source.h"
#include "fuzz_check.h"

namespace {

// The three texts of an input, separated by NUL bytes.
std::string_view Part(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return part;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;  // the encoding writes upper-case digits only
}

// Percent-decoding, as FFmpeg does it for a user name and a password; a '%'
// not followed by two digits is a broken promise of the encoding.
std::string Decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        FUZZ_CHECK(i + 2 < text.size());
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// The authority of an rtsp:// address: up to the first '/' or '?'.
std::string_view Authority(std::string_view address) {
    const std::string_view rest = address.substr(7);
    return rest.substr(0, rest.find_first_of("/?"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string address(Part(rest));
    const std::string user(Part(rest));
    const std::string password(Part(rest));

    const bool usable = vidrexsdk::CameraAddressProblem(address).empty();
    if (usable) {
        const std::string shown = vidrexsdk::ShownAddress(address);
        FUZZ_CHECK(shown.rfind("rtsp://", 0) == 0);
        FUZZ_CHECK(Authority(shown).find('@') == std::string_view::npos);
        FUZZ_CHECK(shown.find('?') == std::string::npos);

        const SecretText owned = vidrexsdk::CameraUrl(address, user, password);
        const std::string_view url = owned.view();
        FUZZ_CHECK(url.rfind("rtsp://", 0) == 0);
        if (vidrexsdk::HasOwnCredentials(address) || (user.empty() && password.empty())) {
            FUZZ_CHECK(url == address);
        } else {
            // FFmpeg takes the user info up to the authority's last '@'.
            const std::string_view authority = Authority(url);
            const std::size_t at = authority.rfind('@');
            FUZZ_CHECK(at != std::string_view::npos);
            const std::string_view info = authority.substr(0, at);
            FUZZ_CHECK(info.find_first_of("/?#@[] ") == std::string_view::npos);
            const std::size_t colon = info.find(':');
            FUZZ_CHECK(Decoded(info.substr(0, colon)) == user);
            FUZZ_CHECK(colon == std::string_view::npos
                           ? password.empty()
                           : info.find(':', colon + 1) == std::string_view::npos &&
                                 Decoded(info.substr(colon + 1)) == password);
            FUZZ_CHECK(authority.substr(at + 1) == Authority(address));
        }
    }

    // The same address in a device file: accepted exactly when the rules
    // accept it and the credentials fit.
    nlohmann::json file;
    file["devices"] = {{{"type", 1},
                        {"address", "127.0.0.1"},
                        {"port", 8000},
                        {"userName", user},
                        {"password", password},
                        {"channels", {{{"number", 1}, {"live", {{"rtsp", address}}}}}}}};
    std::string text;
    try {
        text = file.dump();
    } catch (const nlohmann::json::exception&) {
        return 0;  // not UTF-8: a device file cannot hold it
    }
    const auto contents = vidrexsdk::ParseDeviceFile(text);
    const bool fits =
        vidrexsdk::HasOwnCredentials(address) ||
        vidrexsdk::EncodedUserInfo(user, password).size() <= vidrexsdk::kMaxUserInfoBytes;
    FUZZ_CHECK(contents.problem.empty() == (usable && fits));
    if (contents.problem.empty()) {
        const auto& live = contents.devices.at(0)->channels.at(0).live;
        FUZZ_CHECK(live && live->address.view() == address);
    } else {
        // A refusal never repeats the password (one that no message could
        // hold by chance: messages are ASCII).
        const bool outsideAscii = std::any_of(password.begin(), password.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        });
        FUZZ_CHECK(!outsideAscii || contents.problem.find(password) == std::string::npos);
    }
    // Any text as a media file's path: refused or free of control bytes.
    if (vidrexsdk::FilePathProblem(address).empty()) {
        for (const char c : address) {
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
    }
    return 0;
}
