// The framework's module state: per thread, switched for a scope, restored
// on every way out of it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/afx/module_state.h"

namespace {

TEST(ModuleState, ScopesNestAndRestoreInOrder) {
    AFX_MODULE_STATE* const outside = AfxGetModuleState();
    ASSERT_NE(outside, nullptr);
    AFX_MODULE_STATE inner{"inner"};
    // Were the two states the same, the checks below would pass even if a scope changed nothing.
    ASSERT_NE(AfxGetStaticModuleState(), outside);
    {
        const AFX_MAINTAIN_STATE2 first(AfxGetStaticModuleState());
        EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
        {
            const AFX_MAINTAIN_STATE2 second(&inner);
            EXPECT_EQ(AfxGetModuleState(), &inner);
        }
        // The inner scope's end brings back the state it replaced, not the one the thread began
        // with.
        EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
    }
    EXPECT_EQ(AfxGetModuleState(), outside);
}

// Unwinding destroys the scope before the handler inside EXPECT_THROW runs, so the state is back
// by the time the check below reads it.
TEST(ModuleState, AnExceptionPassingThroughRestoresTheState) {
    AFX_MODULE_STATE* const outside = AfxGetModuleState();
    EXPECT_THROW(
        {
            const AFX_MAINTAIN_STATE2 scope(AfxGetStaticModuleState());
            throw std::runtime_error("through");
        },
        std::runtime_error);
    EXPECT_EQ(AfxGetModuleState(), outside);
}

TEST(ModuleState, OtherThreadsKeepTheirOwnState) {
    AFX_MODULE_STATE* const processDefault = AfxGetModuleState();
    // This thread stays switched while the other one runs, so a state shared by the whole process
    // would show up there as the static module state.
    const AFX_MAINTAIN_STATE2 scope(AfxGetStaticModuleState());
    AFX_MODULE_STATE* seenByOther = nullptr;
    AFX_MODULE_STATE* seenInsideOther = nullptr;
    AFX_MODULE_STATE otherState{"other"};
    std::thread other([&] {
        seenByOther = AfxGetModuleState();
        const AFX_MAINTAIN_STATE2 own(&otherState);
        seenInsideOther = AfxGetModuleState();
    });
    // The join orders the other thread's writes before the reads below.
    other.join();
    EXPECT_EQ(seenByOther, processDefault);
    EXPECT_EQ(seenInsideOther, &otherState);
    EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
}

}  // namespace
