#include "platform/win32/file_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/win32/drive.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"
#include "platform/win32/posix_error.h"

namespace win32_internal {

namespace {

// The folder the walk has reached: a descriptor of its own, closed when the
// walk moves on, or one that a held folder lends.
class WalkPosition {
  public:
    WalkPosition() = default;
    ~WalkPosition() { CloseOwn(); }
    WalkPosition(const WalkPosition&) = delete;
    WalkPosition& operator=(const WalkPosition&) = delete;

    int Get() const { return fd_; }
    void Own(int fd) {
        CloseOwn();
        lent_.owner.reset();
        fd_ = fd;
        owned_ = true;
    }
    void Borrow(HeldFolder held) {
        CloseOwn();
        lent_ = std::move(held);
        fd_ = lent_.fd;
        owned_ = false;
    }

  private:
    void CloseOwn() {
        if (owned_ && fd_ >= 0) {
            ::close(fd_);
        }
        owned_ = false;
    }

    int fd_ = -1;
    bool owned_ = false;
    HeldFolder lent_;
};

template <typename Call>
int RetryOnSignal(Call call) {
    int result = -1;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

int OpenAt(int folder, const std::string& name, int flags, mode_t mode = 0) {
    return RetryOnSignal([&] { return ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode); });
}

// The names of "a/b//c/", without the empty ones and ".".
std::vector<std::string> NamesOf(const std::string& rest) {
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from <= rest.size()) {
        std::size_t slash = rest.find('/', from);
        if (slash == std::string::npos) {
            slash = rest.size();
        }
        std::string name = rest.substr(from, slash - from);
        if (!name.empty() && name != ".") {
            names.push_back(std::move(name));
        }
        from = slash + 1;
    }
    return names;
}

// Why `name` in `folder` could not be opened as a folder without following
// it: a link there is no folder to walk through, but is not missing either.
DWORD FolderError(int folder, const std::string& name, int error) {
    if (error == ENOTDIR) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode)) {
            return ERROR_CANT_RESOLVE_FILENAME;
        }
        return ERROR_PATH_NOT_FOUND;
    }
    return error == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(error);
}

std::string FolderKey(const std::string& start, const std::vector<std::string>& names,
                      std::size_t count) {
    std::string key = start;
    key.push_back('\0');
    for (std::size_t i = 0; i < count; ++i) {
        key.append(names[i]).push_back('/');
    }
    return key;
}

// Opens `start` and then each of `names` as a folder, none of them through
// a link, from the deepest of them a handle already holds. False with
// `error` set when one cannot be.
bool WalkFolders(const std::string& start, const std::vector<std::string>& names,
                 FindHeldFolder findHeldFolder, WalkPosition& folder, DWORD& error) {
    std::size_t walked = names.size();
    for (; walked > 0; --walked) {
        HeldFolder held = findHeldFolder(FolderKey(start, names, walked));
        if (held.fd >= 0) {
            folder.Borrow(std::move(held));
            break;
        }
    }
    if (walked == 0) {
        folder.Own(OpenAt(AT_FDCWD, start, O_RDONLY | O_DIRECTORY));
        if (folder.Get() < 0) {
            error = errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno);
            return false;
        }
    }
    for (; walked < names.size(); ++walked) {
        const int next = OpenAt(folder.Get(), names[walked], O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (next < 0) {
            error = FolderError(folder.Get(), names[walked], errno);
            return false;
        }
        folder.Own(next);
    }
    return true;
}

bool FolderExists(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens `name` in `folder`, creating it when the disposition allows;
// `existed` tells whether the file was there before.
int OpenForDisposition(int folder, const std::string& name, int flags, DWORD disposition,
                       bool& existed) {
    const bool mayCreate =
        disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    const bool mustExist = disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING;
    // A file that vanishes or appears between the two opens is tried again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (disposition != CREATE_NEW) {
            const int fd = OpenAt(folder, name, flags);
            if (fd >= 0 || errno != ENOENT || mustExist) {
                existed = fd >= 0;
                return fd;
            }
        }
        if (mayCreate) {
            const int fd = OpenAt(folder, name, flags | O_CREAT | O_EXCL, 0666);
            if (fd >= 0 || errno != EEXIST || disposition == CREATE_NEW) {
                existed = false;
                return fd;
            }
        }
    }
    errno = EIO;
    return -1;
}

// Reads and writes then block, as on a synchronous Win32 handle; only the
// open itself must never wait for a peer.
void MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
}

}  // namespace

DWORD ErrorForPath(int error, const std::string& posixPath) {
    if (error == ENOENT && !FolderExists(posixPath)) {
        return ERROR_PATH_NOT_FOUND;
    }
    return Win32ErrorFromErrno(error);
}

OpenedFile OpenNamedFile(const std::wstring& windowsPath, const OpenRequest& request,
                         FindHeldFolder findHeldFolder) {
    OpenedFile opened;
    int flags = request.write ? (request.read ? O_RDWR : O_WRONLY) : O_RDONLY;
    flags |= O_NONBLOCK;

    WalkPosition folder;
    std::string name;
    win32_standin::PosixPathParts parts;
    std::vector<std::string> names;
    if (request.noFollow) {
        parts = win32_standin::SplitPosixPath(windowsPath);
        names = NamesOf(parts.rest);
        if (names.empty()) {
            names.emplace_back(".");  // the drive's root itself
        }
        name = names.back();
        names.pop_back();
        if (!WalkFolders(parts.start, names, findHeldFolder, folder, opened.error)) {
            return opened;
        }
        flags |= O_NOFOLLOW;
    } else {
        name = win32_standin::ToPosixPath(windowsPath);
    }
    const int at = request.noFollow ? folder.Get() : AT_FDCWD;

    opened.fd = OpenForDisposition(at, name, flags, request.disposition, opened.existed);
    if (opened.fd < 0 && errno == EISDIR && request.allowFolder) {
        opened.fd = OpenAt(at, name, O_RDONLY | O_DIRECTORY | (flags & O_NOFOLLOW));
        opened.existed = opened.fd >= 0;
    }
    if (opened.fd < 0) {
        // After a walk the folder is known to be there.
        opened.error = request.noFollow ? Win32ErrorFromErrno(errno) : ErrorForPath(errno, name);
        return opened;
    }
    struct stat info {};
    if (::fstat(opened.fd, &info) != 0) {
        opened.error = Win32ErrorFromErrno(errno);
        ::close(opened.fd);
        opened.fd = -1;
        return opened;
    }
    opened.isFolder = S_ISDIR(info.st_mode);
    if (opened.isFolder && !request.allowFolder) {
        opened.error = ERROR_ACCESS_DENIED;  // a folder is no file
        ::close(opened.fd);
        opened.fd = -1;
        return opened;
    }
    if (opened.isFolder && request.noFollow) {
        names.push_back(name);
        opened.folderKey = FolderKey(parts.start, names, names.size());
    }
    if (!S_ISREG(info.st_mode) && !opened.isFolder) {
        MakeBlocking(opened.fd);  // a pipe or a device; files never wait anyway
    }
    return opened;
}

bool TakeShareLock(int fd, bool write, DWORD shareMode) {
    if (!write && (shareMode & FILE_SHARE_WRITE) != 0) {
        return true;
    }
    const bool exclusive =
        (shareMode & FILE_SHARE_READ) == 0 || (write && (shareMode & FILE_SHARE_WRITE) == 0);
    return RetryOnSignal([&] { return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); }) ==
           0;
}

}  // namespace win32_internal
