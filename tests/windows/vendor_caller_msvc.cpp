// Stands for the video library's own code: compiled by clang for Microsoft's
// ABI (i686-pc-windows-msvc), as the vendor's compiler lays out and calls
// the callback tables, and linked into a mingw test. It declares the two
// interfaces the way the vendor does, with a C++ virtual destructor at
// position 0 (one slot there: the scalar deleting destructor), and calls
// them only through their tables. No runtime library is used.

class VendorAppListener {
  public:
    virtual ~VendorAppListener() = 0;                               // 0
    virtual void OnError(long error, const char* description) = 0;  // 1
    virtual void OnDevStatus(long channel, long status) = 0;        // 2
    virtual void OnRecStatus(long, long) = 0;                       // 3
    virtual void OnRecordStatus(long, const char*, long, const char*, long) = 0;
    virtual void OnAlmStatus(long, long, const char*, long) = 0;  // 5
    virtual void OnPortStatus(long, long) = 0;                    // 6
    virtual void OnPlayStatus(long channel, long status) = 0;     // 7
    virtual void OnOpStatus(long, long) = 0;                      // 8
    virtual void OnImage(long, unsigned char*, long) = 0;         // 9
    virtual void OnAudio(long, unsigned char*, long) = 0;         // 10
    virtual void OnSaveFile(long, const char*) = 0;               // 11
    virtual void OnConvertFile(long, long) = 0;                   // 12
    virtual void OnDetectAlteration(long, const char*) = 0;       // 13
    virtual void OnRecStreamStatus(long, const char*, long, const char*) = 0;
    virtual void OnMP4DownloadStatus(long status, const char* fileName) = 0;  // 15
};

class VendorAppCallBack {
  public:
    virtual ~VendorAppCallBack() = 0;       // 0
    virtual void OnAlmStatusCB(long) = 0;   // 1
    virtual void OnRecCB(long) = 0;         // 2
    virtual void OnSearchCB() = 0;          // 3
    virtual void OnSearchExCB() = 0;        // 4
    virtual void OnPortStatusCB(long) = 0;  // 5
    virtual void OnOpStatusCB(long) = 0;    // 6
    virtual void OnPlayStatusCB(long) = 0;  // 7
    virtual void OnFtpStatusCB(long) = 0;   // 8
};

// Calls slots 1, 7 and 15 of the listener and slot 7 of the callback view,
// as the library reports an error, a play status and a download status;
// C linkage and cdecl, so the mingw test can call it.
extern "C" void VendorReportsEvents(void* listener, void* callBack) {
    auto* events = static_cast<VendorAppListener*>(listener);
    events->OnError(-7, "vendor error");
    events->OnPlayStatus(3, 2);
    events->OnMP4DownloadStatus(100, "clip.mp4");
    static_cast<VendorAppCallBack*>(callBack)->OnPlayStatusCB(5);
}

// Destroys and frees the object through the callback view's slot 0, as
// delete does in the vendor's compiler (scalar deleting destructor, flag 1).
extern "C" void VendorDeletesThroughCallBackView(void* callBack) {
    delete static_cast<VendorAppCallBack*>(callBack);
}
