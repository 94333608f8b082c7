/*
 * Implements Win32 file calls on top of POSIX descriptors. CreateFileW opens the descriptor, takes
 * the share lock, truncates if asked and only then enters the file in a process-wide table, which
 * hands out the number used as a handle. The other calls look that number up, work on the shared
 * OpenFile and turn errno into a last-error value. The table's mutex covers lookups and changes to
 * the table but not the I/O itself, so threads that use one handle share its file position and
 * must order their own seeks, reads and writes. CloseHandle takes the entry out again.
 */
#include "platform/win32/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ansi_text.h"
#include "platform/win32/error.h"
#include "platform/win32/file_open.h"
#include "platform/win32/posix_error.h"

namespace {

// An open file. The descriptor closes (and its flock goes) when the last
// user lets go, so a CloseHandle racing a WriteFile on another thread never
// leaves the writer with a descriptor number that was reused meanwhile.
struct OpenFile {
    // Stays -1 until CreateFileW hands over a descriptor; from then on this object is its sole
    // owner.
    int fd = -1;
    // The access asked for at opening, checked before the system call so that a mismatch gives
    // ERROR_ACCESS_DENIED. Both flags may be false, for a handle that only serves queries such as
    // GetFileInformationByHandle.
    bool canRead = false;
    bool canWrite = false;
    std::string folderKey;  // a folder opened as itself: its key for later walks

    OpenFile() = default;
    // A copy would close the same descriptor number twice, the second time perhaps hitting a file
    // opened in between.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Handles count up and are never reused in a run, so a stale handle fails
// with ERROR_INVALID_HANDLE instead of reaching a newer file.
class FileTable {
  public:
    static FileTable& Instance() {
        static FileTable table;
        return table;
    }

    // Returns the new handle, never null: numbers rise in steps of 4, so the first is 0x30004 and
    // the next 0x30008. The file must not be null.
    HANDLE Add(std::shared_ptr<OpenFile> file) {
        const std::lock_guard lock(mutex_);
        next_ += 4;
        // The folder key has to be read before the move below, which leaves the local pointer
        // empty.
        if (!file->folderKey.empty()) {
            folders_.emplace(file->folderKey, next_);
        }
        files_.emplace(next_, std::move(file));
        // Handles are numbers that are looked up, never dereferenced.
        return reinterpret_cast<HANDLE>(next_);  // NOLINT(performance-no-int-to-ptr)
    }
    // The shared pointer is copied under the lock, but callers do their I/O after it is released,
    // so a slow read on one handle does not hold up the rest.
    std::shared_ptr<OpenFile> Find(HANDLE handle) {
        const std::lock_guard lock(mutex_);
        const auto it = files_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == files_.end() ? nullptr : it->second;
    }
    // Hands the table's reference to the caller instead of dropping it here, so a last reference
    // closes the descriptor after the mutex is free. Null means the handle was unknown or already
    // closed.
    std::shared_ptr<OpenFile> Remove(HANDLE handle) {
        const std::lock_guard lock(mutex_);
        const auto key = reinterpret_cast<std::uintptr_t>(handle);
        const auto it = files_.find(key);
        if (it == files_.end()) {
            return nullptr;
        }
        std::shared_ptr<OpenFile> file = std::move(it->second);
        files_.erase(it);
        if (!file->folderKey.empty()) {
            // Several handles can hold the same folder, so only the entry with this handle may go;
            // erasing by key would hide the folder while others still hold it. The loop stops
            // right after the erase because that iterator is no longer valid.
            const auto [first, last] = folders_.equal_range(file->folderKey);
            for (auto folder = first; folder != last; ++folder) {
                if (folder->second == key) {
                    folders_.erase(folder);
                    break;
                }
            }
        }
        return file;
    }
    // A folder some handle holds as itself, for a walk to start from.
    win32_internal::HeldFolder FindFolder(const std::string& folderKey) {
        const std::lock_guard lock(mutex_);
        const auto folder = folders_.find(folderKey);
        if (folder == folders_.end()) {
            return {};
        }
        // Cannot miss: Add and Remove change both maps under the same mutex, so each folder entry
        // has its file entry. With several handles on one folder, whichever the lookup finds will
        // do.
        const std::shared_ptr<OpenFile>& file = files_.at(folder->second);
        // The owner goes out together with the descriptor, so that a CloseHandle during the walk
        // does not pull the folder away.
        return {file, file->fd};
    }

