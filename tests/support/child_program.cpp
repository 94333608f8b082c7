#include "support/child_program.h"

#include <filesystem>

#if defined(_WIN32)
#include "platform/win32/win32.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_support {

#if defined(_WIN32)

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

void CloseIfOpen(HANDLE& handle) {
    if (handle != nullptr) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

}  // namespace

struct ChildProgram::Process {
    PROCESS_INFORMATION info{};
    HANDLE input = nullptr;   // our end of its standard input
    HANDLE output = nullptr;  // our end of its standard output
    std::string buffered;
    bool started = false;
    int status = -1;

    // Some of its output; 0 once it has ended.
    std::size_t ReadSome(char* into, std::size_t size) const {
        DWORD read = 0;
        if (output == nullptr ||
            ReadFile(output, into, static_cast<DWORD>(size), &read, nullptr) == FALSE) {
            return 0;
        }
        return read;
    }
};

std::string BesideThisProgram(const std::string& program) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (std::filesystem::path(self).parent_path() / (program + ".exe")).string();
}

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments)
    : process_(std::make_unique<Process>()) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &process_->input, &inherit, 0) ||
        !CreatePipe(&process_->output, &childOutput, &inherit, 0)) {
        return;
    }
    SetHandleInformation(process_->input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(process_->output, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine = Quoted(std::filesystem::path(program).wstring());
    for (const std::string& argument : arguments) {
        commandLine += L" " + Quoted(std::filesystem::path(argument).wstring());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    process_->started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                       nullptr, nullptr, &startup, &process_->info) != FALSE;
    CloseHandle(childInput);
    CloseHandle(childOutput);
}

bool ChildProgram::Started() const {
    return process_->started;
}

bool ChildProgram::WriteLine(const std::string& line) {
    const std::string withEnd = line + "\n";
    DWORD written = 0;
    return process_->input != nullptr &&
           WriteFile(process_->input, withEnd.data(), static_cast<DWORD>(withEnd.size()), &written,
                     nullptr) != FALSE &&
           written == withEnd.size();
}

int ChildProgram::Wait() {
    CloseIfOpen(process_->input);
    if (process_->started) {
        WaitForSingleObject(process_->info.hProcess, INFINITE);
        DWORD code = 0;
        process_->status = GetExitCodeProcess(process_->info.hProcess, &code) != FALSE
                               ? static_cast<int>(code)
                               : -1;
        CloseIfOpen(process_->info.hProcess);
        CloseIfOpen(process_->info.hThread);
        process_->started = false;
    }
    CloseIfOpen(process_->output);
    return process_->status;
}

#else

struct ChildProgram::Process {
    pid_t pid = -1;
    int input = -1;   // our end of its standard input
    int output = -1;  // our end of its standard output
    std::string buffered;
    int status = -1;

    // Some of its output; 0 once it has ended.
    std::size_t ReadSome(char* into, std::size_t size) const {
        const ssize_t read = output >= 0 ? ::read(output, into, size) : 0;
        return read > 0 ? static_cast<std::size_t>(read) : 0;
    }
};

namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

std::string BesideThisProgram(const std::string& program) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / program).string();
}

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments)
    : process_(std::make_unique<Process>()) {
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    if (::posix_spawn(&process_->pid, program.c_str(), &actions, nullptr, argv.data(), environ) !=
        0) {
        process_->pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    process_->input = toChild[1];
    process_->output = fromChild[0];
}

bool ChildProgram::Started() const {
    return process_->pid > 0;
}

bool ChildProgram::WriteLine(const std::string& line) {
    const std::string withEnd = line + "\n";
    return process_->input >= 0 && ::write(process_->input, withEnd.data(), withEnd.size()) ==
                                       static_cast<ssize_t>(withEnd.size());
}

int ChildProgram::Wait() {
    CloseIfOpen(process_->input);
    if (process_->pid > 0) {
        int status = 0;
        const pid_t waited = ::waitpid(process_->pid, &status, 0);
        process_->status = waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        process_->pid = -1;
    }
    CloseIfOpen(process_->output);
    return process_->status;
}

#endif

std::string ChildProgram::ReadLine() {
    for (;;) {
        const std::size_t end = process_->buffered.find('\n');
        if (end != std::string::npos) {
            std::string line = process_->buffered.substr(0, end);
            process_->buffered.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        char chunk[256];
        const std::size_t read = process_->ReadSome(chunk, sizeof chunk);
        if (read == 0) {
            return {};
        }
        process_->buffered.append(chunk, read);
    }
}

ChildProgram::~ChildProgram() {
    Wait();
}

}  // namespace test_support
