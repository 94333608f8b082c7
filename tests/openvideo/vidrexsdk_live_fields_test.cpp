// The device file's "live" field of a channel: what is accepted, what is
// refused and how (a clear message, never a password), and where a media
// file's relative path points.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// The channel's text is put in unescaped, so a row decides the whole object. The login matches
// kCamera, so a refusal comes from the channel and not from the credentials.
std::string DevicesWithChannel(const std::string& channel) {
    return std::string(R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 8000,)") +
           R"( "userName": "operator", "password": "camera-test-pw", "channels": [)" + channel +
           "]}]}";
}

// Holds the channel as a string, not a literal, because one row builds its address at run time.
// The description is a part of the expected message, not all of it.
struct FieldCase {
    const char* name;
    std::string channel;
    const char* described;  // null: accepted
};

// Test names may hold just letters, digits and underscores, so "port 0" becomes port_0. Two names
// that differ only in punctuation would collide.
std::string CaseName(const ::testing::TestParamInfo<FieldCase>& row) {
    std::string name;
    for (const char* p = row.param.name; *p != '\0'; ++p) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
    }
    return name;
}

// Needs no window and no camera: a row is decided at the login, when the device file is read.
class VidrexSdkLiveFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(VidrexSdkLiveFields, AreAcceptedOrRefusedWithAClearMessage) {
    const FieldCase& c = GetParam();
    ScopedDeviceFile file(DevicesWithChannel(c.channel));
    // Declared before the Vidrex and so destroyed after it, which keeps the listener alive for as
    // long as events may come.
    RecordingListener listener;
    unique_vidrex vidrex(GetVidrex());
    // Set before Configure, since the error event looked for below is raised by that very call.
    vidrex->Op44(&listener);
    const LONG login = Configure(*vidrex.get(), kCamera);
    if (c.described == nullptr) {
        // Acceptance is about the text alone: the login succeeds although the row's camera address
        // need not answer and its media file need not exist.
        EXPECT_EQ(login, kOk);
        return;
    }
    // One bad channel makes the login fail as a whole; the error event tells which rule was
    // broken.
    EXPECT_EQ(login, kNoDevicesFile);
    Event error{};
    ASSERT_TRUE(listener.WaitFor(
        Event::kError, [](const Event& e) { return e.first == kNoDevicesFile; }, &error));
    EXPECT_NE(error.text.find(c.described), std::string::npos) << error.text;
    // Some rows put a password into the address: no message repeats it.
    EXPECT_EQ(error.text.find("s3cret"), std::string::npos) << error.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VidrexSdkLiveFields,
    ::testing::Values(
        FieldCase{"camera", R"({"number": 1, "live": {"rtsp": "rtsp://192.0.2.20:554/stream1"}})",
                  nullptr},
        FieldCase{"camera over udp with a timeout",
                  R"({"number": 1, "live": {"rtsp": "rtsp://cam.example/s", "transport": "udp",
                      "timeoutMs": 2500}})",
                  nullptr},
        FieldCase{
            "camera with its own login and a query",
            R"({"number": 1, "live": {"rtsp": "rtsp://u:s3cret@[2001:db8::1]:8554/live?channel=1&subtype=0"}})",
            nullptr},
        FieldCase{"media file beside recordings",
                  R"({"number": 1, "live": {"file": "media/lobby.mkv"},
                      "recordings": [{"start": "2024-03-07 12:00:00", "end": "2024-03-07 13:00:00"}]})",
                  nullptr},
        FieldCase{"not an object", R"({"number": 1, "live": "rtsp://192.0.2.20/s"})",
                  "\"live\" is not an object"},
        FieldCase{"neither kind", R"({"number": 1, "live": {"transport": "tcp"}})",
                  "either \"rtsp\" or \"file\""},
        FieldCase{"both kinds", R"({"number": 1, "live": {"rtsp": "rtsp://h/s", "file": "a.mkv"}})",
                  "either \"rtsp\" or \"file\""},
        FieldCase{"unknown field", R"({"number": 1, "live": {"rtsp": "rtsp://h/s", "tls": true}})",
                  "unknown field \"tls\""},
        FieldCase{"another scheme", R"({"number": 1, "live": {"rtsp": "http://u:s3cret@h/s"}})",
                  "does not begin with rtsp://"},
        FieldCase{"rtsps", R"({"number": 1, "live": {"rtsp": "rtsps://h/s"}})",
                  "does not begin with rtsp://"},
        FieldCase{"space", R"({"number": 1, "live": {"rtsp": "rtsp://h/a b"}})", "a space"},
        FieldCase{"control character", R"({"number": 1, "live": {"rtsp": "rtsp://h/a\nb"}})",
                  "control character"},
        FieldCase{"no host", R"({"number": 1, "live": {"rtsp": "rtsp://u:s3cret@:554/s"}})",
                  "no host"},
        FieldCase{"port 0", R"({"number": 1, "live": {"rtsp": "rtsp://h:0/s"}})", "its port"},
        FieldCase{"port too big", R"({"number": 1, "live": {"rtsp": "rtsp://h:65536/s"}})",
                  "its port"},
        FieldCase{"port not a number", R"({"number": 1, "live": {"rtsp": "rtsp://h:x/s"}})",
                  "its port"},
        FieldCase{"fragment", R"({"number": 1, "live": {"rtsp": "rtsp://h/s#x"}})", "fragment"},
        FieldCase{"transport in the query (tunnel through HTTP)",
                  R"({"number": 1, "live": {"rtsp": "rtsp://u:s3cret@h/s?x=1&http"}})",
                  "\"http\", which FFmpeg takes as a transport"},
        FieldCase{"multicast in the query",
                  R"({"number": 1, "live": {"rtsp": "rtsp://h/s?multicast"}})", "\"multicast\""},
        FieldCase{"unknown transport",
                  R"({"number": 1, "live": {"rtsp": "rtsp://h/s", "transport": "http"}})",
                  "\"transport\" is \"tcp\" or \"udp\""},
        FieldCase{"timeout too short",
                  R"({"number": 1, "live": {"rtsp": "rtsp://h/s", "timeoutMs": 99}})",
                  "\"timeoutMs\" is not from 100 to 60000"},
        FieldCase{"timeout as text",
                  R"({"number": 1, "live": {"rtsp": "rtsp://h/s", "timeoutMs": "5000"}})",
                  "\"timeoutMs\" is not a 32-bit integer"},
        FieldCase{"transport for a file",
                  R"({"number": 1, "live": {"file": "a.mkv", "transport": "udp"}})",
                  "are for \"rtsp\" sources"},
        FieldCase{"empty file", R"({"number": 1, "live": {"file": ""}})", "it is empty"},
        FieldCase{"control character in a path",
                  R"({"number": 1, "live": {"file": "a\u0000.mkv"}})", "control character"},
        FieldCase{"address too long",
                  std::string(R"({"number": 1, "live": {"rtsp": "rtsp://h/)") +
                      std::string(1000, 'a') + R"("}})",
                  "longer than 1000 bytes"}),
    CaseName);