  private:
    FileTable() = default;
    std::mutex mutex_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<OpenFile>> files_;
    std::unordered_multimap<std::string, std::uintptr_t> folders_;  // folder key: handle
    std::uintptr_t next_ = 0x30000;
};

// Touches the last error only on failure, so callers can simply return their own failure value
// when this gives null.
std::shared_ptr<OpenFile> FindFile(HANDLE handle) {
    std::shared_ptr<OpenFile> file = FileTable::Instance().Find(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return file;
}

// A handle opened for writing, or null with the last error set.
std::shared_ptr<OpenFile> FindWritableFile(HANDLE handle) {
    std::shared_ptr<OpenFile> file = FindFile(handle);
    if (file && !file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

// A plain function, so that CreateFileW can pass its address to OpenNamedFile. It locks the
// table's mutex, which is not recursive, so it must not be called while that mutex is held.
win32_internal::HeldFolder FindHeldFolder(const std::string& folderKey) {
    return FileTable::Instance().FindFolder(folderKey);
}

// Seconds and nanoseconds since 1970 as Win32's 100 ns units since 1601.
FILETIME FileTimeOf(const timespec& time) {
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    // For the start of 1970 this gives 11644473600 * 10000000 = 116444736000000000, or
    // 0x019DB1DED53E8000, split below into high 0x019DB1DE and low 0xD53E8000. Nanoseconds are cut
    // to whole units: 250 ns counts as 2.
    const std::int64_t units =
        (static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000 +
        static_cast<std::int64_t>(time.tv_nsec) / 100;
    const auto bits = static_cast<std::uint64_t>(units);
    return FILETIME{static_cast<DWORD>(bits & 0xFFFFFFFFU), static_cast<DWORD>(bits >> 32)};
}

}  // namespace

// Returns INVALID_HANDLE_VALUE, not null, on failure. The security attributes and the template
// file are ignored.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    // Relies on the dispositions being consecutive numbers from CREATE_NEW to TRUNCATE_EXISTING.
    // TRUNCATE_EXISTING needs write access because ftruncate works only on a descriptor open for
    // writing.
    if (fileName == nullptr || creationDisposition < CREATE_NEW ||
        creationDisposition > TRUNCATE_EXISTING ||
        (creationDisposition == TRUNCATE_EXISTING && (desiredAccess & GENERIC_WRITE) == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (*fileName == L'\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    win32_internal::OpenRequest request;
    request.read = (desiredAccess & GENERIC_READ) != 0;
    request.write = (desiredAccess & GENERIC_WRITE) != 0;
    request.disposition = creationDisposition;
    request.noFollow = (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    request.allowFolder = (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) != 0;
    // Runs without the table's mutex held, since the callback takes it.
    win32_internal::OpenedFile opened =
        win32_internal::OpenNamedFile(fileName, request, &FindHeldFolder);
    if (opened.fd < 0) {
        SetLastError(opened.error);
        return INVALID_HANDLE_VALUE;
    }
    // Once the descriptor is stored here, each early return below closes it through the
    // destructor, and no handle has been given out yet.
    auto file = std::make_shared<OpenFile>();
    file->fd = opened.fd;
    file->folderKey = std::move(opened.folderKey);
    file->canRead = request.read;
    // Cleared for a folder even when write access was asked for, so WriteFile, FlushFileBuffers
    // and SetEndOfFile refuse it with ERROR_ACCESS_DENIED.
    file->canWrite = request.write && !opened.isFolder;
    // A folder is opened for its attributes only and holds no share lock.
    if (!opened.isFolder && !win32_internal::TakeShareLock(file->fd, request.write, shareMode)) {
        // EWOULDBLOCK means another open file holds a conflicting lock. Nothing may run between
        // the failed lock and this line, or errno could change.
        SetLastError(errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION
                                          : win32_internal::Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // Truncating waits for the lock, so that a held file is never emptied.
    const bool truncate =
        creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    // A file this call has just created is already empty, so only one that existed before is cut.
    if (truncate && opened.existed && !opened.isFolder && ::ftruncate(file->fd, 0) != 0) {
        SetLastError(win32_internal::Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    const bool reportsExisting =
        creationDisposition == OPEN_ALWAYS || creationDisposition == CREATE_ALWAYS;
    // Set on success too, so that a caller can tell an opened file from a created one;
    // ERROR_SUCCESS clears any older value.
    SetLastError(reportsExisting && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return FileTable::Instance().Add(std::move(file));
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring wide = WideFromAnsi(fileName);
    // The last error is left as CreateFileW set it, including ERROR_ALREADY_EXISTS on success.
    return CreateFileW(wide.c_str(), desiredAccess, shareMode, security, creationDisposition,
                       flagsAndAttributes, templateFile);
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               LPOVERLAPPED overlapped) {
    // Zeroed before any check, so that each early failure reports no bytes written.
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file) {
        return FALSE;
    }
    // Only synchronous calls are served, so an OVERLAPPED is refused. A null buffer is accepted
    // for zero bytes, which succeeds without a system call.
    if (overlapped != nullptr || (buffer == nullptr && bytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped: if 4096
    // of 10000 bytes are taken, the next round offers 5904 from offset 4096.
    while (done < bytesToWrite) {
        const ssize_t n = ::write(file->fd, bytes + done, bytesToWrite - done);
        if (n < 0) {
            // Interrupted by a signal before any byte moved, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            SetLastError(win32_internal::Win32ErrorFromErrno(errno));
            // Earlier rounds may already have put bytes in the file, so the caller learns how many
            // even though the call fails.
            if (bytesWritten != nullptr) {
                *bytesWritten = done;
            }
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten != nullptr) {
        *bytesWritten = done;
    }
    return TRUE;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              LPOVERLAPPED overlapped) {
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file) {
        return FALSE;
    }
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    // Reads on until the request is filled or the file ends. With 10 bytes left and 64 asked for,
    // the first round gets 10, the second gets 0, and the call returns TRUE with a count of 10. At
    // the very end it returns TRUE with 0, which is how callers detect the end.
    while (done < bytesToRead) {
        const ssize_t n = ::read(file->fd, bytes + done, bytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetLastError(win32_internal::Win32ErrorFromErrno(errno));
            return FALSE;
        }
        if (n == 0) {
            break;  // end of file: success with fewer bytes
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesRead != nullptr) {
        *bytesRead = done;
    }
    return TRUE;
}

// Computes the absolute target first and moves only in the last lseek, so a refused request leaves
// the position alone. The low part is made unsigned before the halves are joined, or its sign
// would overwrite the high one: high 1 with low -1 is 0x1FFFFFFFF, while high -1 with low -10 is
// simply -10.
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file) {
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the distance is one 64-bit value; without, the low
    // part alone is a signed 32-bit distance.
    const std::int64_t offset =
        distanceHigh != nullptr
            ? static_cast<std::int64_t>(
                  (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                  static_cast<std::uint32_t>(distance))
            : static_cast<std::int64_t>(distance);
    std::int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        // Seeking by 0 from the current position reports it without moving.
        base = ::lseek(file->fd, 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat info {};
        base = ::fstat(file->fd, &info) == 0 ? info.st_size : -1;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Reached with errno still set by the lseek or fstat that failed.
    if (base < 0) {
        SetLastError(win32_internal::Win32ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const std::int64_t target = base + offset;
    // Only positions before the start are refused. One past the end is allowed and does not
    // lengthen the file until something is written there or SetEndOfFile is called.
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the position must fit the 32-bit result.
    if (distanceHigh == nullptr && target >= static_cast<std::int64_t>(INVALID_SET_FILE_POINTER)) {
        // The bound is inclusive: 0xFFFFFFFF would fit in 32 bits but equals the failure value.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(win32_internal::Win32ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const auto position = static_cast<std::uint64_t>(target);
    if (distanceHigh != nullptr) {
        *distanceHigh = static_cast<LONG>(static_cast<std::uint32_t>(position >> 32));
    }
    // Position 0x100000005 comes back as low part 5, with 1 stored in the high part.
    const auto low = static_cast<DWORD>(position & 0xFFFFFFFFU);
    // A low part that looks like the failure value is told apart by the
    // last error, as on Win32.
    SetLastError(ERROR_SUCCESS);
    return low;
}

// Waits until written data has reached the device. Like on Win32, the handle needs write access.
BOOL FlushFileBuffers(HANDLE handle) {
    const std::shared_ptr<OpenFile> file = FindWritableFile(handle);
    if (!file) {
        return FALSE;
    }
    if (::fdatasync(file->fd) != 0) {
        SetLastError(win32_internal::Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// Makes the current position the file's length: after SetFilePointer to 100, a longer file is cut
// to 100 bytes and a shorter one grows to 100 with zeros. The position itself does not move.
BOOL SetEndOfFile(HANDLE handle) {
    const std::shared_ptr<OpenFile> file = FindWritableFile(handle);
    if (!file) {
        return FALSE;
    }
    const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
    // Starts as failed, so that an lseek error skips the cut and reaches the shared error path
    // with its errno intact.
    int cut = -1;
    if (position >= 0) {
        do {
            cut = ::ftruncate(file->fd, position);
        } while (cut != 0 && errno == EINTR);
    }
    if (cut != 0) {
        SetLastError(win32_internal::Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information) {
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file) {
        return FALSE;
    }
    if (information == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat info {};
    if (::fstat(file->fd, &info) != 0) {
        SetLastError(win32_internal::Win32ErrorFromErrno(errno));
        return FALSE;
    }
    *information = {};
    // Everything that is not a folder reports FILE_ATTRIBUTE_NORMAL; permissions are not turned
    // into attributes. Fields not assigned below, such as the creation time, stay zero.
    information->dwFileAttributes =
        S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFU);
    information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
    // The device number is narrowed to 32 bits, while the inode number below keeps all 64 across
    // its two halves. Callers compare these fields to tell whether two handles name the same file.
    information->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
    const auto index = static_cast<std::uint64_t>(info.st_ino);
    information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    information->nFileIndexLow = static_cast<DWORD>(index & 0xFFFFFFFFU);
    information->ftLastWriteTime = FileTimeOf(info.st_mtim);
    return TRUE;
}

// FILE_TYPE_UNKNOWN is both the failure value and a real answer, for example for a block device;
// the last error is ERROR_SUCCESS only in the second case.
DWORD GetFileType(HANDLE handle) {
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file) {
        return FILE_TYPE_UNKNOWN;
    }
    struct stat info {};
    if (::fstat(file->fd, &info) != 0) {
        SetLastError(win32_internal::Win32ErrorFromErrno(errno));
        return FILE_TYPE_UNKNOWN;
    }
    // Win32 sets no error for a type it knows.
    SetLastError(ERROR_SUCCESS);
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        return FILE_TYPE_DISK;
    }
    if (S_ISCHR(info.st_mode)) {
        return FILE_TYPE_CHAR;
    }
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        return FILE_TYPE_PIPE;
    }
    return FILE_TYPE_UNKNOWN;
}

// The handle stops working at once, even while another thread's call still keeps the file open.
// Closing it a second time finds no entry and fails.
BOOL CloseHandle(HANDLE object) {
    if (!FileTable::Instance().Remove(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
