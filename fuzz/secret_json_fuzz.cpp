// The device file's parse, framed so that the parser leaves no copy of a
// password behind, accepts exactly the texts a plain parse accepts and
// gives the same value: no text completes the frame into something else.
// Only a NUL byte, which a plain parse takes for the end of the text (and
// so would ignore what follows), is refused wherever it stands.
#include <nlohmann/json.hpp>

#include "devices/secret_json.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool accepted = text.find('\0') == std::string_view::npos &&
                          nlohmann::json::accept(text.begin(), text.end());
    try {
        const vidrexsdk::SecretJson framed = vidrexsdk::ParseLeavingNoCopy(text);
        FUZZ_CHECK(accepted);
        const nlohmann::json plain = nlohmann::json::parse(text.begin(), text.end());
        FUZZ_CHECK(nlohmann::json::parse(framed.dump()) == plain);
    } catch (const std::runtime_error&) {
        FUZZ_CHECK(!accepted);
    } catch (const nlohmann::json::exception&) {
        // A number beyond a double, which only building the value refuses:
        // a plain parse refuses it too.
        bool plainRefuses = false;
        try {
            (void)nlohmann::json::parse(text.begin(), text.end());
        } catch (const nlohmann::json::exception&) {
            plainRefuses = true;
        }
        FUZZ_CHECK(plainRefuses);
    }
    return 0;
}
