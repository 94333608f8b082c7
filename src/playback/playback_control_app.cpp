// The session's life: construction, initialisation on a window, close, the
// connection query and the display size. The commands are in
// playback_commands.cpp.
#include <cstring>

#include "log/utilities.h"
#include "platform/afx/afx.h"
#include "playback/bounded_text.h"
#include "playback/playback_control_app.h"
#include "sdk/listener_registration.h"

namespace {

constexpr const wchar_t* kConstructorMethod = L"CPlaybackControlApp";
constexpr const wchar_t* kCloseMethod = L"ClosePlayback";

// The adapter the session prefers to render on: the first one whose name
// contains this text, compared case-sensitively as the library reports it.
constexpr const char* kPreferredAdapter = "Intel";
constexpr LONG kAdapterNameChars = 255;

// Copies one connection text into the session's buffer. A text that does not
// fit is refused: the library then gets an empty text for that field, and
// the log names the field but never its content.
template <std::size_t N>
void CopyConnectionText(char (&buffer)[N], const char* text, const wchar_t* field) {
    if (CopyTextIfItFits(buffer, text)) {
        return;
    }
    CString message;
    message.Format(L"%s is too long (more than %d characters); refused", field,
                   static_cast<LONG>(N - 1));
    Utilities::WriteException(message, kConstructorMethod);
}

}  // namespace

CPlaybackControlApp::CPlaybackControlApp(LONG deviceType, const char* cameraIP, LONG cameraPort,
                                         const char* userName, const char* passWord)
    : _DeviceType(deviceType), _CameraPort(cameraPort) {
    CopyConnectionText(_CameraIP, cameraIP, L"Device address");
    CopyConnectionText(_UserName, userName, L"User name");
    CopyConnectionText(_PassWord, passWord, L"Password");

    _Vidrex.reset(GetVidrex());
    _Picture.reset(GetVidrexPicture());
    if (!_Vidrex) {
        return;
    }
    // The library keeps these pointers: they point into the session's own
    // buffers, which live as long as the session.
    _Vidrex->SetIPAddress(_CameraIP);
    _Vidrex->SetDeviceType(_DeviceType);
    _Vidrex->SetPort(_CameraPort);
    _Vidrex->SetUserName(_UserName);
    _Vidrex->SetPassword(_PassWord);
    _Vidrex->Op40(1);
}

// Releases what OnClose has not (a session destroyed without OnClose), in
// OnClose's order. Only the Delete functions are called here: a session
// that was never closed still leaks nothing, and the library is not driven
// from a destructor. The video object points into _PassWord, so it goes
// before the password is wiped; the sink then goes with the members, after
// the library objects (it is declared before them).
CPlaybackControlApp::~CPlaybackControlApp() {
    _Picture.reset();
    _Vidrex.reset();
    WipeText(_PassWord);
}

int CPlaybackControlApp::InitInstance() {
    return 1;
}

int CPlaybackControlApp::OnInitialize(HWND hwnd, HostStatusCallback playStatus,
                                      HostStatusCallback deviceStatus,
                                      HostTextCallback errorStatus) {
    _PlayState = 0;
    // Owned by the session until OnClose, which releases it after the
    // library objects.
    _PlaybackCB = std::make_unique<CPlaybackCB>(playStatus, deviceStatus, errorStatus);
    if (!_Vidrex) {
        return 1;
    }
    Vidrex& vidrex = *_Vidrex;

    vidrex.Op256(1);
    vidrex.Op298(1);

    const LONG adapters = vidrex.GetAdapterCount();
    for (LONG index = 1; index <= adapters; ++index) {
        char name[kAdapterNameChars] = {};
        vidrex.GetAdapterName(index, name, kAdapterNameChars);
        name[kAdapterNameChars - 1] = '\0';  // whatever the library left there
        if (std::strstr(name, kPreferredAdapter) != nullptr) {
            vidrex.SelectAdapter(index);
            break;
        }
    }

    vidrex.Op236(1);
    vidrex.Op224(0);
    vidrex.Op248(1);
    vidrex.Op250(10);
    vidrex.Op266(0);

    vidrex.SetDisplayWindow(hwnd);
    vidrex.SetDisplayWidth(_DisplayWidth);
    vidrex.SetDisplayHeight(_DisplayHeight);

    vidrex.Op198(0);
    vidrex.Op196(640);
    vidrex.Op192(640);
    vidrex.Op194(640);

    RunListenerRegistration(vidrex, _PlaybackCB.get(), ListenerRole::Playback);
    return 1;
}

void CPlaybackControlApp::OnClose() {
    Utilities::WriteException(L"Dispose starting...", kCloseMethod);
    Stop();
    if (_Vidrex) {
        _Vidrex->SetDisplayWindow(nullptr);
        RunListenerRegistration(*_Vidrex, _PlaybackCB.get(), ListenerRole::Playback);
    }
    // The order is the point, and the same as the members' destruction:
    // once the library objects are gone they can no longer deliver events,
    // and only then is the sink deleted.
    _Picture.reset();
    _Vidrex.reset();
    _PlaybackCB.reset();
    // The library that held a pointer to it is gone: so is the password.
    WipeText(_PassWord);
    Utilities::WriteException(L"Dispose finished!", kCloseMethod);
}

bool CPlaybackControlApp::IsNVRConnected() {
    return _Vidrex && _Vidrex->GetConnectStatus() > -1;
}

void CPlaybackControlApp::SetDisplaySize(HWND hwnd, LONG width, LONG height) {
    if (hwnd == nullptr) {
        // Kept for OnInitialize, which is the first to give the library a size.
        _DisplayWidth = width;
        _DisplayHeight = height;
        return;
    }
    if (_Vidrex) {
        _Vidrex->SetDisplayWindow(hwnd);
        _Vidrex->SetDisplayWidth(width);
        _Vidrex->SetDisplayHeight(height);
    }
}
