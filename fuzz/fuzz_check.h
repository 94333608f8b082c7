// What every fuzz target shares: a check that reports a broken promise as a
// finding (the fuzzer saves the input), and a reader that takes typed values
// from the front of the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace fuzz {

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }
    std::size_t remaining() const { return size_; }

    template <typename T>
    T Take() {
        T value{};
        const std::size_t n = sizeof(T) < size_ ? sizeof(T) : size_;
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }

    // Up to `max` bytes, as they are (NULs included).
    std::string Bytes(std::size_t max) {
        const std::size_t n = max < size_ ? max : size_;
        std::string bytes(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return bytes;
    }

    // A length-prefixed piece: one byte of length, then that many bytes.
    std::string Piece() { return Bytes(Take<std::uint8_t>()); }

    // Every 4 bytes left (fewer at the end) as one wchar_t value, whatever
    // it is: lone surrogates, values beyond U+10FFFF, negatives.
    std::wstring Wide(std::size_t maxChars) {
        std::wstring text;
        while (size_ > 0 && text.size() < maxChars) {
            text.push_back(static_cast<wchar_t>(Take<std::uint32_t>()));
        }
        return text;
    }

    std::string Rest() { return Bytes(size_); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace fuzz
