// Media files played as live streams: at their own rate, looped; damaged
// video reported once with the picture back at the next key frame; files
// that cannot be played refused for good.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "clip_inspection.h"
#include "vidrexsdk_live_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
using Clock = std::chrono::steady_clock;

class VidrexSdkLiveFile : public LiveSourceTest {};

TEST_F(VidrexSdkLiveFile, PlaysAtItsOwnRateAndLoops) {
    // Two seconds, fifty frames.
    const auto media = TestMedia({320, 180, "h264", "none", 2, 25, "mp4"});
    Connect(DevicesWithLive(FileSource(media)));
    ASSERT_EQ(OpenLive(), kOk);
    ASSERT_TRUE(SawPlayStatus(kPlaying));
    const auto started = Clock::now();
    const std::int64_t first = Counters().paintedFrames;
    ASSERT_TRUE(WaitUntil([&] { return Counters().paintedFrames - first > 60; }));
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Looped past its fifty frames, never faster than 25 a second.
    EXPECT_LE(static_cast<double>(Counters().paintedFrames - first), seconds * 25 + 10);
    EXPECT_EQ(Counters().connections, 1);
    EXPECT_TRUE(Listener().EventsOf(Event::kError).empty());
}

enum class Damage { kCorrupted, kCut };

// A copy of an MPEG-TS file with one picture's video spoiled: the transport
// packets that carry the rest of a predicted frame, after the one that
// starts it, overwritten with noise (their headers kept, so the container
// still reads), or cut out from the middle of a transport packet on. Where
// the frame lies is read from the file: a stretch at a fixed offset may
// take whole pictures with it, which no decoder can tell from a file
// without them, and where the pictures lie depends on how the encoder
// split its work.
std::filesystem::path Damaged(const std::filesystem::path& source,
                              const std::filesystem::path& target, Damage damage) {
    constexpr std::size_t kTsPacket = 188;
    const std::vector<VideoPacketPlace> places = VideoPacketPlaces(source.string());
    std::size_t from = 0;
    std::size_t to = 0;
    // A predicted frame about two fifths in, spread over a few transport
    // packets after its first.
    for (std::size_t i = places.size() * 2 / 5; i + 1 < places.size() && to == 0; ++i) {
        const auto begin = static_cast<std::size_t>(places[i].position) + kTsPacket;
        const auto end = static_cast<std::size_t>(places[i + 1].position);
        if (!places[i].key && places[i].position >= 0 && end >= begin + 3 * kTsPacket) {
            from = begin;
            to = end - kTsPacket;
        }
    }
    EXPECT_NE(to, 0U) << "no predicted frame of " << source << " spans enough transport packets";
    std::ifstream in(source, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    std::string bytes = contents.str();
    if (to > bytes.size()) {
        to = from;
    }
    if (damage == Damage::kCorrupted) {
        std::uint32_t seed = 7;
        for (std::size_t i = from; i < to; ++i) {
            if (i % kTsPacket >= 4) {
                seed = seed * 1103515245U + 12345U;
                bytes[i] = static_cast<char>(seed >> 16);
            }
        }
    } else {
        bytes.erase(from + 61, to - from);
    }
    std::ofstream(target, std::ios::binary) << bytes;
    return target;
}

class VidrexSdkDamagedFile : public LiveSourceTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(VidrexSdkDamagedFile, IsReportedOnceAndThePictureResumesAtTheNextKeyFrame) {
    const auto media = TestMedia({640, 360, "h264", "aac", 4, 25, "ts"});
    const auto damaged = Damaged(media, work_.Path() / "damaged.ts", GetParam());
    Connect(DevicesWithLive(FileSource(damaged)));
    ASSERT_EQ(OpenLive(), kOk);
    ASSERT_TRUE(SawError(kDamagedVideo));
    EXPECT_GT(Counters().damagedFrames, 0);
    // A second's frames after it, well before the damage comes round again.
    ASSERT_TRUE(WaitPainted(25));
    EXPECT_EQ(ErrorCount(kDamagedVideo), 1U);
    EXPECT_EQ(V().GetPlayState(), kPlaying);
}

INSTANTIATE_TEST_SUITE_P(Damages, VidrexSdkDamagedFile,
                         ::testing::Values(Damage::kCorrupted, Damage::kCut),
                         [](const ::testing::TestParamInfo<Damage>& row) {
                             return std::string(row.param == Damage::kCorrupted ? "Corrupted"
                                                                                : "Cut");
                         });

struct RefusedCase {
    const char* name;
    rtspcamera::MediaSpec spec;
    LONG error;
};

class VidrexSdkRefusedFile : public LiveSourceTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(VidrexSdkRefusedFile, EndsTheStreamUntilPlayedAgain) {
    const RefusedCase& c = GetParam();
    Connect(DevicesWithLive(FileSource(TestMedia(c.spec))));
    ASSERT_EQ(OpenLive(), kOk);
    ASSERT_TRUE(SawError(c.error));
    EXPECT_TRUE(SawPlayStatus(kStopped));
    EXPECT_EQ(V().GetPlayState(), kStopped);
    EXPECT_EQ(V().GetConnectStatus(), kConnectNoAnswer);
    ASSERT_EQ(Control(kCommandPlay), kOk);
    EXPECT_TRUE(WaitUntil([&] { return ErrorCount(c.error) == 2; }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, VidrexSdkRefusedFile,
    ::testing::Values(RefusedCase{"AudioOnly", {320, 180, "none", "aac", 2}, kNoVideoStream},
                      RefusedCase{"Mpeg4Video", {320, 180, "mpeg4", "none", 2}, kUnsupportedCodec}),
    [](const ::testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vidrexsdk_test
