// The video library's two callback interfaces. The library calls them
// through their virtual tables, so the order below is the library's and must
// not change. Every operation has an empty default body, so an implementer
// overrides only the events it wants. Position 0 of each table is the
// virtual destructor.
#pragma once

#include "platform/win32/win32.h"

class IAppListener {
  public:
    /*  0 */ virtual ~IAppListener() = default;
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
};

class IAppCallBack {
  public:
    /* 0 */ virtual ~IAppCallBack() = default;
    /* 1 */ virtual void OnAlmStatusCB(LONG) {}
    /* 2 */ virtual void OnRecCB(LONG) {}
    /* 3 */ virtual void OnSearchCB() {}
    /* 4 */ virtual void OnSearchExCB() {}
    /* 5 */ virtual void OnPortStatusCB(LONG) {}
    /* 6 */ virtual void OnOpStatusCB(LONG) {}
    /* 7 */ virtual void OnPlayStatusCB(LONG) {}
    /* 8 */ virtual void OnFtpStatusCB(LONG) {}
};
