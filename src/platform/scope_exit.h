// One scope guard for every cleanup that must run however a scope is left
// (a return, an exception): scope_exit(callable) gives an object that calls
// it once, from its destructor, unless release() dismissed it first.
//
//   const auto leave = scope_exit([&] { gate.Leave(); });
//
// The callable runs on the thread that leaves the scope; it must not throw
// (the destructor is noexcept). Not copyable or movable: it belongs to its
// scope.
#pragma once

#include <type_traits>
#include <utility>

template <typename F>
class [[nodiscard]] scope_exit_guard {
  public:
    explicit scope_exit_guard(F&& callable) : callable_(std::forward<F>(callable)) {}
    scope_exit_guard(const scope_exit_guard&) = delete;
    scope_exit_guard& operator=(const scope_exit_guard&) = delete;
    scope_exit_guard(scope_exit_guard&&) = delete;
    scope_exit_guard& operator=(scope_exit_guard&&) = delete;
    ~scope_exit_guard() {
        if (armed_) {
            callable_();
        }
    }

    // The cleanup will not run.
    void release() noexcept { armed_ = false; }

  private:
    F callable_;
    bool armed_ = true;
};

template <typename F>
scope_exit_guard<std::decay_t<F>> scope_exit(F&& callable) {
    return scope_exit_guard<std::decay_t<F>>(std::decay_t<F>(std::forward<F>(callable)));
}
