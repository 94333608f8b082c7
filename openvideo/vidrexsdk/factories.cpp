// The library's exported factories. The objects are made with new and
// released by the matching Delete function, as the vendor's library does:
// the host never deletes them itself.
#include <new>

#include "picture/vidrex_picture.h"
#include "stream_counters.h"
#include "vidrex.h"
#include "vidrexsdk.h"

VIDREX_API Vidrex* GetVidrex() {
    try {
        return new vidrexsdk::Vidrex();
    } catch (...) {
        // No memory or no thread for events: the vendor's contract is a null
        // object, never an exception across the boundary.
        return nullptr;
    }
}

VIDREX_API void DeleteVidrex(Vidrex* vidrex) {
    delete static_cast<vidrexsdk::Vidrex*>(vidrex);
}

VIDREX_API VidrexPicture* GetVidrexPicture() {
    return new (std::nothrow) vidrexsdk::VidrexPicture();
}

VIDREX_API void DeleteVidrexPicture(VidrexPicture* picture) {
    delete static_cast<vidrexsdk::VidrexPicture*>(picture);
}

VIDREX_API LONG VidrexGetStreamCounters(Vidrex* vidrex, VidrexStreamCounters* counters) {
    if (vidrex == nullptr || counters == nullptr) {
        return vidrexsdk::kInvalidArgument;
    }
    return static_cast<vidrexsdk::Vidrex*>(vidrex)->StreamCounters(*counters);
}
