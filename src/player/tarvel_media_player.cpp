// The player control's C++ face: the host's callables, widened texts for
// them, and the operations forwarded to the control behind it.
#include <mediacontrol/tarvel_media_player.h>

#include "player/delegate_callbacks.h"
#include "player/player_control.h"

namespace TarvelMediaControl {

TarvelMediaPlayer::TarvelMediaPlayer(std::int32_t deviceType, const wchar_t* deviceIP,
                                     std::int32_t devicePort, const wchar_t* userName,
                                     const wchar_t* password, std::int32_t lchannel,
                                     const wchar_t* targetDate, bool isLivePlay, bool enableAudio)
    : control_(std::make_unique<PlayerControl>(deviceType, deviceIP, devicePort, userName, password,
                                               lchannel, targetDate, isLivePlay, enableAudio)) {}

TarvelMediaPlayer::~TarvelMediaPlayer() = default;

void TarvelMediaPlayer::SetDelegate(PlaybackStatus playStatus, PlaybackStatus deviceStatus,
                                    FrameRender playFrame, ErrorStatus errorStatus) {
    _PlayStatusPointer = std::move(playStatus);
    _DeviceStatusPointer = std::move(deviceStatus);
    _FrameRenderedPointer = std::move(playFrame);
    _ErrorStatusPointer = std::move(errorStatus);
}

WindowHandle TarvelMediaPlayer::BuildWindow(WindowHandle parent) {
    if (control_->BuildAttempted()) {
        return control_->Handle();
    }
    // Copies: callables set later change the fields, not what the session
    // calls.
    return control_->BuildWindow(
        parent, CallbacksOf(std::make_shared<SessionDelegates>(
                    SessionDelegates{_PlayStatusPointer, _DeviceStatusPointer,
                                     _FrameRenderedPointer, _ErrorStatusPointer})));
}

void TarvelMediaPlayer::DestroyWindow(WindowHandle hwnd) {
    control_->DestroyWindow(hwnd);
}

void TarvelMediaPlayer::DestroyWindow() {
    control_->DestroyWindow(control_->Handle());
}

void TarvelMediaPlayer::Dispose() {
    control_->Dispose();
}

WindowHandle TarvelMediaPlayer::Handle() const {
    return control_->Handle();
}

bool TarvelMediaPlayer::IsClosed() const {
    return control_->IsClosed();
}

bool TarvelMediaPlayer::IsNVRConnected() {
    return control_->IsNVRConnected();
}

void TarvelMediaPlayer::SetDisplaySize(std::int32_t width, std::int32_t height) {
    control_->SetDisplaySize(width, height);
}

void TarvelMediaPlayer::PlayArchive(std::int32_t lchannel, const wchar_t* targetDate) {
    control_->PlayArchive(lchannel, targetDate);
}

void TarvelMediaPlayer::Play() {
    control_->Play();
}

void TarvelMediaPlayer::FastForward(std::int32_t lspeed) {
    control_->FastForward(lspeed);
}

void TarvelMediaPlayer::Rewind(std::int32_t lspeed) {
    control_->Rewind(lspeed);
}

void TarvelMediaPlayer::NextFrame() {
    control_->NextFrame();
}

void TarvelMediaPlayer::PreviousFrame() {
    control_->PreviousFrame();
}

void TarvelMediaPlayer::Seek(const wchar_t* targetDate) {
    control_->Seek(targetDate);
}

std::int32_t TarvelMediaPlayer::GetPlayStatus() {
    return control_->GetPlayStatus();
}

std::int32_t TarvelMediaPlayer::SetAudioSendVolume(bool mute, std::int32_t value) {
    return control_->SetAudioSendVolume(mute, value);
}

std::int32_t TarvelMediaPlayer::SetAudioRcvVolume(bool mute, std::int32_t value) {
    return control_->SetAudioRcvVolume(mute, value);
}

std::int32_t TarvelMediaPlayer::SnapShot(bool isJpegFormat, const wchar_t* fileName) {
    return control_->SnapShot(isJpegFormat, fileName);
}

bool TarvelMediaPlayer::TestDevice(std::int32_t deviceType, const wchar_t* deviceIP,
                                   std::int32_t devicePort, const wchar_t* userName,
                                   const wchar_t* passWord) {
    return PlayerControl::TestDevice(deviceType, deviceIP, devicePort, userName, passWord);
}

}  // namespace TarvelMediaControl
