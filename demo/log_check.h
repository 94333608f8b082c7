// The last step of every run: the day's log file, its entries, and whether
// they match the events the demo's callbacks received.
#pragma once

#include "scenarios.h"

namespace demo {

void CheckLog(const DemoContext& context);

}  // namespace demo
