// Delegates and their native entry points; narrow copies of texts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/exception.h"
#include "platform/wpf/wpf.h"
#include "support/ansi_page.h"

namespace {

using NativeStatus = void (*)(LONG, LONG);
using NativeError = void (*)(LONG, const char*);
using NativeFrame = void (*)(LONG, char*);
using Status = wpf::Delegate<void(LONG channel, LONG status)>;
using Text = wpf::Delegate<void(LONG status, const wchar_t* text)>;

// Signatures used by one test each, so that the slot counts they observe
// are their own.
using NativeCounted = void (*)(LONG, LONG, LONG);
using Counted = wpf::Delegate<void(LONG, LONG, LONG)>;
using CountedPool = wpf::detail::EntryPointPool<NativeCounted, void(LONG, LONG, LONG)>;
using NativeFull = void (*)(short, LONG);
using Full = wpf::Delegate<void(LONG, LONG)>;
using FullPool = wpf::detail::EntryPointPool<NativeFull, void(LONG, LONG)>;

TEST(Delegate, CopiesShareOneTargetAndCompareEqual) {
    int calls = 0;
    Status original = [&calls](LONG, LONG) { ++calls; };
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point
    Status copy = original;
    Status other = [&calls](LONG, LONG) { ++calls; };
    EXPECT_TRUE(copy == original);
    EXPECT_FALSE(other == original);
    copy(1, 2);
    original(1, 2);
    EXPECT_EQ(calls, 2);

    Status empty;
    Status fromNullFunction = static_cast<void (*)(LONG, LONG)>(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(fromNullFunction);
    EXPECT_THROW(empty(1, 2), std::bad_function_call);
}

TEST(EntryPoint, CallsTheClosureWithItsArguments) {
    std::vector<std::pair<LONG, LONG>> seen;
    Status delegate = [&seen](LONG channel, LONG status) { seen.emplace_back(channel, status); };
    const NativeStatus entry = wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(delegate);
    ASSERT_NE(entry, nullptr);
    entry(3, 2);
    entry(-1, 0x7FFFFFFF);
    EXPECT_EQ(seen, (std::vector<std::pair<LONG, LONG>>{{3, 2}, {-1, 0x7FFFFFFF}}));

    // One delegate, one entry point; another delegate, another.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point
    const Status copy = delegate;
    EXPECT_EQ(wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(copy), entry);
    Status other = [](LONG, LONG) {};
    EXPECT_NE(wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(other), entry);
}

TEST(EntryPoint, NarrowTextsArriveWideAndNullStaysNull) {
    std::vector<std::wstring> seen;
    Text delegate = [&seen](LONG, const wchar_t* text) {
        seen.push_back(text == nullptr ? L"<null>" : text);
    };
    const NativeError constEntry =
        wpf::Marshal::GetFunctionPointerForDelegate<NativeError>(delegate);
    const NativeFrame mutableEntry =
        wpf::Marshal::GetFunctionPointerForDelegate<NativeFrame>(delegate);
    constEntry(0, test_support::InAnsiPage("Gr\xc3\xbc\xc3\x9f"
                                           "e",
                                           "Gr\xfc\xdf"
                                           "e")
                      .c_str());
    constEntry(0, nullptr);
    std::string frame = "2024-03-07 13:05:09";
    mutableEntry(60, frame.data());
    mutableEntry(0, nullptr);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Gr\u00fc\u00dfe", L"<null>",
                                               L"2024-03-07 13:05:09", L"<null>"}));
}

TEST(EntryPoint, ANullDelegateIsAnArgumentError) {
    const Status empty;
    EXPECT_THROW(wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(empty),
                 wpf::ArgumentNullException);
    EXPECT_THROW(wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(empty),
                 std::invalid_argument);
}

