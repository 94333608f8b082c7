// The one scope guard: its cleanup runs once on every way out of the scope,
// and not at all once dismissed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scope_exit.h"

namespace {

TEST(ScopeExitTest, RunsOnceOnEveryWayOutUnlessReleased) {
    int runs = 0;
    {
        const auto cleanup = scope_exit([&] { ++runs; });
        EXPECT_EQ(runs, 0) << "ran before the scope ended";
    }
    EXPECT_EQ(runs, 1);

    EXPECT_THROW(
        {
            const auto cleanup = scope_exit([&] { ++runs; });
            throw std::runtime_error("leaving");
        },
        std::runtime_error);
    EXPECT_EQ(runs, 2) << "an exception skipped the cleanup";

    {
        auto cleanup = scope_exit([&] { ++runs; });
        cleanup.release();
    }
    EXPECT_EQ(runs, 2) << "a released guard ran";
}

}  // namespace
