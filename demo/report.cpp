/*
 * Funnels the demo's output through Say, which tags each line with its thread and writes it under
 * one process-wide lock. Pass and Fail count a step before printing it, and Verdict picks between
 * them, so the two atomic counters follow the verdicts. Narrow and Widen stand apart and convert
 * between Windows wide text and UTF-8.
 */
#include "report.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win32/win32.h"

namespace demo {
namespace {

std::mutex& PrintMutex() {
    static std::mutex mutex;
    return mutex;
}

std::atomic<int> passed{0};
std::atomic<int> failed{0};

}  // namespace

std::string ThreadTag() {
    static std::mutex mutex;
    static std::map<std::thread::id, int> numbers;
    std::lock_guard lock(mutex);
    // The size is read before the insertion, so the first thread gets 0 and the next 1; for a
    // known thread emplace changes nothing and returns its old entry.
    const auto [entry, added] =
        numbers.emplace(std::this_thread::get_id(), static_cast<int>(numbers.size()));
    (void)added;
    if (entry->second == 0) {
        return "main";
    }
    // Appended, not "t" + ...: GCC 12 at -O3 warns of an overlapping copy
    // inside the inlined operator+.
    std::string tag = "t";
    tag += std::to_string(entry->second);
    return tag;
}

void Say(std::string_view text) {
    // Taken before the print lock, so the two mutexes are never held together.
    const std::string tag = ThreadTag();
    std::lock_guard lock(PrintMutex());
    // A string_view need not end in a null, hence the explicit length.
    std::printf("[%-4s] %.*s\n", tag.c_str(), static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
}

void Pass(std::string_view step, std::string_view detail) {
    ++passed;
    std::string line = "PASS " + std::string(step);
    if (!detail.empty()) {
        line += ": " + std::string(detail);
    }
    Say(line);
}

void Fail(std::string_view step, std::string_view reason) {
    ++failed;
    Say("FAIL " + std::string(step) + ": " + std::string(reason));
}

bool Verdict(bool ok, std::string_view step, std::string_view passDetail,
             std::string_view failReason) {
    if (ok) {
        Pass(step, passDetail);
    } else {
        Fail(step, failReason);
    }
    return ok;
}

int PassedSteps() {
    return passed.load();
}
int FailedSteps() {
    return failed.load();
}

std::string Narrow(const wchar_t* text) {
    if (text == nullptr) {
        return "(null)";
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return "(not convertible)";
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    // With length -1 the size counts the terminator: "é" gives 3, cut here to 2 bytes.
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

std::wstring Widen(std::string_view text) {
    // MultiByteToWideChar treats a length of 0 as an error.
    if (text.empty()) {
        return {};
    }
    const auto length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    }
    return out;
}

}  // namespace demo
