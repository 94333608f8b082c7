// The video library's two callback interfaces. The library calls them
// through their virtual tables, so the order below is the library's and must
// not change. Every operation has an empty default body, so an implementer
// overrides only the events it wants.
//
// Position 0 of each table is the vendor compiler's virtual destructor,
// which takes one slot there: the scalar deleting destructor (__thiscall,
// one flags word, bit 0 set = free the memory after destroying, returns
// this). It is declared as that function, not as a C++ virtual destructor,
// so that every compiler gives it the one slot: the GNU layout's two
// destructor slots (complete, deleting) would move every later operation
// one slot further on than the library calls it. The C++ destructors are
// protected and non-virtual; an implementer destroys itself in its
// override of slot 0, and its owner deletes it as its own type.
#pragma once

#include "platform/win32/win32.h"

class IAppListener {
  public:
    /*  0 */ virtual void* ScalarDeletingDestructor(unsigned /*flags*/) { return this; }
    /*  1 */ virtual void OnError(LONG /*error*/, const char* /*description*/) {}
    /*  2 */ virtual void OnDevStatus(LONG /*channel*/, LONG /*status*/) {}
    /*  3 */ virtual void OnRecStatus(LONG /*channel*/, LONG /*status*/) {}
    /*  4 */ virtual void OnRecordStatus(LONG, const char*, LONG, const char*, LONG) {}
    /*  5 */ virtual void OnAlmStatus(LONG, LONG, const char*, LONG) {}
    /*  6 */ virtual void OnPortStatus(LONG, LONG) {}
    /*  7 */ virtual void OnPlayStatus(LONG /*channel*/, LONG /*status*/) {}
    /*  8 */ virtual void OnOpStatus(LONG, LONG) {}
    /*  9 */ virtual void OnImage(LONG, BYTE*, LONG) {}
    /* 10 */ virtual void OnAudio(LONG, BYTE*, LONG) {}
    /* 11 */ virtual void OnSaveFile(LONG, const char*) {}
    /* 12 */ virtual void OnConvertFile(LONG, LONG) {}
    /* 13 */ virtual void OnDetectAlteration(LONG, const char*) {}
    /* 14 */ virtual void OnRecStreamStatus(LONG, const char*, LONG, const char*) {}
    /* 15 */ virtual void OnMP4DownloadStatus(LONG /*status*/, const char* /*fileName*/) {}
    /* 16 */ virtual void OnFigureAreaID(LONG, LONG) {}
    /* 17 */ virtual void OnAudioDetect(LONG) {}

  protected:
    IAppListener() = default;
    IAppListener(const IAppListener&) = default;
    IAppListener& operator=(const IAppListener&) = default;
    ~IAppListener() = default;
};

class IAppCallBack {
  public:
    /* 0 */ virtual void* ScalarDeletingDestructor(unsigned /*flags*/) { return this; }
    /* 1 */ virtual void OnAlmStatusCB(LONG) {}
    /* 2 */ virtual void OnRecCB(LONG) {}
    /* 3 */ virtual void OnSearchCB() {}
    /* 4 */ virtual void OnSearchExCB() {}
    /* 5 */ virtual void OnPortStatusCB(LONG) {}
    /* 6 */ virtual void OnOpStatusCB(LONG) {}
    /* 7 */ virtual void OnPlayStatusCB(LONG) {}
    /* 8 */ virtual void OnFtpStatusCB(LONG) {}

  protected:
    IAppCallBack() = default;
    IAppCallBack(const IAppCallBack&) = default;
    IAppCallBack& operator=(const IAppCallBack&) = default;
    ~IAppCallBack() = default;
};

// Slot 0's flags word: free the object's memory after destroying it.
inline constexpr unsigned kDeletingDestructorFreesMemory = 1;
