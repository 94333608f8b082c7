// Conversions between the host runtime's values and native ones: narrow
// copies of texts in global memory, and native entry points for delegates.
#pragma once
#include "platform/seam_guard.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/win32/win32.h"
#include "platform/wpf/delegate.h"
#include "platform/wpf/exceptions.h"

namespace wpf {

namespace detail {

// How one native argument reaches the delegate: unchanged when its type
// converts to the managed parameter's, or, for a narrow text passed where the
// delegate takes a wide one, converted from CP_ACP for the length of the call
// (a null text stays null).
template <typename Managed, typename Native>
struct ArgumentMarshaler {
    static_assert(std::is_convertible_v<Native, Managed>,
                  "a native argument must convert to the delegate's parameter type "
                  "(or be a narrow text passed to a const wchar_t* parameter)");
    explicit ArgumentMarshaler(Native value) : value_(value) {}
    Managed get() const { return value_; }

  private:
    Native value_;
};

template <typename Native>
requires(std::is_same_v<Native, const char*> ||
         std::is_same_v<Native, char*>) struct ArgumentMarshaler<const wchar_t*, Native> {
    explicit ArgumentMarshaler(Native text) : isNull_(text == nullptr) {
        if (!isNull_) {
            wide_ = WideFromAnsi(text);
        }
    }
    const wchar_t* get() const { return isNull_ ? nullptr : wide_.c_str(); }

  private:
    bool isNull_;
    std::wstring wide_;
};

// A fixed pool of plain C functions for one native signature and one managed
// signature. Each slot's function finds its delegate again through its index.
// A slot is leased to one delegate (all its copies) and returns to the pool
// when the delegate's last copy is destroyed.
template <typename NativeFn, typename ManagedSignature>
class EntryPointPool;

template <typename NR, typename... NArgs, typename MR, typename... MArgs>
class EntryPointPool<NR (*)(NArgs...), MR(MArgs...)> {
    static_assert(sizeof...(NArgs) == sizeof...(MArgs),
                  "the native signature and the delegate must take the same number of arguments");
    static_assert(std::is_same_v<NR, MR>,
                  "the native signature and the delegate must have the same result type");

  public:
    using NativeFn = NR (*)(NArgs...);
    using Target = DelegateTarget<MR(MArgs...)>;
    // Limit of live delegates of one signature pair with an entry point.
    // Each player holds two status entry points, so this bounds a process at
    // 512 players; every slot costs one small function and 24 bytes.
    static constexpr std::size_t kSlots = 1024;

    static NativeFn Acquire(const std::shared_ptr<const Target>& target) {
        return kTable[AcquireIndex(target)];
    }

    // The number of slots leased right now (for tests).
    static std::size_t LeasedCount() {
        std::lock_guard lock(Mutex());
        std::size_t count = 0;
        for (const Slot& slot : Slots()) {
            count += slot.leased ? 1 : 0;
        }
        return count;
    }

  private:
    template <typename, typename>
    friend class EntryPointPool;  // the __stdcall variant shares the slots

    static std::size_t AcquireIndex(const std::shared_ptr<const Target>& target) {
        std::shared_ptr<void> lease = target->GetOrAttach(&Key(), [&target] {
            return std::static_pointer_cast<void>(std::make_shared<Lease>(target));
        });
        return static_cast<const Lease*>(lease.get())->index;
    }

    struct Slot {
        bool leased = false;
        std::weak_ptr<const Target> target;
    };

    struct Lease {
        explicit Lease(const std::shared_ptr<const Target>& target) {
            std::lock_guard lock(Mutex());
            auto& slots = Slots();
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (!slots[i].leased) {
                    slots[i] = Slot{true, target};
                    index = i;
                    return;
                }
            }
            throw InsufficientResourcesException(
                "no free native entry point for this delegate signature (limit " +
                std::to_string(kSlots) + " live delegates)");
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            std::lock_guard lock(Mutex());
            Slots()[index] = Slot{};
        }
        std::size_t index = 0;
    };

