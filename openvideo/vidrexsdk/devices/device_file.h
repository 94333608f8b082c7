// The device file as a file: opened without waiting for anything, refused
// unless it is a plain file of at most 64 MiB, read whole into memory that
// is wiped when it goes (the file holds passwords). A named pipe, a device
// such as /dev/zero or NUL, a folder or a larger file would otherwise block
// the host, or feed it without end.
//
// Threads: one DeviceFile belongs to the thread that made it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/win32.h"

namespace vidrexsdk {

inline constexpr std::uint64_t kMaxDeviceFileBytes = std::uint64_t{64} << 20;

using DeviceFileBytes = WipingString<char>;

// Which version of which file: read again only when this changes.
struct DeviceFileStamp {
    std::string path;
    std::uint64_t identity = 0;  // the volume and the file's index
    std::uint64_t size = 0;
    std::uint64_t modified = 0;  // the last write, in Win32's 100 ns units
    bool operator==(const DeviceFileStamp&) const = default;
};

class DeviceFile {
  public:
    // Opens `path` (in the ANSI code page) for reading, sharing everything.
    explicit DeviceFile(const std::string& path);

    // Empty when the file can be read; otherwise what is wrong with it,
    // naming the path, for OnError descriptions.
    const std::string& Problem() const { return problem_; }
    const DeviceFileStamp& Stamp() const { return stamp_; }
    // The whole file; empty with Problem() set when it cannot be read.
    DeviceFileBytes Read();

  private:
    static void Close(HANDLE file) { CloseHandle(file); }
    unique_any<HANDLE, &DeviceFile::Close, nullptr> file_;
    DeviceFileStamp stamp_;
    std::string problem_;
};

}  // namespace vidrexsdk
