// Module handles and the system cursor.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <strings.h>
#include <array>
#include <cstring>
#include <string>

#include "platform/win32/codepage.h"
#include "platform/win32/error.h"
#include "platform/win32/window.h"
#include "platform/win32/window_table.h"

namespace {

HMODULE ExecutableHandle() {
    // dlopen(nullptr) names the main program and keeps one handle for the run.
    static const HMODULE handle = static_cast<HMODULE>(dlopen(nullptr, RTLD_LAZY));
    return handle;
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

std::string ExecutableBaseName() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(BaseName(
                            std::string(path.data(), static_cast<std::size_t>(length)).c_str()))
                      : std::string();
}

struct Search {
    const char* name;
    std::string path;
};

// Module names compare without regard to case, as Win32's do.
int FindLoadedObject(dl_phdr_info* info, std::size_t /*size*/, void* data) {
    auto* search = static_cast<Search*>(data);
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' &&
        strcasecmp(BaseName(info->dlpi_name), search->name) == 0) {
        search->path = info->dlpi_name;
        return 1;
    }
    return 0;
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName == nullptr) {
        return ExecutableHandle();
    }
    const int size = WideCharToMultiByte(CP_ACP, 0, moduleName, -1, nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, 0, moduleName, -1, name.data(), size, nullptr, nullptr);
    }
    name.resize(std::strlen(name.c_str()));
    if (!name.empty() && strcasecmp(name.c_str(), ExecutableBaseName().c_str()) == 0) {
        return ExecutableHandle();
    }
    Search search{name.c_str(), {}};
    if (name.empty() || dl_iterate_phdr(&FindLoadedObject, &search) == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOLOAD only looks the object up; the extra reference it takes is
    // given back at once, as GetModuleHandleW takes none.
    void* handle = dlopen(search.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlclose(handle);
    return static_cast<HMODULE>(handle);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName) {
    // One shared system arrow; the stand-in has no other cursors and no
    // module resources.
    static const char systemArrow = 0;
    if (instance == nullptr && cursorName == IDC_ARROW) {
        return reinterpret_cast<HCURSOR>(const_cast<char*>(&systemArrow));
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

namespace win32_internal {

HINSTANCE InstanceOrExecutable(HINSTANCE instance) {
    return instance != nullptr ? instance : ExecutableHandle();
}

}  // namespace win32_internal
