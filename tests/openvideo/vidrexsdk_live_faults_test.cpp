// Cameras that are not there, go silent or speak nonsense: the library
// reports and retries, never waits on the network when told to stop, and
// nothing a peer sends ends the process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "scripted_rtsp_peer.h"
#include "vidrexsdk_live_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
using Clock = std::chrono::steady_clock;
using namespace std::string_literals;

// A port of 127.0.0.1 that nothing listens on (bound, then let go).
int ClosedPort() {
    // The port in the address stays 0, which makes bind pick a free one; getsockname then writes
    // the chosen number into the same struct. The socket never listens, so a connection to that
    // port is refused at once.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // Checked after the close, so the socket is released on failure too. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(bound);
    return ntohs(address.sin_port);
}

std::string PeerAddress(int port) {
    return "rtsp://127.0.0.1:" + std::to_string(port) + "/cam";
}

class VidrexSdkLiveFaults : public LiveSourceTest {};

TEST_F(VidrexSdkLiveFaults, UnreachableCameraIsTriedAgainAfterAGrowingWait) {
    Connect(DevicesWithLive(CameraSource(PeerAddress(ClosedPort()))));
    ASSERT_EQ(OpenLive(), kOk);
    // Waits for the error that announces a 2 s wait, which is the second one, so both messages are
    // there to be compared below.
    ASSERT_TRUE(Listener().WaitFor(Event::kError, [](const Event& e) {
        return e.first == kSourceUnreachable && e.text.find("2 s") != std::string::npos;
    }));
    const auto errors = Listener().EventsOf(Event::kError);
    // Guards the two indexed reads that follow.
    ASSERT_GE(errors.size(), 2U);
    EXPECT_NE(errors[0].text.find("cannot be reached"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find("next attempt in 1 s"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[1].text.find("next attempt in 2 s"), std::string::npos) << errors[1].text;
    // An unreachable camera leaves the stream connecting, as further attempts are due; a refused
    // login would have stopped it.
    EXPECT_EQ(V().GetPlayState(), kConnecting);
    EXPECT_EQ(V().GetConnectStatus(), kConnectNoAnswer);
}

TEST_F(VidrexSdkLiveFaults, SilentPeerEndsTheAttemptAtTheTimeout) {
    // An empty script accepts the connection and answers nothing, so the attempt can end by the
    // timeout alone.
    const ScriptedRtspPeer silent(PeerScript{});
    Connect(DevicesWithLive(CameraSource(PeerAddress(silent.Port()), R"("timeoutMs": 1000)")));
    const auto opened = Clock::now();
    ASSERT_EQ(OpenLive(), kOk);
    Event error{};
    ASSERT_TRUE(SawError(kSourceUnreachable, &error));
    // Not before the timeout: the peer did accept.
    EXPECT_GE(Clock::now() - opened, std::chrono::milliseconds(900));
    EXPECT_NE(error.text.find("no answer within 1000 ms"), std::string::npos) << error.text;
    EXPECT_EQ(V().GetConnectStatus(), kConnectNoAnswer);
}

// Close and delete are timed apart, so a Close that returned quickly but left the waiting to the
// destructor would still be caught. With a timeout of 60 s, staying under 2 s means that the read
// was interrupted.
TEST_F(VidrexSdkLiveFaults, CloseAndDeleteDoNotWaitForASilentPeer) {
    const ScriptedRtspPeer silent(PeerScript{});
    // A timeout far longer than anything below may take.
    Connect(DevicesWithLive(CameraSource(PeerAddress(silent.Port()), R"("timeoutMs": 60000)")));
    ASSERT_EQ(OpenLive(), kOk);
    // Without this wait, Close could run before there is a connection to break off, and the test
    // would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return silent.Connections() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // inside the blocking read

    auto started = Clock::now();
    V().Close();
    const auto closing = Clock::now() - started;
    EXPECT_EQ(V().GetPlayState(), kStopped);
    started = Clock::now();
    device_.reset();
    const auto deleting = Clock::now() - started;
    // Generous for a loaded machine; the benchmark holds the 100 ms target.
    EXPECT_LT(closing, std::chrono::seconds(2));
    EXPECT_LT(deleting, std::chrono::seconds(2));
}

// A script holds the replies in the order of the requests, then bytes to send after them, then a
// flag for the peer.
struct MalformedCase {
    const char* name;
    PeerScript script;
};

// An RTSP reply has to repeat the CSeq of its request; $CSEQ marks where that number belongs.
constexpr const char* kOptions =
    "RTSP/1.0 200 OK\r\nCSeq: $CSEQ\r\nPublic: DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n";

// Without a length the true size is announced: "v=0\r\n" gives Content-Length: 5. A given length
// is sent as it stands, even "-5", which is how the rows make header and body disagree.
std::string Describe(const std::string& sdp, const std::string& length = "") {
    return "RTSP/1.0 200 OK\r\nCSeq: $CSEQ\r\nContent-Type: application/sdp\r\nContent-Length: " +
           (length.empty() ? std::to_string(sdp.size()) : length) + "\r\n\r\n" + sdp;
}

// A well-formed description of one H.264 track with payload type 96, so that the client gets as
// far as SETUP and PLAY. NoiseFrames must use the same payload type.
const std::string kH264Sdp =
    "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=x\r\nt=0 0\r\nm=video 0 RTP/AVP 96\r\n"
    "a=rtpmap:96 H264/90000\r\na=control:track1\r\n";

// Puts RTP on channel 0 and RTCP on channel 1 of the same connection; the frames sent later rely
// on channel 0.
constexpr const char* kSetup =
    "RTSP/1.0 200 OK\r\nCSeq: $CSEQ\r\nSession: 1234;timeout=60\r\n"
    "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n";
constexpr const char* kPlay = "RTSP/1.0 200 OK\r\nCSeq: $CSEQ\r\nSession: 1234\r\n\r\n";

// Interleaved RTP frames on channel 0 whose H.264 payload is noise.
std::string NoiseFrames() {
    std::string frames;
    // A fixed start value makes the noise the same in each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int packet = 0; packet < 200; ++packet) {
        // The 12 bytes of an RTP header: version 2, payload type 96 (0x60), a 16-bit sequence
        // number, a 32-bit timestamp and the source number 1. With 200 packets, the last byte is
        // enough for the timestamp.
        std::string rtp = {'\x80',
                           '\x60',
                           static_cast<char>(packet >> 8),
                           static_cast<char>(packet),
                           0,
                           0,
                           0,
                           static_cast<char>(packet),
                           0,
                           0,
                           0,
                           1};
        for (int i = 0; i < 600; ++i) {
            // Unsigned arithmetic wraps by definition, so the overflow is intended; the byte is
            // taken from bits 16 to 23.
            seed = seed * 1103515245U + 12345U;
            rtp.push_back(static_cast<char>(seed >> 16));
        }
        frames += '$';
        // Appended as a character: as a string literal it would count as empty and the channel
        // byte would be lost.
        frames += '\0';
        // The length goes high byte first: 12 + 600 = 612 bytes is sent as 0x02 0x64.
        frames += static_cast<char>(rtp.size() >> 8);
        frames += static_cast<char>(rtp.size() & 0xFF);
        frames += rtp;
    }
    return frames;
}

class VidrexSdkMalformedPeers : public LiveSourceTest,
                                public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(VidrexSdkMalformedPeers, AreReportedAndEndNothing) {
    const ScriptedRtspPeer peer(GetParam().script);
    Connect(DevicesWithLive(CameraSource(PeerAddress(peer.Port()), R"("timeoutMs": 1000)")));
    ASSERT_EQ(OpenLive(), kOk);
    ASSERT_TRUE(Listener().WaitFor(Event::kError, [](const Event&) { return true; }));
    // The range check relies on the codes of a live source being numbered without foreign ones
    // between the two ends.
    for (const Event& e : Listener().EventsOf(Event::kError)) {
        // One of the codes of a live source.
        EXPECT_TRUE(e.first >= kCameraLoginRefused && e.first <= kDamagedVideo)
            << e.first << ": " << e.text;
    }
    // The stream may be connected or waiting to retry at this point; closing has to be quick in
    // either state.
    const auto started = Clock::now();
    V().Close();
    device_.reset();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
}

// The rows reach further into the dialogue as they go, from a broken first reply to noise after
// PLAY. The s suffix keeps the zero bytes, at which a plain literal would end. The last row
// announces 65535 bytes and sends one.
INSTANTIATE_TEST_SUITE_P(
    Peers, VidrexSdkMalformedPeers,
    ::testing::Values(
        MalformedCase{"Garbage", {{"\x00\xff\xfe garbage\r\n\r\n"s}, "", true}},
        MalformedCase{"NoStatusLine", {{"hello\r\n\r\n"}, "", false}},
        MalformedCase{"NoCSeq",
                      {{"RTSP/1.0 200 OK\r\n\r\n", "RTSP/1.0 200 OK\r\n\r\n"}, "", false}},
        MalformedCase{"EndlessHeader",
                      {{"RTSP/1.0 200 OK\r\nX: " + std::string(200000, 'a')}, "", true}},
        MalformedCase{"ContentLengthBeyondTheBody",
                      {{kOptions, Describe(kH264Sdp, "2000000000")}, "", true}},
        MalformedCase{"NegativeContentLength", {{kOptions, Describe(kH264Sdp, "-5")}, "", true}},
        MalformedCase{"DescriptionWithoutMedia", {{kOptions, Describe("v=0\r\n")}, "", false}},
        MalformedCase{"DescriptionOfNonsense",
                      {{kOptions, Describe("m=video x RTP/AVP 999999\r\na=rtpmap:\r\n"
                                           "a=fmtp:96 sprop-parameter-sets=!!!,@@@\r\n"
                                           "m=\r\nc=IN IP4 999.1.1.1\r\n")},
                       "",
                       false}},
        MalformedCase{
            "RedirectToAnotherProtocol",
            {{"RTSP/1.0 302 Found\r\nCSeq: $CSEQ\r\nLocation: http://127.0.0.1:1/x\r\n\r\n"},
             "",
             false}},
        MalformedCase{"UnauthorizedWithoutAChallenge",
                      {{kOptions, "RTSP/1.0 401 Unauthorized\r\nCSeq: $CSEQ\r\n\r\n"}, "", true}},
        MalformedCase{"NoiseForVideo",
                      {{kOptions, Describe(kH264Sdp), kSetup, kPlay}, NoiseFrames(), false}},
        MalformedCase{"InterleavedFrameLongerThanSent",
                      {{kOptions, Describe(kH264Sdp), kSetup, kPlay}, "$\0\xff\xff\x80"s, true}}),
    [](const ::testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vidrexsdk_test
