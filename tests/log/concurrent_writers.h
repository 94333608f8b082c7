// Many threads writing log entries at once, released together so that their
// calls overlap: thread t writes entries 0..perThread-1, each made by
// entry(t, i) as {message, method}.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "log/utilities.h"

namespace log_test {

template <typename MakeEntry>
void WriteConcurrently(int threadCount, int perThread, MakeEntry entry) {
    std::atomic<bool> start{false};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(threadCount));
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, perThread, &start, &entry] {
            while (!start.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < perThread; ++i) {
                const std::pair<std::wstring, std::wstring> made = entry(t, i);
                Utilities::WriteException(made.first.c_str(), made.second.c_str());
            }
        });
    }
    start = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace log_test
