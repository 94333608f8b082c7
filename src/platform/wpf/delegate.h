// Delegates: reference-like wrappers of any callable (free functions, member
// calls bound in a lambda, closures) with a managed invocation signature.
//
// A Delegate is cheap to copy; copies share one target and compare equal, so
// a copy can be used to detach a handler that was attached with the
// original (see Timer::RemoveElapsed). Two delegates made separately from
// the same callable are different delegates.
//
// Threads: a delegate may be copied, invoked and destroyed from any thread;
// the target is destroyed with the last copy, on whichever thread drops it.
// Invoking runs the callable on the calling thread; the callable itself must
// be safe to call from the threads that invoke it.
//
// Native entry points for a delegate come from
// Marshal::GetFunctionPointerForDelegate (marshal.h).
#pragma once
#include "platform/seam_guard.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace wpf {

namespace detail {

// The state one delegate and all its copies share. Besides the callable it
// keeps "attachments": objects that must live exactly as long as the
// delegate (the leases of its native entry points), each under a key.
template <typename Signature>
class DelegateTarget;

template <typename R, typename... Args>
class DelegateTarget<R(Args...)> {
  public:
    using Callable = std::function<R(Args...)>;

    explicit DelegateTarget(Callable callable)
        : callable_(std::make_shared<const Callable>(std::move(callable))) {}
    DelegateTarget(const DelegateTarget&) = delete;
    DelegateTarget& operator=(const DelegateTarget&) = delete;

    R Invoke(Args... args) const { return (*callable_)(std::forward<Args>(args)...); }

    // The callable on its own: a native entry point keeps it alive for a
    // call that is still running when the delegate's last copy goes.
    const std::shared_ptr<const Callable>& SharedCallable() const noexcept { return callable_; }

    // Returns the attachment under key, making it with make() the first time.
    // make runs under this target's lock; it must not touch this target.
    template <typename Make>
    std::shared_ptr<void> GetOrAttach(const void* key, Make&& make) const {
        std::lock_guard lock(mutex_);
        for (const auto& [k, attachment] : attachments_) {
            if (k == key) {
                return attachment;
            }
        }
        std::shared_ptr<void> attachment = make();
        attachments_.emplace_back(key, attachment);
        return attachment;
    }

  private:
    std::shared_ptr<const Callable> callable_;
    mutable std::mutex mutex_;  // guards attachments_
    mutable std::vector<std::pair<const void*, std::shared_ptr<void>>> attachments_;
};

}  // namespace detail

template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
  public:
    using Signature = R(Args...);
    using Target = detail::DelegateTarget<R(Args...)>;

    // A null delegate: converting it to an entry point is an argument error,
    // invoking it throws std::bad_function_call.
    Delegate() noexcept = default;
    Delegate(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor): as `= nullptr`

    // Wraps any callable invocable with Args and giving R. A null function
    // pointer (or an empty std::function) makes a null delegate. Delegates,
    // derived ones included, are copied, never wrapped, so copies keep their
    // identity.
    template <typename F>
    requires(!std::is_base_of_v<Delegate, std::remove_cvref_t<F>> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>)
        // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): constrained to non-delegates
        Delegate(F&& callable)  // NOLINT(google-explicit-constructor): delegates convert implicitly
    {
        std::function<R(Args...)> function(std::forward<F>(callable));
        if (function) {
            target_ = std::make_shared<const Target>(std::move(function));
        }
    }

    R operator()(Args... args) const {
        if (!target_) {
            throw std::bad_function_call();
        }
        return target_->Invoke(std::forward<Args>(args)...);
    }

    explicit operator bool() const noexcept { return target_ != nullptr; }

    // Identity: copies of one delegate are equal; null delegates are equal.
    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        return a.target_ == b.target_;
    }

    // The shared target, for the runtime's marshalling (marshal.h).
    const std::shared_ptr<const Target>& SharedTarget() const noexcept { return target_; }

  private:
    std::shared_ptr<const Target> target_;
};

}  // namespace wpf
