// The library's exported factories. The objects are made with new and
// released by the matching Delete function, as the vendor's library does:
// the host never deletes them itself.
#include <new>

#include "picture/sim_picture.h"
#include "sim_vidrex.h"

VIDREX_API Vidrex* GetVidrex() {
    try {
        return new vidrexsdk::SimVidrex();
    } catch (...) {
        // No memory or no thread for events: the vendor's contract is a null
        // object, never an exception across the boundary.
        return nullptr;
    }
}

VIDREX_API void DeleteVidrex(Vidrex* vidrex) {
    delete static_cast<vidrexsdk::SimVidrex*>(vidrex);
}

VIDREX_API VidrexPicture* GetVidrexPicture() {
    return new (std::nothrow) vidrexsdk::SimPicture();
}

VIDREX_API void DeleteVidrexPicture(VidrexPicture* picture) {
    delete static_cast<vidrexsdk::SimPicture*>(picture);
}
