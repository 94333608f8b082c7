// A program run beside a test or the demo (the ffmpeg program, the camera
// server): its standard input is a pipe kept open for as long as the object
// wants (closing it asks a server to end), its standard output is read line
// by line, its standard error goes to a file. POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rtspcamera {

class ChildProcess {
  public:
    // Starts `argv` (argv[0] looked up on the PATH). Null, with `error` set,
    // when it cannot be started.
    static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::filesystem::path& errorLog,
                                             std::string& error);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Ends the program (SIGTERM, then SIGKILL after a second) and waits.
    ~ChildProcess();

    // The next line of its output, without the line end; nothing when the
    // output ended or `timeout` passed first.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Waits for the program to end by itself: its exit status, or nothing
    // when it was killed by a signal or `timeout` passed first.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Ends it at once, as a crash would (SIGKILL), and waits.
    void Kill();
    pid_t Pid() const { return pid_; }

  private:
    ChildProcess(pid_t pid, int input, int output) : pid_(pid), input_(input), output_(output) {}
    void Release();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

}  // namespace rtspcamera
