// A thread that runs one function at a fixed period until it is stopped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vidrexsdk {

class Ticker {
  public:
    // Starts the thread; `tick` runs on it first at once, then once a period.
    Ticker(std::chrono::milliseconds period, std::function<void()> tick);
    // Stops and waits.
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Any thread but the ticker's own: no tick runs after this returns.
    void Stop();

  private:
    void Run();

    const std::chrono::milliseconds period_;
    const std::function<void()> tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    std::thread thread_;     // last: starts once everything above is set
};

}  // namespace vidrexsdk