TEST(EntryPoint, StaysValidWhileACopyLivesAndIsReleasedWithTheLast) {
    auto calls = std::make_shared<int>(0);
    const std::size_t before = CountedPool::LeasedCount();
    NativeCounted entry = nullptr;
    {
        auto copy = std::make_unique<Counted>();
        {
            Counted original = [calls](LONG, LONG, LONG) { ++*calls; };
            entry = wpf::Marshal::GetFunctionPointerForDelegate<NativeCounted>(original);
            *copy = original;
        }
        entry(1, 2, 3);  // the original is gone, its copy is not
        EXPECT_EQ(*calls, 1);
        EXPECT_EQ(CountedPool::LeasedCount(), before + 1);
    }
    EXPECT_EQ(CountedPool::LeasedCount(), before);
    EXPECT_EQ(calls.use_count(), 1);  // the closure went with the delegate
    entry(1, 2, 3);                   // a released entry point does nothing
    EXPECT_EQ(*calls, 1);
}

TEST(EntryPoint, PoolExhaustionThrowsAndFreedSlotsAreReused) {
    std::vector<Full> live;
    std::vector<NativeFull> entries;
    live.reserve(FullPool::kSlots);
    entries.reserve(FullPool::kSlots);
    while (FullPool::LeasedCount() < FullPool::kSlots) {
        const LONG index = static_cast<LONG>(live.size());
        live.emplace_back([index](LONG value, LONG) { EXPECT_EQ(value, index); });
        entries.push_back(wpf::Marshal::GetFunctionPointerForDelegate<NativeFull>(live.back()));
    }
    Full oneTooMany = [](LONG, LONG) {};
    EXPECT_THROW(wpf::Marshal::GetFunctionPointerForDelegate<NativeFull>(oneTooMany),
                 wpf::InsufficientResourcesException);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i](static_cast<short>(i), 0);  // each entry point reaches its own delegate
    }
    live.erase(live.begin());
    EXPECT_NO_THROW(wpf::Marshal::GetFunctionPointerForDelegate<NativeFull>(oneTooMany));
}

// Native code calls entry points from its own threads while the host makes
// and drops other delegates of the same signature.
TEST(EntryPoint, ConcurrentCallsWhileOtherDelegatesComeAndGo) {
    std::atomic<int> calls{0};
    Status counted = [&calls](LONG, LONG) { calls.fetch_add(1, std::memory_order_relaxed); };
    const NativeStatus entry = wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(counted);
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 2000;
    std::vector<std::thread> callers;
    callers.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        callers.emplace_back([entry] {
            for (int i = 0; i < kCallsEach; ++i) {
                entry(i, 0);
            }
        });
    }
    for (int i = 0; i < 500; ++i) {
        Status passing = [](LONG, LONG) {};
        wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(passing)(0, 0);
    }
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(calls.load(), kThreads * kCallsEach);
}

TEST(EntryPoint, TextsLongerThanTheStackBufferArriveWhole) {
    using Marshaler = wpf::detail::ArgumentMarshaler<const wchar_t*, const char*>;
    std::wstring seen;
    Text delegate = [&seen](LONG, const wchar_t* text) { seen = text; };
    const NativeError entry = wpf::Marshal::GetFunctionPointerForDelegate<NativeError>(delegate);
    for (const std::size_t length :
         {std::size_t{Marshaler::kStackChars} - 1, std::size_t{Marshaler::kStackChars},
          std::size_t{Marshaler::kStackChars} * 3}) {
        SCOPED_TRACE(length);
        std::string narrow;
        std::wstring wide;
        for (std::size_t i = 0; i < length; ++i) {
            // In UTF-8 two bytes make one character; in 1252 one byte does.
            narrow += i % 2 == 0 ? test_support::InAnsiPage("\xc3\xa9", "\xe9") : "a";
            wide += i % 2 == 0 ? L'\u00e9' : L'a';
        }
        entry(0, narrow.c_str());
        EXPECT_EQ(seen, wide);
    }
}

// The module's code guards its calls to the host against the framework's
// exceptions, so those must reach it through the entry point.
TEST(EntryPoint, AFrameworkExceptionPassesToTheNativeCaller) {
    Status throwing = [](LONG, LONG) { throw new CMemoryException(); };
    const NativeStatus entry = wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(throwing);
    bool caught = false;
    try {
        entry(1, 2);
    } catch (CException* exception) {
        caught = true;
        exception->Delete();
    }
    EXPECT_TRUE(caught);
}

