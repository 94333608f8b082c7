// Media files played as live streams: at their own rate, looped; damaged
// video reported once with the picture back at the next key frame; files
// that cannot be played refused for good.
#include <gtest/gtest.h>

#include <chrono>

#include "clip_inspection.h"
#include "support/file_bytes.h"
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

enum class Damage { kCorrupted, kCut, kDropped };

// A copy of an MPEG-TS file with one predicted frame spoiled. Corrupted: the
// transport packets after the one that starts the frame overwritten with
// noise, their headers kept so the container still reads. Cut: the same
// stretch cut out from the middle of a transport packet on. Dropped: every
// transport packet of the frame left out, as a lossy link would, so that
// only the container's continuity count tells (the decoder takes the next
// frame for one that follows on). Where the frame lies is read from the
// file: a stretch at a fixed offset may take whole pictures with it or
// miss the video, depending on how the encoder split its work.
std::filesystem::path Damaged(const std::filesystem::path& source,
                              const std::filesystem::path& target, Damage damage) {
    constexpr std::size_t kTsPacket = 188;
    const std::vector<VideoPacketPlace> places = VideoPacketPlaces(source.string());
    std::string bytes = test_support::FileBytes(source);
    const auto pidAt = [&bytes](std::size_t at) {
        return ((static_cast<unsigned char>(bytes[at + 1]) & 0x1FU) << 8U) |
               static_cast<unsigned char>(bytes[at + 2]);
    };
    std::size_t first = 0;  // the frame's first transport packet
    std::size_t next = 0;   // the next frame's
    for (std::size_t i = places.size() * 2 / 5; i + 1 < places.size() && next == 0; ++i) {
        const auto begin = static_cast<std::size_t>(places[i].position);
        const auto end = static_cast<std::size_t>(places[i + 1].position);
        if (places[i].key || places[i].position < 0 || end > bytes.size() ||
            end < begin + 4 * kTsPacket) {
            continue;
        }
        std::size_t own = 0;
        for (std::size_t at = begin; at < end; at += kTsPacket) {
            own += pidAt(at) == pidAt(begin) ? 1 : 0;
        }
        // The count wraps at 16: a gap of 16 packets would go unseen.
        if (damage != Damage::kDropped || own % 16 != 0) {
            first = begin;
            next = end;
        }
    }
    EXPECT_NE(next, 0U) << "no predicted frame of " << source << " spans enough transport packets";
    if (next == 0) {
        return source;
    }
    const std::size_t from = first + kTsPacket;
    const std::size_t to = next - kTsPacket;
    switch (damage) {
        case Damage::kCorrupted: {
            std::uint32_t seed = 7;
            for (std::size_t i = from; i < to; ++i) {
                if (i % kTsPacket >= 4) {
                    seed = seed * 1103515245U + 12345U;
                    bytes[i] = static_cast<char>(seed >> 16);
                }
            }
            break;
        }
        case Damage::kCut:
            bytes.erase(from + 61, to - from);
            break;
        case Damage::kDropped: {
            std::string kept = bytes.substr(0, first);
            for (std::size_t at = first; at < next; at += kTsPacket) {
                if (pidAt(at) != pidAt(first)) {
                    kept.append(bytes, at, kTsPacket);
                }
            }
            kept.append(bytes, next);
            bytes = std::move(kept);
            break;
        }
    }
    test_support::WriteFileBytes(target, bytes);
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
                         ::testing::Values(Damage::kCorrupted, Damage::kCut, Damage::kDropped),
                         [](const ::testing::TestParamInfo<Damage>& row) {
                             switch (row.param) {
                                 case Damage::kCorrupted:
                                     return std::string("Corrupted");
                                 case Damage::kCut:
                                     return std::string("Cut");
                                 case Damage::kDropped:
                                     break;
                             }
                             return std::string("Dropped");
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
