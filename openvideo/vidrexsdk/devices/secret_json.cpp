#include "devices/secret_json.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace vidrexsdk {
namespace {

// The parser keeps a copy of each token it reads in a buffer of its own,
// which grows by reallocation when a token outgrows it, and is freed
// unwiped. So the text is parsed framed as ["xx…x", <text>, "xx…x"]: the
// first string sizes that buffer for every shorter token at once, so no
// reallocation frees a copy of one, and the last overwrites what the buffer
// still holds of them before it goes. The frame's strings are as long as
// the text, no token of which can be longer, but no longer than 16 KiB,
// which no password or address with credentials comes near: the frame
// costs a parse no more than the text itself does, or little.
constexpr std::size_t kMostFrameTokenChars = std::size_t{16} << 10;

class FramedText {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        Iterator() = default;
        Iterator(const FramedText* framed, std::size_t at) : framed_(framed), at_(at) {}
        char operator*() const { return framed_->At(at_); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

      private:
        const FramedText* framed_ = nullptr;
        std::size_t at_ = 0;
    };

    explicit FramedText(std::string_view text)
        : text_(text), x_(std::min(text.size(), kMostFrameTokenChars)) {}

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, Size()}; }
    // Where the text itself starts.
    std::size_t Offset() const { return 4 + x_; }

  private:
    // '[' '"' x… '"' ',' <text> ',' '"' x… '"' ']'
    std::size_t Size() const { return Offset() + text_.size() + 4 + x_; }

    char At(std::size_t at) const {
        const std::size_t x = x_;
        const std::size_t afterText = Offset() + text_.size();
        if (at >= Offset() && at < afterText) {
            return text_[at - Offset()];
        }
        if (at == 0) {
            return '[';
        }
        if (at == 1 || at == 2 + x || at == afterText + 1 || at == afterText + 2 + x) {
            return '"';
        }
        if (at == 3 + x || at == afterText) {
            return ',';
        }
        if (at == afterText + 3 + x) {
            return ']';
        }
        return 'x';
    }

    std::string_view text_;
    std::size_t x_;  // the length of the frame's strings
};

}  // namespace

SecretJson ParseLeavingNoCopy(std::string_view text) {
    // The parser ends its input at a NUL byte as at the end, so a text
    // holding `]` and then a NUL could close the frame early and be taken
    // for what stands before it.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw std::runtime_error("not JSON (at byte " + std::to_string(nul) + ")");
    }
    const FramedText framed(text);
    SecretJson frame;
    try {
        frame = SecretJson::parse(framed.begin(), framed.end());
    } catch (const SecretJson::parse_error& error) {
        // Its own message quotes the token it met.
        const std::size_t byte = error.byte > framed.Offset() ? error.byte - framed.Offset() : 0;
        throw std::runtime_error("not JSON (at byte " + std::to_string(byte) + ")");
    }
    // A text that is not one JSON value can still complete the frame.
    if (!frame.is_array() || frame.size() != 3) {
        throw std::runtime_error("not one JSON value");
    }
    return std::move(frame[1]);
}

}  // namespace vidrexsdk
