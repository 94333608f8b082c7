// A text progress bar for the clip download. On a terminal it redraws one
// line; otherwise (a log, a pipe) it prints a line at each quarter so the
// output stays readable.
//
// Threads: Update may be called from any thread, one call at a time per bar
// (the download callback's thread).
#pragma once

#include <mutex>
#include <string>

namespace demo {

class ProgressBar {
  public:
    explicit ProgressBar(std::string label);
    // percent: 0..100; values outside are clamped.
    void Update(int percent);
    // Ends the bar's line (on a terminal).
    void Finish();

  private:
    std::mutex mutex_;
    std::string label_;
    bool terminal_;
    int lastShown_ = -1;
    bool drawn_ = false;
};

}  // namespace demo
