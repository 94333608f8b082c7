// A named pipe whose other end opens it and writes nothing, for the place
// of a file that must never be waited on: a reader that waits on it waits
// for good. After ten seconds its end gives up (it goes), so that a test of
// a reader that waits fails instead of hanging.
//
// Threads: one object belongs to one thread; its watchdog is its own.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

class PipeWithoutWriter {
  public:
    // A FIFO in `folder` on Linux; a pipe of the process's own under
    // \\.\pipe\ on Windows.
    explicit PipeWithoutWriter(const std::filesystem::path& folder);
    ~PipeWithoutWriter();
    PipeWithoutWriter(const PipeWithoutWriter&) = delete;
    PipeWithoutWriter& operator=(const PipeWithoutWriter&) = delete;

    // The pipe's name, in the ANSI code page.
    const std::string& Path() const { return path_; }

  private:
    void GiveUp();

    std::string path_;
    void* server_ = nullptr;  // Windows: the pipe's server end
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watchdog_;
};

}  // namespace test_support
