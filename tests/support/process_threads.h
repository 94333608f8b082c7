// The number of threads of this process, from the kernel's own count
// (/proc/self/status on Linux); -1 where that cannot be read (Windows).
#pragma once

namespace test_support {

int ProcessThreads();

}  // namespace test_support
