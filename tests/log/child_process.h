// Forked children for the log's tests: a child runs a function and ends with
// its result as exit status; a pipe carries plain values between the two.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace log_test {

// One direction of a pipe; both ends close with the object.
class Pipe {
  public:
    Pipe() {
        if (::pipe(fds_) != 0) {
            fds_[0] = fds_[1] = -1;
        }
    }
    ~Pipe() {
        for (const int fd : fds_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Send(std::int64_t value) const {
        return ::write(fds_[1], &value, sizeof value) == sizeof value;
    }
    // -1 when the other side went away first.
    std::int64_t Receive() const {
        std::int64_t value = -1;
        return ::read(fds_[0], &value, sizeof value) == sizeof value ? value : -1;
    }

  private:
    int fds_[2] = {-1, -1};
};

// The steady clock is the system's monotonic clock, the same in every
// process, so times taken in a child compare with the parent's.
inline std::int64_t MonotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A child running `body` and ending with `_exit(body())`; it never outlives
// a parent that failed to wait for it by more than a minute.
class Child {
  public:
    explicit Child(const std::function<int()>& body) : pid_(::fork()) {
        if (pid_ == 0) {
            ::alarm(60);
            ::_exit(body());
        }
    }
    ~Child() { Wait(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    // The child's exit status; -1 when it did not exit normally.
    int Wait() {
        if (pid_ > 0) {
            int status = 0;
            const pid_t waited = ::waitpid(pid_, &status, 0);
            pid_ = -1;
            status_ = waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace log_test
