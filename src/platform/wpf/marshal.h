// Conversions between the host runtime's values and native ones: narrow
// copies of texts in global memory, and native entry points for delegates.
#pragma once
#include "platform/seam_guard.h"

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/afx/exception.h"
#include "platform/win32/win32.h"
#include "platform/wpf/delegate.h"
#include "platform/wpf/entry_slots.h"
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
    // Texts of up to this many characters (the NUL included) are converted
    // into the marshaler itself, on the caller's stack; longer ones go to
    // the heap.
    static constexpr int kStackChars = 256;

    explicit ArgumentMarshaler(Native text) {
        if (text == nullptr) {
            return;
        }
        if (MultiByteToWideChar(CP_ACP, 0, text, -1, stack_.data(), kStackChars) > 0) {
            text_ = stack_.data();
            return;
        }
        heap_ = WideFromAnsi(text);
        text_ = heap_.c_str();
    }
    ArgumentMarshaler(const ArgumentMarshaler&) = delete;  // text_ may point into this object
    ArgumentMarshaler& operator=(const ArgumentMarshaler&) = delete;
    ~ArgumentMarshaler() = default;
    const wchar_t* get() const { return text_; }

  private:
    const wchar_t* text_ = nullptr;
    std::array<wchar_t, kStackChars> stack_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::wstring heap_;
};

// What every entry-point pool of one native signature (NR, NArgs...) and one
// delegate signature shares, whatever the native calling convention: the
// slots, the leases and the call itself. NativeFn tells pools apart.
template <typename NativeFn, typename Signature, typename NR, typename... NArgs>
class EntryPointDispatch {
  public:
    using Target = DelegateTarget<Signature>;
    using Callable = typename Target::Callable;
    static constexpr std::size_t kSlots = EntrySlotTable::kSlots;

    // The number of slots leased right now (for tests).
    static std::size_t LeasedCount() { return Table().LeasedCount(); }

  protected:
    // The slot leased to target (all copies of its delegate), leasing one
    // the first time.
    static std::size_t LeaseIndex(const std::shared_ptr<const Target>& target) {
        std::shared_ptr<void> lease = target->GetOrAttach(&Key(), [&target] {
            return std::static_pointer_cast<void>(std::make_shared<Lease>(*target));
        });
        return static_cast<const Lease*>(lease.get())->index;
    }

    // One call through slot index, from a foreign thread, concurrently with
    // others: no lock is taken, and the callable stays alive until the call
    // returns, even when the delegate's last copy goes meanwhile. A call
    // through a slot whose delegate is gone does nothing (and returns a
    // value-initialised result). A CException* thrown by the delegate
    // passes to the native caller (the module's own code, which guards its
    // calls to the host against it); any other exception cannot cross the
    // native caller's frames and ends the process.
    [[gnu::noinline]] static NR Dispatch(std::size_t index, NArgs... args) {
        const EntryCall call(Table().Slot(index));
        const auto* callable = static_cast<const Callable*>(call.Callable());
        if (callable == nullptr) {
            return NR();
        }
        try {
            return Invoke(*callable, args...);
        } catch (CException*) {
            throw;
        } catch (...) {
            std::terminate();
        }
    }

  private:
    // A slot leased to one delegate, attached to its target: released with
    // the delegate's last copy.
    struct Lease {
        explicit Lease(const Target& target)
            : index(Table().Lease(
                  std::make_unique<EntryBinding>(EntryBinding{target.SharedCallable()}))) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { Table().Release(index); }
        std::size_t index;
    };

    template <typename MR, typename... MArgs>
    static NR Invoke(const std::function<MR(MArgs...)>& callable, NArgs... args) {
        static_assert(sizeof...(NArgs) == sizeof...(MArgs),
                      "the native signature and the delegate must take the same number of "
                      "arguments");
        static_assert(std::is_same_v<NR, MR>,
                      "the native signature and the delegate must have the same result type");
        const std::tuple<ArgumentMarshaler<MArgs, NArgs>...> marshaled(args...);
        return std::apply([&callable](const auto&... each) { return callable(each.get()...); },
                          marshaled);
    }

