// What the demo prints: one line per event, each tagged with the thread it
// was printed on, and one verdict (PASS or FAIL with its reason) per step.
//
// Threads: every function may be called from any thread, callbacks of the
// system included; lines never interleave.
#pragma once

#include <string>
#include <string_view>

namespace demo {

// A short, stable name of the calling thread: "main" for the thread that
// first asked, then "t1", "t2", ... in the order threads first ask.
std::string ThreadTag();

// Prints "[tag] text" as one line.
void Say(std::string_view text);

// Prints the verdict of one step and remembers failures for the exit status.
void Pass(std::string_view step, std::string_view detail = {});
void Fail(std::string_view step, std::string_view reason);
// Pass or Fail, by `ok`; returns ok.
bool Verdict(bool ok, std::string_view step, std::string_view passDetail,
             std::string_view failReason);

int PassedSteps();
int FailedSteps();

// Narrow (UTF-8) form of a wide text, for printing; null gives "(null)".
std::string Narrow(const wchar_t* text);
std::wstring Widen(std::string_view text);

}  // namespace demo
