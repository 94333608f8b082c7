#include "devices/secret_json.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace vidrexsdk {
namespace {

// The parser keeps a copy of each token it reads in a buffer of its own,
// which grows by reallocation as a token outgrows it and is freed unwiped.
// So the text is parsed framed as ["xx…x", <text>, "xx…x"], both strings as
// long as the text: the first token sizes that buffer for every later one
// at once, and the last overwrites whatever the buffer still holds before
// it goes. Neither copy of the x's is a secret.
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

    explicit FramedText(std::string_view text) : text_(text) {}

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, Size()}; }
    // Where the text itself starts.
    std::size_t Offset() const { return 4 + text_.size(); }

  private:
    std::size_t Size() const { return 8 + 3 * text_.size(); }

    char At(std::size_t at) const {
        const std::size_t n = text_.size();
        if (at == 0) {
            return '[';
        }
        if (at == 1 || at == 2 + n || at == 5 + 2 * n || at == 6 + 3 * n) {
            return '"';
        }
        if (at == 3 + n || at == 4 + 2 * n) {
            return ',';
        }
        if (at == 7 + 3 * n) {
            return ']';
        }
        if (at >= Offset() && at < Offset() + n) {
            return text_[at - Offset()];
        }
        return 'x';
    }

    std::string_view text_;
};

}  // namespace

SecretJson ParseLeavingNoCopy(std::string_view text) {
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
