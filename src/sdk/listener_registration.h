// The sequence of calls that hands a video object its event listener. Both
// the playback session and the clip exporter run it when they open and
// again, unchanged, when they close.
#pragma once

#include "sdk/vidrex.h"

enum class ListenerRole {
    Playback,  // the session's sequence
    Export,    // adds SetExportListener (position 184) after position 302
};

// `listener` may be null (a session that was never initialised).
void RunListenerRegistration(Vidrex& vidrex, IAppListener* listener, ListenerRole role);
