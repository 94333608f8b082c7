// The host runtime's argument and state errors, as standard exception types
// so that code catching std::invalid_argument or std::runtime_error sees them.
#pragma once
#include "platform/seam_guard.h"

#include <stdexcept>
#include <string>

namespace wpf {

class ArgumentException : public std::invalid_argument {
  public:
    explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

// A required argument was null (or an empty delegate).
class ArgumentNullException : public ArgumentException {
  public:
    explicit ArgumentNullException(const std::string& paramName)
        : ArgumentException("Value cannot be null. Parameter name: " + paramName) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
  public:
    explicit ArgumentOutOfRangeException(const std::string& message) : ArgumentException(message) {}
};

// A fixed-size resource of the runtime ran out (see delegate.h's entry
// point pool).
class InsufficientResourcesException : public std::runtime_error {
  public:
    explicit InsufficientResourcesException(const std::string& message)
        : std::runtime_error(message) {}
};

}  // namespace wpf
