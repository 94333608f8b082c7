// A playback session against the recording fake, with the log on a
// temporary drive C and the host's callbacks recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/expect_calls.h"
#include "fakes/recorder.h"
#include "host_calls.h"
#include "log_capture.h"
#include "playback/playback_control_app.h"

class SessionFixture : public ::testing::Test {
  protected:
    // The lines the constructor records for MakeSession's defaults.
    static inline const std::vector<std::string> kConstructorLines = {
        "SetIPAddress(\"192.168.1.20\")", "SetDeviceType(2)",         "SetPort(554)",
        "SetUserName(\"admin\")",         "SetPassword(\"s3cret!\")", "Op40(1)",
    };

    void SetUp() override {
        fakes::Recorder::Get().Reset();
        host_calls::Reset();
        fakes::Recorder::Get().Alias(Window(), "hwnd");
    }
    void TearDown() override {
        session_.reset();
        host_calls::Reset();
    }

    // A fresh start within one test (for rows of a table): the earlier
    // session goes first, so its objects' numbers cannot meet the new ones'.
    void Restart() {
        session_.reset();
        fakes::Recorder::Get().Reset();
        fakes::Recorder::Get().Alias(Window(), "hwnd");
    }

    static HWND Window() {
        static int window;
        return reinterpret_cast<HWND>(&window);  // never dereferenced: the fake only records it
    }

    CPlaybackControlApp& MakeSession(const char* address = "192.168.1.20",
                                     const char* user = "admin", const char* password = "s3cret!") {
        session_ = std::make_unique<CPlaybackControlApp>(2, address, 554, user, password);
        return *session_;
    }

    // OnInitialize with the recorded host callbacks; names the sink's two
    // views "S" (listener) and "cb" (callback object) in recorded lines.
    static int Initialise(CPlaybackControlApp& session) {
        const int result = session.OnInitialize(Window(), host_calls::Play(), host_calls::Device(),
                                                host_calls::Error());
        NameSink(session);
        return result;
    }
    static void NameSink(const CPlaybackControlApp& session) {
        if (session._PlaybackCB != nullptr) {
            fakes::Recorder::Get().Alias(static_cast<IAppListener*>(session._PlaybackCB.get()),
                                         "S");
            fakes::Recorder::Get().Alias(static_cast<IAppCallBack*>(session._PlaybackCB.get()),
                                         "cb");
        }
    }

    static std::vector<std::string> VidrexLines() {
        return fakes::Recorder::Get().Lines(fakes::Kind::Vidrex, 1);
    }
    static std::vector<std::string> PictureLines() {
        return fakes::Recorder::Get().Lines(fakes::Kind::Picture, 1);
    }
    // Starts counting: LinesSinceMark gives only what comes after.
    void Mark() {
        mark_ = VidrexLines().size();
        pictureMark_ = PictureLines().size();
        logMark_ = log_.Entries().size();
    }
    std::vector<std::string> LinesSinceMark() const { return Since(VidrexLines(), mark_); }
    std::vector<std::string> PictureLinesSinceMark() const {
        return Since(PictureLines(), pictureMark_);
    }
    std::vector<LoggedEntry> LoggedSinceMark() const { return Since(log_.Entries(), logMark_); }

    LogCapture log_;
    std::unique_ptr<CPlaybackControlApp> session_;

  private:
    template <typename T>
    static std::vector<T> Since(const std::vector<T>& all, std::size_t mark) {
        return mark < all.size() ? std::vector<T>(all.begin() + static_cast<long>(mark), all.end())
                                 : std::vector<T>{};
    }
    std::size_t mark_ = 0;
    std::size_t pictureMark_ = 0;
    std::size_t logMark_ = 0;
};
