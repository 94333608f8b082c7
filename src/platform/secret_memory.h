// Memory for secrets (passwords and every text made from one), written on
// the platform's SecureZeroMemory: nothing that held a secret goes back to
// the heap before it is wiped.
//
//   SecretText password(host's text);          // wiped when it goes
//   vidrex.SetPassword(password.c_str());
//   WipingString<char> bytes;                  // every buffer it drops is wiped
//
// Threads: none of their own; the usual rules of the standard containers.
#pragma once
#include "platform/seam_guard.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/win32.h"

// An allocator that wipes each block before it goes back, so a container
// that grows leaves no copy behind in the blocks it gives up.
template <typename T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() noexcept = default;
    // Containers rebind their allocator implicitly, as they do std::allocator.
    template <typename U>
    // NOLINTNEXTLINE(google-explicit-constructor)
    WipingAllocator(const WipingAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* block, std::size_t count) noexcept {
        SecureZeroMemory(block, count * sizeof(T));
        std::allocator<T>().deallocate(block, count);
    }

    template <typename U>
    bool operator==(const WipingAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

// A string whose every buffer is wiped when it goes (its own small buffer
// is not: see BasicSecretText).
template <typename Char>
using WipingString = std::basic_string<Char, std::char_traits<Char>, WipingAllocator<Char>>;

// A NUL-terminated text that holds a secret. Its memory is wiped when it is
// destroyed, assigned over or moved from, the string's own small buffer
// (the text of a short secret lives inside the object) included.
template <typename Char>
class BasicSecretText {
  public:
    using String = WipingString<Char>;

    BasicSecretText() = default;
    // A null text gives an empty one. Allocated at its final size at once.
    explicit BasicSecretText(const Char* text) {
        if (text != nullptr) {
            text_.assign(text);
        }
    }
    explicit BasicSecretText(std::basic_string_view<Char> text) : text_(text) {}
    explicit BasicSecretText(String text) : text_(std::move(text)) {}
    BasicSecretText(const BasicSecretText& other) : text_(other.text_) {}
    BasicSecretText(BasicSecretText&& other) noexcept : text_(std::move(other.text_)) {
        other.Wipe();
    }
    BasicSecretText& operator=(const BasicSecretText& other) {
        if (this != &other) {
            Wipe();
            text_ = other.text_;
        }
        return *this;
    }
    BasicSecretText& operator=(BasicSecretText&& other) noexcept {
        if (this != &other) {
            Wipe();
            text_ = std::move(other.text_);
            other.Wipe();
        }
        return *this;
    }
    ~BasicSecretText() { Wipe(); }

    const Char* c_str() const noexcept { return text_.c_str(); }
    std::size_t size() const noexcept { return text_.size(); }
    bool empty() const noexcept { return text_.empty(); }
    std::basic_string_view<Char> view() const noexcept { return text_; }
    // A view, never a copy: for functions that read a text.
    // NOLINTNEXTLINE(google-explicit-constructor)
    operator std::basic_string_view<Char>() const noexcept { return text_; }
    bool operator==(const BasicSecretText& other) const { return text_ == other.text_; }

  private:
    void Wipe() noexcept {
        // The terminating NUL's place is part of the buffer too.
        SecureZeroMemory(text_.data(), (text_.capacity() + 1) * sizeof(Char));
        text_.clear();
    }

    String text_;
};

using SecretText = BasicSecretText<char>;
