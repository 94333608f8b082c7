// CTime: local time through wcsftime's conventions, and a CException* for a
// time that has no local form.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "hostkit/portable_runtime.h"
#include "platform/afx/exception.h"
#include "platform/afx/time.h"

namespace {

// Sets TZ for the length of a test and puts the previous one back.
class ScopedTimeZone {
  public:
    // Remembers whether TZ existed as well as its value, because an unset variable and an empty
    // one are different states to restore. The value is copied into a string since changing the
    // environment can invalidate the pointer getenv returned.
    explicit ScopedTimeZone(const char* zone) {
        const char* before = std::getenv("TZ");
        hadZone_ = before != nullptr;
        if (hadZone_) {
            previous_ = before;
        }
        hostkit::SetEnvironment("TZ", zone);
        // The C library caches the zone; tzset makes it read the new TZ.
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadZone_) {
            hostkit::SetEnvironment("TZ", previous_);
        } else {
            hostkit::UnsetEnvironment("TZ");
        }
        // Reloads the zone after either branch, so that later tests do not run in this one's.
        tzset();
    }
    // A copy would restore TZ a second time, possibly over a newer scope's value.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    bool hadZone_ = false;
    std::string previous_;
};

// 7 March 2024 13:05:09 UTC.
constexpr std::int64_t kAfternoon = 1709816709;

TEST(CTimeTest, FormatsInLocalTimeWithTheLogsFormats) {
    const ScopedTimeZone utc("UTC0");
    const CTime time(kAfternoon);
    EXPECT_EQ(time.Format(L"%m/%d/%Y %I:%M:%S %p").str(), L"03/07/2024 01:05:09 PM");
    EXPECT_EQ(time.Format(L"%m-%d-%Y").str(), L"03-07-2024");
    // Thirteen hours before 13:05:09 is 00:05:09, and the twelve-hour clock writes that hour as
    // 12, not 00.
    EXPECT_EQ(CTime(kAfternoon - std::int64_t{13} * 3600).Format(L"%I %p").str(), L"12 AM");
    EXPECT_EQ(time.Format(L"").str(), L"");
}

TEST(CTimeTest, LocalMeansTheProcessTimeZone) {
    const ScopedTimeZone zone("EST5");  // five hours behind, no summer time
    EXPECT_EQ(CTime(kAfternoon).Format(L"%m/%d/%Y %I:%M:%S %p").str(), L"03/07/2024 08:05:09 AM");
    // Nine hours earlier is 04:05:09 UTC on 7 March, which is 23:05:09 on 6 March in this zone, so
    // the date changes too.
    EXPECT_EQ(CTime(kAfternoon - std::int64_t{9} * 3600).Format(L"%m-%d-%Y").str(), L"03-06-2024");
}

TEST(CTimeTest, LongResultsAreNotCut) {
    const ScopedTimeZone utc("UTC0");
    // The result has 300 + 4 characters. The year comes last, so a cut at any shorter length would
    // lose part of it.
    const std::wstring longFormat(300, L'x');
    EXPECT_EQ(CTime(kAfternoon).Format((longFormat + L"%Y").c_str()).str(), longFormat + L"2024");
}

TEST(CTimeTest, GetCurrentTimeReadsTheClock) {
    const std::int64_t before = std::time(nullptr);
    // The clock may tick between the calls, so the value is bracketed by two readings instead of
    // compared with one.
    const std::int64_t now = CTime::GetCurrentTime().GetTime();
    const std::int64_t after = std::time(nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(CTimeTest, ATimeWithoutLocalFormThrowsACException) {
    // This many seconds lies in a year too large for the int that struct tm keeps it in, so
    // conversion to local time fails.
    const CTime distant(std::numeric_limits<std::int64_t>::max());
    try {
        distant.Format(L"%Y");
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        wchar_t text[255] = {};
        EXPECT_EQ(e->GetErrorMessage(text, 255), TRUE);
        // The exception is caught by pointer, and Delete is how MFC code gives such an object
        // back.
        e->Delete();
    }
}

}  // namespace
