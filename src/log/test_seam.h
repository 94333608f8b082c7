// For the log's own tests only, never set by the system: a function that the
// writer calls after writing a batch and before flushing it, so that a test
// can hold a cycle open as a slow disk would. Null (the default) means none.
#pragma once

namespace log_internal {

using BeforeFlushHook = void (*)();
void SetBeforeFlushHookForTesting(BeforeFlushHook hook);
BeforeFlushHook GetBeforeFlushHook();

}  // namespace log_internal
