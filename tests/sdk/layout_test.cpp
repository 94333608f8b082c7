// The closed libraries call and are called through virtual tables, so each
// operation must sit in the slot the library numbers it by, and the records
// must have the library's sizes. This test writes its own table of slots,
// independent of the declarations' comments, and reads each declared
// operation's actual slot from its member pointer, without calling it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "sdk/alarm_rcv.h"
#include "sdk/app_listener.h"
#include "sdk/records.h"
#include "sdk/vidrex.h"

namespace {

// On the Itanium ABI a pointer to a virtual member function is {1 + the
// slot's byte offset in the table, this-adjustment}; a non-virtual one holds
// an (even) function address instead. Returns -1 for a non-virtual function.
template <typename MemberFunction>
std::ptrdiff_t SlotOf(MemberFunction function) {
    struct RawMemberPointer {
        std::ptrdiff_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(MemberFunction) == sizeof(RawMemberPointer),
                  "member function pointers have the Itanium ABI's two words");
    RawMemberPointer raw{};
    std::memcpy(&raw, &function, sizeof raw);
    if ((raw.ptr & 1) == 0) {
        return -1;
    }
    return (raw.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The library's values and results are 32-bit: a `long` (64-bit here) or a
// 64-bit integer anywhere in a signature would shift every argument after it
// on the 32-bit target.
template <typename T>
constexpr bool IsWideInteger() {
    using Bare = std::remove_cvref_t<T>;
    if constexpr (std::is_integral_v<Bare>) {
        return sizeof(Bare) > 4;
    } else {
        return false;
    }
}

template <typename Result, typename Class, typename... Params>
constexpr bool NoWideIntegers(Result (Class::*)(Params...)) {
    return !IsWideInteger<Result>() && (!IsWideInteger<Params>() && ...);
}

struct SlotRow {
    const char* operation;
    std::ptrdiff_t actual;
    std::ptrdiff_t expected;
    bool narrow;
};

#define LIBRARY_SLOT(Class, Operation, position)                       \
    SlotRow {                                                          \
#Class "::" #Operation, SlotOf(&Class::Operation), (position), \
            NoWideIntegers(&Class::Operation)                          \
    }

void ExpectSlots(const std::initializer_list<SlotRow>& rows) {
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(row.operation);
        EXPECT_EQ(row.actual, row.expected);
        EXPECT_TRUE(row.narrow) << "a parameter or the result is wider than 32 bits";
    }
}

TEST(LibraryLayout, VidrexOperationsSitInTheLibrarysSlots) {
    ExpectSlots({
        LIBRARY_SLOT(Vidrex, GetConnectStatus, 1),
        LIBRARY_SLOT(Vidrex, Close, 3),
        LIBRARY_SLOT(Vidrex, SetDeviceType, 11),
        LIBRARY_SLOT(Vidrex, SetIPAddress, 13),
        LIBRARY_SLOT(Vidrex, SetPort, 15),
        LIBRARY_SLOT(Vidrex, GetOpenStatus, 25),
        LIBRARY_SLOT(Vidrex, SetUserName, 26),
        LIBRARY_SLOT(Vidrex, SetPassword, 28),
        LIBRARY_SLOT(Vidrex, Op40, 40),
        LIBRARY_SLOT(Vidrex, Op44, 44),
        LIBRARY_SLOT(Vidrex, Op68, 68),
        LIBRARY_SLOT(Vidrex, Op69, 69),
        LIBRARY_SLOT(Vidrex, GetFrameTime, 70),
        LIBRARY_SLOT(Vidrex, OpenLive, 71),
        LIBRARY_SLOT(Vidrex, OpenArchive, 72),
        LIBRARY_SLOT(Vidrex, PlayControl, 74),
        LIBRARY_SLOT(Vidrex, GetPlayState, 76),
        LIBRARY_SLOT(Vidrex, SetDisplayWindow, 80),
        LIBRARY_SLOT(Vidrex, Op82, 82),
        LIBRARY_SLOT(Vidrex, CapturePicture, 83),
        LIBRARY_SLOT(Vidrex, GetAdapterCount, 178),
        LIBRARY_SLOT(Vidrex, GetAdapterName, 179),
        LIBRARY_SLOT(Vidrex, SelectAdapter, 180),
        LIBRARY_SLOT(Vidrex, SetExportListener, 184),
        LIBRARY_SLOT(Vidrex, Op192, 192),
        LIBRARY_SLOT(Vidrex, Op194, 194),
        LIBRARY_SLOT(Vidrex, Op196, 196),
        LIBRARY_SLOT(Vidrex, Op198, 198),
        LIBRARY_SLOT(Vidrex, SetDisplayHeight, 200),
        LIBRARY_SLOT(Vidrex, SetDisplayWidth, 202),
        LIBRARY_SLOT(Vidrex, SetDigitalZoom, 214),
        LIBRARY_SLOT(Vidrex, Op224, 224),
        LIBRARY_SLOT(Vidrex, Op236, 236),
        LIBRARY_SLOT(Vidrex, Op248, 248),
        LIBRARY_SLOT(Vidrex, Op250, 250),
        LIBRARY_SLOT(Vidrex, Op256, 256),
        LIBRARY_SLOT(Vidrex, Op266, 266),
        LIBRARY_SLOT(Vidrex, Op298, 298),
        LIBRARY_SLOT(Vidrex, Op302, 302),
        LIBRARY_SLOT(Vidrex, Op303, 303),
        LIBRARY_SLOT(Vidrex, Op304, 304),
        LIBRARY_SLOT(Vidrex, MP4Download, 334),
        LIBRARY_SLOT(Vidrex, SetAudioStream, 339),
        LIBRARY_SLOT(Vidrex, SetAudioRcvVolumeLevel, 341),
        LIBRARY_SLOT(Vidrex, SetAudioRcvMute, 343),
        LIBRARY_SLOT(Vidrex, SetAudioSendVolumeLevel, 345),
        LIBRARY_SLOT(Vidrex, SetAudioSendMute, 347),
        LIBRARY_SLOT(Vidrex, Op362, 362),
        LIBRARY_SLOT(Vidrex, Op366, 366),
    });
}

TEST(LibraryLayout, PictureOperationsSitInTheLibrarysSlots) {
    ExpectSlots({
        LIBRARY_SLOT(VidrexPicture, SaveImage, 3),
        LIBRARY_SLOT(VidrexPicture, SaveJpeg, 6),
    });
}

// The library's compiler gives a virtual destructor one slot (its scalar
// deleting destructor); the interfaces declare that slot as an ordinary
// function so that every compiler numbers the events after it alike.
TEST(LibraryLayout, ListenerEventsFollowTheOneDestructorSlot) {
    ExpectSlots({
        LIBRARY_SLOT(IAppListener, ScalarDeletingDestructor, 0),
        LIBRARY_SLOT(IAppListener, OnError, 1),
        LIBRARY_SLOT(IAppListener, OnDevStatus, 2),
        LIBRARY_SLOT(IAppListener, OnRecStatus, 3),
        LIBRARY_SLOT(IAppListener, OnRecordStatus, 4),
        LIBRARY_SLOT(IAppListener, OnAlmStatus, 5),
        LIBRARY_SLOT(IAppListener, OnPortStatus, 6),
        LIBRARY_SLOT(IAppListener, OnPlayStatus, 7),
        LIBRARY_SLOT(IAppListener, OnOpStatus, 8),
        LIBRARY_SLOT(IAppListener, OnImage, 9),
        LIBRARY_SLOT(IAppListener, OnAudio, 10),
        LIBRARY_SLOT(IAppListener, OnSaveFile, 11),
        LIBRARY_SLOT(IAppListener, OnConvertFile, 12),
        LIBRARY_SLOT(IAppListener, OnDetectAlteration, 13),
        LIBRARY_SLOT(IAppListener, OnRecStreamStatus, 14),
        LIBRARY_SLOT(IAppListener, OnMP4DownloadStatus, (15)),
        LIBRARY_SLOT(IAppListener, OnFigureAreaID, 16),
        LIBRARY_SLOT(IAppListener, OnAudioDetect, 17),
    });
    ExpectSlots({
        LIBRARY_SLOT(IAppCallBack, ScalarDeletingDestructor, 0),
        LIBRARY_SLOT(IAppCallBack, OnAlmStatusCB, 1),
        LIBRARY_SLOT(IAppCallBack, OnRecCB, 2),
        LIBRARY_SLOT(IAppCallBack, OnSearchCB, 3),
        LIBRARY_SLOT(IAppCallBack, OnSearchExCB, 4),
        LIBRARY_SLOT(IAppCallBack, OnPortStatusCB, 5),
        LIBRARY_SLOT(IAppCallBack, OnOpStatusCB, 6),
        LIBRARY_SLOT(IAppCallBack, OnPlayStatusCB, 7),
        LIBRARY_SLOT(IAppCallBack, OnFtpStatusCB, 8),
    });
}

TEST(LibraryLayout, AlarmOperationsSitInTheLibrarysSlots) {
    ExpectSlots({
        LIBRARY_SLOT(IAlarmRcv, SetPortNo, 0),
        LIBRARY_SLOT(IAlarmRcv, SetListener, 2),
        LIBRARY_SLOT(IAlarmRcv, InitListener, 3),
        LIBRARY_SLOT(IAlarmRcvListener, OnAlarmRcv, 0),
        LIBRARY_SLOT(IAlarmRcvListener, OnError, 1),
    });
}

// No interface has a C++ virtual destructor: on the GNU layout it would take
// two slots where the library's compiler gives one.
static_assert(!std::has_virtual_destructor_v<IAppListener>);
static_assert(!std::has_virtual_destructor_v<IAppCallBack>);
static_assert(!std::has_virtual_destructor_v<Vidrex>,
              "Vidrex objects are released with DeleteVidrex, not through the table");
static_assert(!std::has_virtual_destructor_v<VidrexPicture>);
static_assert(!std::has_virtual_destructor_v<IAlarmRcv>);
static_assert(!std::has_virtual_destructor_v<IAlarmRcvListener>);

// The interfaces hold nothing but their table pointer.
static_assert(sizeof(Vidrex) == sizeof(void*));
static_assert(sizeof(IAppListener) == sizeof(void*));
static_assert(sizeof(IAppCallBack) == sizeof(void*));
static_assert(sizeof(IAlarmRcv) == sizeof(void*));

// The records, as the library writes and reads them.
static_assert(sizeof(SVIDEO_FRAMETIME) == 32);
static_assert(offsetof(SVIDEO_FRAMETIME, value) == 24);
static_assert(sizeof(SVIDEO_FRAMETIME::value) == 4 && std::is_signed_v<LONG>);
static_assert(sizeof(VIDEO_FORMAT) == 4);

}  // namespace
