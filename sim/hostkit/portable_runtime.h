// The few C runtime calls that POSIX and the Windows runtime spell
// differently, for the hosts of the simulated libraries (the demo, the
// tests) and the libraries themselves: environment variables and the
// thread-safe time conversions. Header-only, so every module that needs it
// takes it without linking anything.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace hostkit {

// Sets (or, with an empty value on Windows, removes) a variable of this
// process's environment. False when the runtime refused.
inline bool SetEnvironment(const std::string& name, const std::string& value) {
#if defined(_WIN32)
    return _putenv_s(name.c_str(), value.c_str()) == 0;
#else
    // Hosts set the libraries' variables before their threads start.
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
#endif
}

inline void UnsetEnvironment(const std::string& name) {
#if defined(_WIN32)
    _putenv_s(name.c_str(), "");
#else
    // NOLINTNEXTLINE(concurrency-mt-unsafe): as SetEnvironment
    ::unsetenv(name.c_str());
#endif
}

// Broken-down UTC fields to seconds since 1970 (timegm).
inline std::int64_t UtcSeconds(std::tm fields) {
#if defined(_WIN32)
    return static_cast<std::int64_t>(_mkgmtime64(&fields));
#else
    return static_cast<std::int64_t>(::timegm(&fields));
#endif
}

// Seconds since 1970 to broken-down UTC or local fields; all zero when the
// time does not convert.
inline std::tm UtcFields(std::time_t time) {
    std::tm fields{};
#if defined(_WIN32)
    gmtime_s(&fields, &time);
#else
    gmtime_r(&time, &fields);
#endif
    return fields;
}

inline std::tm LocalFields(std::time_t time) {
    std::tm fields{};
#if defined(_WIN32)
    localtime_s(&fields, &time);
#else
    localtime_r(&time, &fields);
#endif
    return fields;
}

}  // namespace hostkit
