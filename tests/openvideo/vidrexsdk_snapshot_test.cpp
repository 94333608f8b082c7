// CapturePicture with SaveJpeg and SaveImage: real picture files of the
// current frame.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// A picture file read back as rows of three bytes per pixel, without padding. The pixels are null
// when the file could not be decoded, so check them before calling At.
struct Decoded {
    int width = 0;
    int height = 0;
    // The memory comes from stb_image and has to go back through its own free function.
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, &stbi_image_free};
    // Points at the red byte of a pixel. With a width of 320, pixel (22, 60) starts at (60 * 320 +
    // 22) * 3 = 57666. The coordinates are not checked against the size.
    const unsigned char* At(int x, int y) const {
        return pixels.get() + (static_cast<std::ptrdiff_t>(y) * width + x) * 3;
    }
};

// The final 3 asks for RGB whatever the file holds, so bitmap and JPEG can be compared byte by
// byte. The file's own component count is read but not needed.
Decoded Load(const std::string& path) {
    Decoded decoded;
    int components = 0;
    decoded.pixels.reset(stbi_load(path.c_str(), &decoded.width, &decoded.height, &components, 3));
    return decoded;
}

class VidrexSdkSnapshot : public ::testing::Test {
  protected:
    Vidrex& V() { return *device.vidrex.get(); }
    std::string PathOf(const char* name) const { return (file.Dir().Path() / name).string(); }
    // A small live picture in `picture`.
    void CaptureLive() {
        LONG out = 0;
        // Set before the capture, which takes its size from them; a later test relies on the width
        // of 64.
        ASSERT_EQ(V().SetDisplayWidth(64), kOk);
        ASSERT_EQ(V().SetDisplayHeight(36), kOk);
        ASSERT_EQ(V().OpenLive(1, out, 1, nullptr), kOk);
        ASSERT_EQ(V().CapturePicture(picture.get()), kOk);
    }

    ScopedDeviceFile file;
    Connected device;
    // Declared last, so it is released before the Vidrex it captured from.
    unique_vidrex_picture picture{GetVidrexPicture()};
};

// A picture that never captured anything has nothing to save and makes no file. A null picture is
// reported as an invalid argument even though there is no stream either.
TEST_F(VidrexSdkSnapshot, NothingToCaptureOrSaveWithoutAStream) {
    ASSERT_TRUE(picture);
    EXPECT_EQ(V().CapturePicture(picture.get()), kNoStream);
    EXPECT_EQ(V().CapturePicture(nullptr), kInvalidArgument);
    EXPECT_EQ(picture->SaveJpeg(PathOf("none.jpg").c_str()), kNoStream);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.jpg")));
}

TEST_F(VidrexSdkSnapshot, JpegAndBitmapHoldTheCurrentFrameAtTheDisplaySize) {
    ASSERT_EQ(V().SetDisplayWidth(320), kOk);
    ASSERT_EQ(V().SetDisplayHeight(180), kOk);
    LONG out = 0;
    ASSERT_EQ(V().OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
    // One capture feeds both saves, so the two files hold the same frame and can be compared.
    ASSERT_EQ(V().CapturePicture(picture.get()), kOk);
    ASSERT_EQ(picture->SaveImage(PathOf("frame.bmp").c_str()), kOk);
    ASSERT_EQ(picture->SaveJpeg(PathOf("frame.jpg").c_str()), kOk);

    const Decoded bmp = Load(PathOf("frame.bmp"));
    const Decoded jpg = Load(PathOf("frame.jpg"));
    ASSERT_TRUE(bmp.pixels) << stbi_failure_reason();
    ASSERT_TRUE(jpg.pixels) << stbi_failure_reason();
    EXPECT_EQ(bmp.width, 320);
    EXPECT_EQ(bmp.height, 180);
    EXPECT_EQ(jpg.width, 320);
    EXPECT_EQ(jpg.height, 180);

    // The first colour bar, exactly in the bitmap, closely in the JPEG.
    const unsigned char* bar = bmp.At(320 / 14, 180 / 3);
    // The sample at x = 320 / 14 = 22 lies in the middle of the first of seven bars, each about 45
    // pixels wide.
    EXPECT_EQ(bar[0], 0xC0);
    EXPECT_EQ(bar[1], 0xC0);
    EXPECT_EQ(bar[2], 0xC0);
    long long difference = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x) {
            for (int c = 0; c < 3; ++c) {
                difference += std::abs(bmp.At(x, y)[c] - jpg.At(x, y)[c]);
            }
        }
    }
    // The mean difference per colour byte, over 320 * 180 * 3 = 172800 of them. The division drops
    // the remainder, so the sum has to stay below 1382400.
    EXPECT_LT(difference / (320LL * 180 * 3), 8) << "the JPEG is not the same picture";
}

