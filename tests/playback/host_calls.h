// Host callbacks for the playback tests: plain functions, as the host's are,
// that record each call as a line ("play(4,2)", "mp4(1,\"a.mp4\")") in one
// process-wide list. Callable from any thread. A test can make the next
// calls throw, to see what the handlers do with a failing host.
#pragma once

#include <string>
#include <vector>

#include <mediacontrol/mediacontrol.h>
#include "platform/win32/win32.h"

namespace host_calls {

enum class Throw { Nothing, FrameworkException, OtherException };

void Reset();
std::vector<std::string> Lines();
// Every later host call throws this (a CSimpleException "host failed", or a
// std::runtime_error) after it is recorded.
void SetThrow(Throw what);
// The text pointer the last error or clip download callback was given.
const char* LastText();

void MEDIACONTROL_CALLBACK Play(LONG channel, LONG status);
void MEDIACONTROL_CALLBACK Device(int32_t channel, int32_t status);
void MEDIACONTROL_CALLBACK Error(int32_t error, const char* description);
void MEDIACONTROL_CALLBACK Mp4(int32_t status, const char* fileName);
// The frame callback copies the text during the call, as a host must.
void MEDIACONTROL_CALLBACK Frame(LONG timeZone, char* frameTime);
void MEDIACONTROL_CALLBACK OtherFrame(LONG timeZone, char* frameTime);

}  // namespace host_calls
