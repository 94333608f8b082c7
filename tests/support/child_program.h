// A helper program of the test suite run as a child process, spoken to one
// line at a time through its standard input and output, on Linux and on
// Windows alike.
//
//   test_support::ChildProgram holder(test_support::BesideThisProgram("file_holder"),
//                                     {path, "write", "1"});
//   ASSERT_EQ(holder.ReadLine(), "held");
//   holder.WriteLine("go");
//
// Threads: one object belongs to one thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace test_support {

// The full name of `program` (".exe" added on Windows) in the folder of the
// running test executable.
std::string BesideThisProgram(const std::string& program);

class ChildProgram {
  public:
    // Starts `program` with `arguments`; Started() tells whether it runs.
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments);
    // Ends its input and waits for it to exit.
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const;
    bool WriteLine(const std::string& line);
    // The next line of its output without the line end; empty once the
    // output has ended.
    std::string ReadLine();
    // Ends its input and waits for it: its exit status, -1 when it did not
    // exit normally.
    int Wait();

  private:
    struct Process;
    std::unique_ptr<Process> process_;
};

}  // namespace test_support