// A plain TEST beside the rows above: those run under the name Rows/VidrexSdkLiveFields, so the
// two do not mix. Here the address itself is fine, and the device entry's password is what makes
// it too long: 40 slashes become 120 bytes of %2F.
TEST(VidrexSdkLiveFields, DeviceCredentialsTooLongForACameraAreRefused) {
    // Each of the 40 characters is percent-encoded: 3 bytes apiece, beyond
    // what an RTSP address may carry.
    const std::string password(40, '/');
    // A slash needs no escape in JSON, so the password can be joined into the text as it is.
    ScopedDeviceFile file(std::string(R"({"devices": [{"type": 1, "address": "127.0.0.1",)") +
                          R"( "port": 8000, "userName": "operator", "password": ")" + password +
                          R"(", "channels": [{"number": 1, "live": {"rtsp": "rtsp://h/s"}}]}]})");
    unique_vidrex vidrex(GetVidrex());
    // Logs in with the same password as the entry, so the refusal cannot be a mismatch between the
    // two.
    EXPECT_EQ(Configure(*vidrex.get(), {1, "127.0.0.1", 8000, "operator", password.c_str()}),
              kNoDevicesFile);
}

// The missing file does not hinder the login; it is reported once the channel is opened. Its
// absence is what makes the library name the full path it tried.
TEST(VidrexSdkLiveFields, RelativeMediaFileIsTakenBesideTheDeviceFile) {
    ScopedDeviceFile file(
        DevicesWithChannel(R"({"number": 1, "live": {"file": "media/missing.mkv"}})"));
    Connected device;
    LONG out = 0;
    // Opening succeeds and hands back connecting, just as for a camera: the file is looked for
    // afterwards and the failure comes as an event.
    ASSERT_EQ(device.vidrex->OpenLive(1, out, 1, nullptr), kOk);
    EXPECT_EQ(out, kConnecting);
    Event error{};
    ASSERT_TRUE(device.listener.WaitFor(
        Event::kError, [](const Event& e) { return e.first == kSourceUnreachable; }, &error));
    // Built from the device file's folder. A path taken from the process's working directory would
    // not contain it.
    const std::string expected = (file.Dir().Path() / "media" / "missing.mkv").string();
    EXPECT_NE(error.text.find(expected), std::string::npos) << error.text;
    EXPECT_NE(error.text.find("channel 1"), std::string::npos) << error.text;
    EXPECT_NE(error.text.find("next attempt in 1 s"), std::string::npos) << error.text;
    // A missing file counts as unreachable, not as refused, so the stream stays connecting and
    // tries again.
    EXPECT_EQ(device.vidrex->GetPlayState(), kConnecting);
}

}  // namespace
}  // namespace vidrexsdk_test