// A missing folder, an empty path and a null path all give the same file error.
TEST_F(VidrexSdkSnapshot, UnwritablePathFailsAndLeavesNoFile) {
    // An ASSERT inside CaptureLive leaves only that function; this wrapper ends the test as well,
    // before a picture without a frame is saved.
    ASSERT_NO_FATAL_FAILURE(CaptureLive());
    const std::string missingFolder = PathOf("no-such-folder/frame.jpg");
    EXPECT_EQ(picture->SaveJpeg(missingFolder.c_str()), kFileError);
    EXPECT_EQ(picture->SaveImage(missingFolder.c_str()), kFileError);
    EXPECT_EQ(picture->SaveJpeg(""), kFileError);
    EXPECT_EQ(picture->SaveImage(nullptr), kFileError);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

// A save that cannot be made leaves everything as it was: a folder standing
// at the picture's path (empty or not) is neither removed nor written into,
// and no file of the save's own stays behind. A picture already there is
// replaced whole.
TEST_F(VidrexSdkSnapshot, ASaveNeverRemovesWhatItDidNotMake) {
    ASSERT_NO_FATAL_FAILURE(CaptureLive());
    const std::filesystem::path folder = file.Dir().Path() / "pictures";
    std::filesystem::create_directories(folder / "empty.jpg");
    std::filesystem::create_directories(folder / "full.bmp");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is listed.
    std::ofstream(folder / "full.bmp" / "inside.txt") << "kept";
    // Lists everything below the folder by relative path. It is sorted because directory iteration
    // has no fixed order, and two listings have to compare equal.
    const auto entries = [&folder] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            names.push_back(entry.path().lexically_relative(folder).generic_string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    // Tries both formats on both folders, so neither the file's extension nor the folder's being
    // empty decides the outcome.
    for (const bool jpeg : {true, false}) {
        for (const char* name : {"empty.jpg", "full.bmp"}) {
            SCOPED_TRACE(std::string(name) + (jpeg ? " as JPEG" : " as bitmap"));
            const std::string path = (folder / name).string();
            EXPECT_EQ(jpeg ? picture->SaveJpeg(path.c_str()) : picture->SaveImage(path.c_str()),
                      kFileError);
            EXPECT_TRUE(std::filesystem::is_directory(path));
            EXPECT_EQ(entries(), before);
        }
    }

    const std::string existing = (folder / "old.jpg").string();
    // This text is not a picture, so a successful decode below shows that the old content is gone.
    std::ofstream(existing) << "an older picture";
    ASSERT_EQ(picture->SaveJpeg(existing.c_str()), kOk);
    const Decoded replaced = Load(existing);
    ASSERT_TRUE(replaced.pixels) << stbi_failure_reason();
    EXPECT_EQ(replaced.width, 64);
    // The only change allowed is the one new name; a leftover temporary file would make the
    // listings differ.
    std::vector<std::string> after = before;
    after.push_back("old.jpg");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(entries(), after) << "a file of the save's own was left behind";
}

TEST_F(VidrexSdkSnapshot, SmallestDisplaySizesStillMakePictures) {
    // The burned-in texts are wider than these pictures.
    LONG out = 0;
    ASSERT_EQ(V().OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
    // The Vidrex, the picture object and the file are reused from size to size, so each pass also
    // shows that a new capture and save replace the earlier ones, whether larger or smaller.
    for (const auto& [width, height] :
         {std::pair{16, 16}, std::pair{17, 300}, std::pair{300, 16}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ASSERT_EQ(V().SetDisplayWidth(width), kOk);
        ASSERT_EQ(V().SetDisplayHeight(height), kOk);
        ASSERT_EQ(V().CapturePicture(picture.get()), kOk);
        ASSERT_EQ(picture->SaveImage(PathOf("small.bmp").c_str()), kOk);
        const Decoded bmp = Load(PathOf("small.bmp"));
        ASSERT_TRUE(bmp.pixels);
        EXPECT_EQ(bmp.width, width);
        EXPECT_EQ(bmp.height, height);
    }
}

}  // namespace
}  // namespace vidrexsdk_test
