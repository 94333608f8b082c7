/*
 * Renders a percentage as a text bar, redrawn in place or passed to Say, with one mutex guarding
 * the last value shown so that repeats print nothing.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "report.h"

namespace demo {
namespace {

constexpr int kWidth = 40;

std::string Bar(int percent) {
    const int filled = percent * kWidth / 100;
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), ' ');
    bar += "] ";
    bar += std::to_string(percent);
    bar += '%';
    return bar;
}

}  // namespace

ProgressBar::ProgressBar(std::string label)
    : label_(std::move(label)), terminal_(::isatty(STDOUT_FILENO) != 0) {}

void ProgressBar::Update(int percent) {
    percent = std::clamp(percent, 0, 100);
    std::lock_guard lock(mutex_);
    if (percent == lastShown_) {
        return;
    }
    if (terminal_) {
        // The seven spaces match the width of Say's "[main] " prefix, so the bar lines up with the
        // other output.
        std::printf("\r       %s %s", label_.c_str(), Bar(percent).c_str());
        std::fflush(stdout);
        drawn_ = true;
        lastShown_ = percent;
    } else if (lastShown_ < 0 || percent / 25 > lastShown_ / 25) {
        // After 24 was printed, 25 prints (1 > 0) and 26 to 49 stay silent.
        Say(label_ + " " + Bar(percent));
        lastShown_ = percent;
    }
}

void ProgressBar::Finish() {
    std::lock_guard lock(mutex_);
    if (terminal_ && drawn_) {
        std::printf("\n");
        std::fflush(stdout);
        // Cleared so that a second Finish adds no empty line.
        drawn_ = false;
    }
}

}  // namespace demo
