#include "support/pipe_without_writer.h"

#include <chrono>

#if defined(_WIN32)
#include "platform/win32/win32.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace test_support {

PipeWithoutWriter::PipeWithoutWriter([[maybe_unused]] const std::filesystem::path& folder) {
#if defined(_WIN32)
    path_ = "\\\\.\\pipe\\mediacontrol-test-" + std::to_string(GetCurrentProcessId());
    server_ =
        CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
#else
    path_ = (folder / "pipe-without-writer").string();
    ::mkfifo(path_.c_str(), 0600);
#endif
    watchdog_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        if (!done_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_; })) {
            GiveUp();
        }
    });
}

PipeWithoutWriter::~PipeWithoutWriter() {
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    watchdog_.join();
#if defined(_WIN32)
    CloseHandle(server_);
#endif
}

void PipeWithoutWriter::GiveUp() {
#if defined(_WIN32)
    DisconnectNamedPipe(server_);
#else
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
#endif
}

}  // namespace test_support