    static const char& Key() {
        static const char key = 0;
        return key;
    }
    // Never destroyed: a delegate kept in a static of the host may release
    // its lease during exit, after statics made later than it are gone.
    static EntrySlotTable& Table() {
        static auto* const table = new EntrySlotTable();
        return *table;
    }
};

// The pool of plain C functions for one native function type and one
// delegate signature. Each slot's function finds its delegate again through
// its index. A slot is leased to one delegate (all its copies) and returns
// to the pool when the delegate's last copy is destroyed.
// On Windows the pools' entry points have internal linkage. PE/COFF puts
// every instance of a function template with external linkage into a section
// of its own (a COMDAT), and the mingw assembler's time grows with the square
// of their number: a translation unit with a few pools of 16,384 entry points
// took minutes to assemble, or failed with too many sections. Local instances
// share one section. The slots stay shared (EntryPointDispatch keeps external
// linkage), so a delegate has one slot in the whole module; only the address
// of its entry point may differ between translation units.
#if defined(_WIN32)
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): see above
#endif

template <typename NativeFn, typename ManagedSignature>
class EntryPointPool;

template <typename NR, typename... NArgs, typename Signature>
class EntryPointPool<NR (*)(NArgs...), Signature>
    : public EntryPointDispatch<NR (*)(NArgs...), Signature, NR, NArgs...> {
    using Base = EntryPointDispatch<NR (*)(NArgs...), Signature, NR, NArgs...>;

  public:
    using NativeFn = NR (*)(NArgs...);
    static NativeFn Acquire(const std::shared_ptr<const typename Base::Target>& target) {
        return kTable[Base::LeaseIndex(target)];
    }

  private:
    template <std::size_t I>
    static NR Entry(NArgs... args) {
        return Base::Dispatch(I, args...);
    }
    template <std::size_t... Is>
    static constexpr std::array<NativeFn, sizeof...(Is)> MakeTable(std::index_sequence<Is...>) {
        return {&Entry<Is>...};
    }
    static constexpr std::array<NativeFn, Base::kSlots> kTable =
        MakeTable(std::make_index_sequence<Base::kSlots>{});
};

#if defined(_WIN32) && !defined(_WIN64)
// The host's callbacks are __stdcall on 32-bit Windows, a function type of
// its own there.
template <typename NR, typename... NArgs, typename Signature>
class EntryPointPool<NR(__stdcall*)(NArgs...), Signature>
    : public EntryPointDispatch<NR(__stdcall*)(NArgs...), Signature, NR, NArgs...> {
    using Base = EntryPointDispatch<NR(__stdcall*)(NArgs...), Signature, NR, NArgs...>;

  public:
    using NativeFn = NR(__stdcall*)(NArgs...);
    static NativeFn Acquire(const std::shared_ptr<const typename Base::Target>& target) {
        return kTable[Base::LeaseIndex(target)];
    }

  private:
    template <std::size_t I>
    static NR __stdcall Entry(NArgs... args) {
        return Base::Dispatch(I, args...);
    }
    template <std::size_t... Is>
    static constexpr std::array<NativeFn, sizeof...(Is)> MakeTable(std::index_sequence<Is...>) {
        return {&Entry<Is>...};
    }
    static constexpr std::array<NativeFn, Base::kSlots> kTable =
        MakeTable(std::make_index_sequence<Base::kSlots>{});
};
#endif

#if defined(_WIN32)
}  // namespace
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
    // lives; the same delegate always gives the same entry point. Calls take
    // no lock, from any number of threads at once. A CException* thrown by
    // the delegate reaches the native caller; any other exception ends the
    // process. At most EntryPointPool::kSlots (16,384) delegates of one
    // signature pair hold an entry point at a time; beyond that this throws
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