TEST(EntryPointDeathTest, AnyOtherExceptionEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Status throwing = [](LONG, LONG) { throw std::runtime_error("cannot cross the caller"); };
    const NativeStatus entry = wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(throwing);
    EXPECT_DEATH(
        {
            try {
                entry(1, 2);
            } catch (...) {  // NOLINT(bugprone-empty-catch): reaching it is the failure
            }
        },
        "");
}

// A host may drop the last copy of a delegate from inside a call through its
// own entry point (a player disposed from its frame-time callback): the
// callable lives until that call returns, and goes then.
TEST(EntryPoint, TheCallableOutlivesItsLastCopyDroppedDuringTheCall) {
    auto state = std::make_shared<int>(0);
    auto holder = std::make_unique<Status>();
    std::weak_ptr<int> watch = state;
    *holder = [&holder, state](LONG, LONG) {
        holder.reset();  // the last copy of this very delegate
        *state += 1;     // the closure is still there
    };
    const NativeStatus entry = wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(*holder);
    state.reset();
    entry(0, 0);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(watch.expired());  // freed once the call returned
    entry(0, 0);                   // and the entry point does nothing any more
}

// Entry points called from inside one another still find their delegates,
// also deeper than the per-thread nesting that takes no lock.
TEST(EntryPoint, NestedCallsReachTheirDelegates) {
    constexpr int kDepth = static_cast<int>(wpf::detail::EntryCall::kNesting) + 3;
    std::vector<Status> delegates(kDepth);
    std::vector<NativeStatus> entries(kDepth);
    std::vector<int> reached;
    for (int i = kDepth - 1; i >= 0; --i) {
        delegates[i] = [i, &entries, &reached](LONG, LONG) {
            reached.push_back(i);
            if (i + 1 < static_cast<int>(entries.size())) {
                entries[i + 1](0, 0);
            }
        };
        entries[i] = wpf::Marshal::GetFunctionPointerForDelegate<NativeStatus>(delegates[i]);
    }
    entries[0](0, 0);
    std::vector<int> expected(kDepth);
    for (int i = 0; i < kDepth; ++i) {
        expected[i] = i;
    }
    EXPECT_EQ(reached, expected);
}

TEST(HGlobalText, NarrowCopyInTheAnsiCodePage) {
    EXPECT_EQ(wpf::Marshal::StringToHGlobalAnsi(nullptr), nullptr);
    wpf::Marshal::FreeHGlobal(nullptr);

    const wpf::unique_hglobal_ansi empty(wpf::Marshal::StringToHGlobalAnsi(L""));
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_STREQ(empty.get(), "");

    const wpf::unique_hglobal_ansi text(
        wpf::Marshal::StringToHGlobalAnsi(L"192.168.0.5 \u00e9\u4e2d"));
    ASSERT_NE(text.get(), nullptr);
    // 1252 has no character for U+4E2D: it becomes the page's '?'.
    EXPECT_EQ(std::string(text.get()),
              test_support::InAnsiPage("192.168.0.5 \xc3\xa9\xe4\xb8\xad", "192.168.0.5 \xe9?"));
}

}  // namespace

namespace {

// A host may keep a delegate with a native entry point in a static: made
// before the entry-point pool's first use, it releases its lease during exit,
// after the pool's own statics would be gone. The thread sanitizer build
// reports a pool that is destroyed first (a use after free at exit).
using NativeAtExit = void (*)(LONG, LONG, short);
using AtExit = wpf::Delegate<void(LONG, LONG, LONG)>;
AtExit staticDelegate = [](LONG, LONG, LONG) {};

}  // namespace

TEST(EntryPoint, ADelegateKeptInAStaticOutlivesThePool) {
    const NativeAtExit entry =
        wpf::Marshal::GetFunctionPointerForDelegate<NativeAtExit>(staticDelegate);
    ASSERT_NE(entry, nullptr);
    entry(1, 2, 3);
}
