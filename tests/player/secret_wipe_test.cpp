// The password leaves nothing behind: every buffer of the system and its
// layers that held it (narrow copies, conversion buffers, the session's
// copy) is wiped before its memory goes back. An allocator hook looks for
// the password in every block freed while a player, a device probe and an
// exporter live and go.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <mediacontrol/mediacontrol.h>
#include "player_fixture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SECRET_WIPE_HOOK 0  // the sanitizers own the allocator
#else
#define SECRET_WIPE_HOOK 1
#endif

namespace {

// Distinctive, and longer than any small-string buffer, in both widths.
constexpr char kPassword[] = "Wq7#zK2!pLm9$vB4^nR6&tY1*hJ3@";
constexpr wchar_t kWidePassword[] = L"Wq7#zK2!pLm9$vB4^nR6&tY1*hJ3@";
// A run of this many of the password's characters in a freed block counts.
constexpr std::size_t kWindow = 6;

std::atomic<bool> armed{false};
std::atomic<int> blocksWithPassword{0};

template <typename Char>
bool HoldsPart(const unsigned char* block, std::size_t size, const Char* secret,
               std::size_t length) {
    const std::size_t windowBytes = kWindow * sizeof(Char);
    for (std::size_t start = 0; start + kWindow <= length; ++start) {
        if (memmem(block, size, secret + start, windowBytes) != nullptr) {
            return true;
        }
    }
    return false;
}

// Unused under the sanitizers, which own the allocator (no hook).
[[maybe_unused]] void Inspect(void* pointer) {
    if (pointer == nullptr || !armed.load(std::memory_order_relaxed)) {
        return;
    }
    const auto* block = static_cast<const unsigned char*>(pointer);
    const std::size_t size = malloc_usable_size(pointer);
    if (HoldsPart(block, size, kPassword, sizeof(kPassword) - 1) ||
        HoldsPart(block, size, kWidePassword, sizeof(kWidePassword) / sizeof(wchar_t) - 1)) {
        blocksWithPassword.fetch_add(1);
    }
}

}  // namespace

#if SECRET_WIPE_HOOK
// glibc's own entry points, under the names the hook forwards to.
extern "C" void __libc_free(void* pointer);                   // NOLINT
extern "C" void* __libc_realloc(void* pointer, size_t size);  // NOLINT

// Every release of memory in the process passes here (operator delete
// included); a block that realloc moves is inspected as freed too.
extern "C" void free(void* pointer) {  // NOLINT
    Inspect(pointer);
    __libc_free(pointer);
}
extern "C" void* realloc(void* pointer, size_t size) {  // NOLINT
    Inspect(pointer);
    return __libc_realloc(pointer, size);
}
#endif

namespace player_test {
namespace {

class SecretWipeTest : public PlayerFixture {
  protected:
    void SetUp() override {
#if !SECRET_WIPE_HOOK
        GTEST_SKIP() << "the sanitizers' allocator cannot be hooked";
#endif
        PlayerFixture::SetUp();
    }
    static int Watch(const std::function<void()>& work) {
        blocksWithPassword = 0;
        armed = true;
        work();
        armed = false;
        return blocksWithPassword.load();
    }
};

TEST_F(SecretWipeTest, TheHookSeesAPasswordInFreedMemory) {
    EXPECT_EQ(Watch([] { const auto copy = std::make_unique<std::string>(kPassword); }), 1);
    EXPECT_EQ(Watch([] { const auto copy = std::make_unique<std::wstring>(kWidePassword); }), 1);
}

TEST_F(SecretWipeTest, NoFreedBlockHoldsThePasswordAfterPlayerProbeAndExporter) {
    const int found = Watch([this] {
        auto player = std::make_unique<TestPlayer>(2, L"192.168.1.20", 554, L"admin", kWidePassword,
                                                   kChannel, nullptr, true, false);
        player->SetDelegate([](LONG, LONG) {}, [](LONG, LONG) {}, [](LONG, const wchar_t*) {},
                            [](LONG, const wchar_t*) {});
        ASSERT_NE(player->BuildWindow(parent_), nullptr);
        player->Dispose();
        player.reset();

        TarvelMediaPlayer::TestDevice(2, L"192.168.1.20", 554, L"admin", kWidePassword);

        MediaExportInitialize(nullptr, nullptr, nullptr);
        MediaExportSetupDevice(kChannel, 2, "192.168.1.20", 554, "admin", kPassword);
        MediaExportDispose();
    });
    EXPECT_EQ(found, 0) << "freed blocks that still held part of the password";
}

}  // namespace
}  // namespace player_test
