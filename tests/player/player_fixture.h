// Player controls against the recording fake library and the stand-in
// windows, with the log on a drive C of the test's own: a parent window to place them in, helpers
// to build and dispose them, and a poll for conditions that other threads make true.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <mediacontrol/tarvel_media_player.h>
#include "fakes/expect_calls.h"
#include "fakes/recorder.h"
#include "platform/win32/win32.h"
#include "player/playback_class.h"
#include "support/drive_c.h"
#include "support/message_pump.h"

#include "hostkit/wait_until.h"

namespace player_test {

using TarvelMediaControl::TarvelMediaPlayer;

using TestPlayer = TarvelMediaPlayer;

// Polls until `condition` holds or `timeout` has passed; the result says
// which. For conditions that other threads make true: no fixed sleeps.
using hostkit::WaitUntil;

inline bool ClassRegistered() {
    WNDCLASSW info = {};
    return GetClassInfoW(GetModuleHandleW(nullptr), L"PlaybackClass", &info) != FALSE;
}

class PlayerFixture : public ::testing::Test {
  protected:
    static constexpr LONG kChannel = 3;

    void SetUp() override {
        fakes::Recorder::Get().Reset();
        // A wheel timer of an earlier test may still be due.
        ASSERT_TRUE(WaitUntil([] { return !TarvelMediaControl::isRedrawBg.load(); }));
        WNDCLASSW parentClass = {};
        parentClass.lpfnWndProc = &DefWindowProcW;
        parentClass.hInstance = GetModuleHandleW(nullptr);
        parentClass.lpszClassName = L"PlayerTestParent";
        RegisterClassW(&parentClass);  // once per process is enough
        // Hidden: under Wine (no window manager) the teardown of a shown
        // top-level window waits two seconds for one. Tests that read pixels
        // show it (ShowParent).
        parent_ = CreateWindowExW(0, L"PlayerTestParent", L"", WS_POPUP, 0, 0, 640, 480, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
    }

    void TearDown() override {
        for (auto& player : players_) {
            player->Dispose();
        }
        players_.clear();
        // Windows disposed of from other threads end here, on their own.
        test_support::TakeMessages();
        DestroyWindow(parent_);
        EXPECT_FALSE(ClassRegistered()) << "a control left the window class registered";
    }

    TestPlayer& MakeLive(LONG channel = kChannel) {
        players_.push_back(std::make_unique<TestPlayer>(2, L"192.168.1.20", 554, L"admin",
                                                        L"s3cret!", channel, nullptr, true, true));
        return *players_.back();
    }
    TestPlayer& MakeArchive(const wchar_t* targetDate = L"2024-03-07 13:05:09") {
        players_.push_back(std::make_unique<TestPlayer>(
            2, L"192.168.1.20", 554, L"admin", L"s3cret!", kChannel, targetDate, false, false));
        return *players_.back();
    }
    // Builds the window under the parent; the control is placed as a host
    // would place it.
    HWND Build(TestPlayer& player) { return player.BuildWindow(parent_); }
    // What is drawn can be read back only from a shown window on Windows.
    void ShowParent() { ShowWindow(parent_, SW_SHOW); }

    // Disposes and destroys one control made by MakeLive/MakeArchive.
    void Drop(TestPlayer& player) {
        player.Dispose();
        std::erase_if(players_, [&player](const auto& p) { return p.get() == &player; });
    }

    static std::vector<std::string> VidrexLines(int object = 1) {
        return fakes::Recorder::Get().Lines(fakes::Kind::Vidrex, object);
    }
    // The lines of one operation, in order.
    static std::vector<std::string> LinesOf(const std::string& op, int object = 1) {
        std::vector<std::string> lines;
        for (const std::string& line : VidrexLines(object)) {
            if (line.rfind(op + "(", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The lines after the last one that starts with `op`.
    static std::vector<std::string> LinesAfter(const std::string& op, int object = 1) {
        const std::vector<std::string> lines = VidrexLines(object);
        for (std::size_t i = lines.size(); i-- > 0;) {
            if (lines[i].rfind(op + "(", 0) == 0) {
                return {lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end()};
            }
        }
        return {};
    }

    // Declared first: the log stays on the test's own drive C until every
    // control is gone.
    test_support::ScopedDriveC drive_;
    HWND parent_ = nullptr;
    std::vector<std::unique_ptr<TestPlayer>> players_;
};

}  // namespace player_test
