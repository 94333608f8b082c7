// The password leaves nothing behind: every buffer of the system and its
// layers that held it or a text made from it (narrow copies, wide and
// UTF-16 conversions, the session's copy) is wiped before its memory goes
// back. Every block freed while players (the class and the flat interface),
// device probes and an exporter live and go is searched for any eight
// characters of it in UTF-8, UTF-16LE and UTF-32LE.
#include <memory>
#include <string>

#include <mediacontrol/mediacontrol.h>
#include <mediacontrol/mediacontrol_player.h>

#include "player_fixture.h"
#include "support/posix/freed_memory_watch.h"

namespace player_test {
namespace {

// Longer than any small-string buffer, with characters beyond ASCII; its
// UTF-8 fits the session's 29 bytes.
constexpr char32_t kPassword[] = U"Wq7#zK2!pLm9$vB4^nR6&t\u00e9\u20ac";
constexpr std::size_t kWindow = 8;

// One unit a character: the password has none beyond U+FFFF.
template <typename Char>
std::basic_string<Char> Units(std::u32string_view text) {
    std::basic_string<Char> units;
    for (const char32_t c : text) {
        units.push_back(static_cast<Char>(c));
    }
    return units;
}

class SecretWipeTest : public PlayerFixture {
  protected:
    void SetUp() override {
        if (!test_support::FreedMemoryCanBeWatched()) {
            GTEST_SKIP() << "the sanitizers' allocator cannot be watched";
        }
        PlayerFixture::SetUp();
    }

    // Made before any watch, so that the test's own copies are never freed
    // while one runs.
    const std::vector<std::string> windows_ = test_support::WindowsOf(kPassword, kWindow);
    const std::string narrow_ = test_support::Utf8Of(kPassword);
    const std::wstring wide_ = Units<wchar_t>(kPassword);
    const std::u16string utf16_ = Units<char16_t>(kPassword);
};

// The search itself: a copy in any of the three encodings is found, also
// one that holds only the password's end.
TEST_F(SecretWipeTest, TheWatchFindsACopyInAnyEncodingAndInPart) {
    const std::u32string_view tail = std::u32string_view(kPassword).substr(14);
    const struct {
        const char* name;
        std::function<void()> freeACopy;
    } cases[] = {
        {"UTF-8", [&] { std::make_unique<std::string>(narrow_).reset(); }},
        {"UTF-16LE", [&] { std::make_unique<std::u16string>(utf16_).reset(); }},
        {"UTF-32LE", [&] { std::make_unique<std::wstring>(wide_).reset(); }},
        {"its last ten characters",
         [&] {
             std::make_unique<std::string>(test_support::Utf8Of(tail) + std::string(40, 'x'))
                 .reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(test_support::FreedBlocksHolding(windows_, c.freeACopy).blocks, 1U);
    }
}

TEST_F(SecretWipeTest, NoFreedBlockHoldsAnyPartOfThePassword) {
    const std::u16string address = u"192.168.1.20";
    const std::u16string user = u"admin";
    const test_support::FreedFindings found = test_support::FreedBlocksHolding(windows_, [&] {
        auto player = std::make_unique<TestPlayer>(2, L"192.168.1.20", 554, L"admin", wide_.c_str(),
                                                   kChannel, nullptr, true, false);
        player->SetDelegate([](LONG, LONG) {}, [](LONG, LONG) {}, [](LONG, const wchar_t*) {},
                            [](LONG, const wchar_t*) {});
        ASSERT_NE(player->BuildWindow(parent_), nullptr);
        player->Dispose();
        player.reset();
        TarvelMediaPlayer::TestDevice(2, L"192.168.1.20", 554, L"admin", wide_.c_str());

        MediaPlayerHandle flat = 0;
        ASSERT_EQ(MediaPlayerCreate(2, address.c_str(), 554, user.c_str(), utf16_.c_str(), kChannel,
                                    nullptr, 1, 0, &flat),
                  MEDIAPLAYER_OK);
        MediaPlayerWindow window = nullptr;
        EXPECT_EQ(MediaPlayerBuildWindow(flat, parent_, &window), MEDIAPLAYER_OK);
        MediaPlayerRelease(flat);
        int32_t connected = 0;
        MediaPlayerTestDevice(2, address.c_str(), 554, user.c_str(), utf16_.c_str(), &connected);

        MediaExportInitialize(nullptr, nullptr, nullptr);
        MediaExportSetupDevice(kChannel, 2, "192.168.1.20", 554, "admin", narrow_.c_str());
        MediaExportDispose();
    });
    EXPECT_EQ(found.blocks, 0U) << test_support::Describe(found);
}

}  // namespace
}  // namespace player_test
