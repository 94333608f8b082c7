// Host callbacks for the playback tests, with a context of the tests' own,
// that record each call as a line ("play(4,2)", "mp4(1,\"a.mp4\")") in one
// process-wide list; a call that comes with another context records
// "<kind>(wrong context)" instead. Callable from any thread. A test can make
// the next calls throw, to see what the handlers do with a failing host.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "playback/host_callbacks.h"

namespace host_calls {

enum class Throw { Nothing, FrameworkException, OtherException };

void Reset();
std::vector<std::string> Lines();
// Every later host call throws this (a CSimpleException "host failed", or a
// std::runtime_error) after it is recorded.
void SetThrow(Throw what);
// The text pointer the last error or clip download callback was given.
const char* LastText();

HostStatusCallback Play();
HostStatusCallback Device();
HostTextCallback Error();
HostTextCallback Mp4();
// The frame callbacks copy the text during the call, as a host must.
HostFrameCallback Frame();
HostFrameCallback OtherFrame();

}  // namespace host_calls
