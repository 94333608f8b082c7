/*
 * Scans line by line for the "Threads:" label; an unopened stream yields no lines, hence -1.
 */
#include "support/process_threads.h"

#include <fstream>
#include <string>

namespace test_support {

int ProcessThreads() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stoi(line.substr(8));
        }
    }
    return -1;
}

}  // namespace test_support
