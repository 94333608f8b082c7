// One move-only owner for every native thing the system holds: the handle
// type and its release function are template arguments, each concrete owner
// is an alias (see sdk/owners.h, the player's brush and text owners).
// Releasing keeps the caller's last error, so cleanup in a destructor never
// changes what GetLastError reports.
#pragma once
#include "platform/seam_guard.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/win32/win32.h"

template <typename T, auto Release, T Invalid = T{}>
class unique_any {
  public:
    unique_any() = default;
    explicit unique_any(T value) : value_(value) {}
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    unique_any(unique_any&& other) noexcept : value_(other.release()) {}
    unique_any& operator=(unique_any&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    ~unique_any() { reset(); }

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Invalid; }

    // Owners of pointers are used like pointers.
    T operator->() const requires std::is_pointer_v<T> { return value_; }
    std::add_lvalue_reference_t<std::remove_pointer_t<T>> operator*()
        const requires std::is_pointer_v<T> {
        return *value_;
    }
    friend bool operator==(const unique_any& owner, std::nullptr_t) requires std::is_pointer_v<T> {
        return owner.value_ == nullptr;
    }

    // Gives up ownership without releasing.
    T release() { return std::exchange(value_, Invalid); }

    void reset(T value = Invalid) {
        T old = std::exchange(value_, value);
        if (old != Invalid) {
            const DWORD lastError = GetLastError();
            Release(old);
            SetLastError(lastError);
        }
    }

  private:
    T value_ = Invalid;
};