    static const char& Key() {
        static const char key = 0;
        return key;
    }
    // Never destroyed: a delegate kept in a static of the host may release
    // its lease during exit, after statics made later than it are gone.
    static std::mutex& Mutex() {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static std::array<Slot, kSlots>& Slots() {
        static auto* slots = new std::array<Slot, kSlots>;
        return *slots;
    }

    // Called from foreign threads, concurrently. The delegate is kept alive
    // for the length of the call; a call through a slot whose delegate is
    // gone does nothing (and returns a value-initialised result). The
    // delegate must not throw: an exception cannot cross the native caller's
    // frames, so one escaping here ends the process.
    template <std::size_t I>
    static NR Entry(NArgs... args) noexcept {
        std::shared_ptr<const Target> target;
        {
            std::lock_guard lock(Mutex());
            target = Slots()[I].target.lock();
        }
        if (!target) {
            return NR();
        }
        return Call(*target, std::index_sequence_for<NArgs...>{}, args...);
    }

    template <std::size_t... Is>
    static NR Call(const Target& target, std::index_sequence<Is...>, NArgs... args) {
        std::tuple<ArgumentMarshaler<MArgs, NArgs>...> marshaled(args...);
        return target.Invoke(std::get<Is>(marshaled).get()...);
    }

    template <std::size_t... Is>
    static constexpr std::array<NativeFn, kSlots> MakeTable(std::index_sequence<Is...>) {
        return {&Entry<Is>...};
    }
    static constexpr std::array<NativeFn, kSlots> kTable =
        MakeTable(std::make_index_sequence<kSlots>{});
};

#if defined(_WIN32) && !defined(_WIN64)
// The host's callbacks are __stdcall on 32-bit Windows, a pointer type of
// its own there: the same slots, entered through __stdcall functions.
template <typename NR, typename... NArgs, typename MR, typename... MArgs>
class EntryPointPool<NR(__stdcall*)(NArgs...), MR(MArgs...)> {
    using Plain = EntryPointPool<NR (*)(NArgs...), MR(MArgs...)>;

  public:
    using NativeFn = NR(__stdcall*)(NArgs...);
    using Target = typename Plain::Target;
    static constexpr std::size_t kSlots = Plain::kSlots;

    static NativeFn Acquire(const std::shared_ptr<const Target>& target) {
        return kTable[Plain::AcquireIndex(target)];
    }
    static std::size_t LeasedCount() { return Plain::LeasedCount(); }

  private:
    template <std::size_t I>
    static NR __stdcall Entry(NArgs... args) noexcept {
        return Plain::template Entry<I>(args...);
    }
    template <std::size_t... Is>
    static constexpr std::array<NativeFn, kSlots> MakeTable(std::index_sequence<Is...>) {
        return {&Entry<Is>...};
    }
    static constexpr std::array<NativeFn, kSlots> kTable =
        MakeTable(std::make_index_sequence<kSlots>{});
};
#endif

}  // namespace detail

class Marshal {
  public:
    Marshal() = delete;

    // A NUL-terminated copy of text in CP_ACP, in memory that FreeHGlobal
    // releases; a null text gives a null pointer. Any thread. Throws
    // std::bad_alloc when out of memory.
    static char* StringToHGlobalAnsi(const wchar_t* text);
    // Releases memory from StringToHGlobalAnsi; null is allowed.
    static void FreeHGlobal(void* hglobal);

    // A plain C function that invokes the delegate, for native code to call
    // from any thread:
    //   auto fn = wpf::Marshal::GetFunctionPointerForDelegate<PlayStatusCallback>(delegate);
    // NativeFn is the native function pointer type; its arguments must convert
    // to the delegate's parameters, and a narrow text (char*, const char*)
    // may stand for a const wchar_t* parameter, which then receives the text
    // converted from CP_ACP, valid for the length of the call (null stays
    // null). The entry point stays valid while the delegate or any copy of it
    // lives; the same delegate always gives the same entry point. At most
    // EntryPointPool::kSlots (1024) delegates of one signature pair hold an
    // entry point at a time; beyond that this throws
    // InsufficientResourcesException. A null delegate throws
    // ArgumentNullException.
    template <typename NativeFn, typename Signature>
    static NativeFn GetFunctionPointerForDelegate(const Delegate<Signature>& d) {
        if (!d) {
            throw ArgumentNullException("d");
        }
        return detail::EntryPointPool<NativeFn, Signature>::Acquire(d.SharedTarget());
    }
};

// Owner of a text from Marshal::StringToHGlobalAnsi.
using unique_hglobal_ansi = unique_any<char*, &Marshal::FreeHGlobal>;

}  // namespace wpf
