#include "devices/device_file.h"

namespace vidrexsdk {
namespace {

std::string Named(const std::string& path) {
    return "the device file " + path;
}

std::string ErrorText(DWORD error) {
    return "(error " + std::to_string(error) + ")";
}

std::uint64_t Joined(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace

DeviceFile::DeviceFile(const std::string& path) : stamp_{path} {
    // Backup semantics let a folder open, so that it can be named as one.
    const HANDLE opened = CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        problem_ = Named(path) + " cannot be read " + ErrorText(GetLastError());
        return;
    }
    file_.reset(opened);
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        problem_ = Named(path) + " is no plain file (a pipe or a device): not read";
        return;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(opened, &information) == FALSE) {
        problem_ = Named(path) + " cannot be read " + ErrorText(GetLastError());
        return;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        problem_ = Named(path) + " is a folder, not a file";
        return;
    }
    stamp_.identity = Joined(information.nFileIndexHigh, information.nFileIndexLow) ^
                      (static_cast<std::uint64_t>(information.dwVolumeSerialNumber) << 32);
    stamp_.size = Joined(information.nFileSizeHigh, information.nFileSizeLow);
    stamp_.modified = Joined(information.ftLastWriteTime.dwHighDateTime,
                             information.ftLastWriteTime.dwLowDateTime);
    if (stamp_.size > kMaxDeviceFileBytes) {
        problem_ = Named(path) + " has " + std::to_string(stamp_.size) +
                   " bytes, more than the 64 MiB a device file may have: not read";
    }
}

DeviceFileBytes DeviceFile::Read() {
    if (!problem_.empty()) {
        return {};
    }
    DeviceFileBytes bytes(static_cast<std::size_t>(stamp_.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (ReadFile(file_.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                     &read, nullptr) == FALSE) {
            problem_ = Named(stamp_.path) + " cannot be read " + ErrorText(GetLastError());
            return {};
        }
        if (read == 0) {
            break;  // it shrank meanwhile; its stamp will tell the next look-up
        }
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace vidrexsdk
