// Scans a recordings folder into a RecordingSet. Start times come from the
// folder's index file (recordings_index.h) when it has one, and otherwise
// from the segment names (segment_name.h); files named neither way are not
// segments and are passed over in silence.
//
// Thread-safe. What a file holds is read once per process and read again
// only when its size or modification time changes, so scanning a folder
// again costs a listing and a stat of each segment.
#pragma once

#include <memory>
#include <string>

#include "recordings/recording_set.h"

namespace vidrexsdk {

// `folder` is a UTF-8 path. A folder that cannot be listed gives an empty
// set with one problem naming the folder.
std::shared_ptr<const RecordingSet> ScanRecordingsFolder(const std::string& folder);

}  // namespace vidrexsdk
