/*
 * Finds the recorded segments and their reference hashes, hashes decoded frames for comparison
 * with those, and writes shortened or damaged copies of segments. ReferenceHashes and FrameHash
 * both give MD5 text for single frames, so a test can compare them one by one. Missing recordings,
 * missing references and bad time texts are reported as test failures, yet each function still
 * returns a value and the caller goes on.
 */
#include "recorded_media.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/pixdesc.h>
}

#include "support/file_bytes.h"

namespace vidrexsdk_test {

std::filesystem::path RecordingsFolder(const std::string& name) {
    const std::filesystem::path root = MC_TEST_RECORDINGS;
    // The marker file stands for a finished set, so a folder without it counts as having no
    // recordings even if some segments are there.
    if (!std::filesystem::exists(root / ".complete")) {
        ADD_FAILURE() << "no recorded segments in " << root
                      << ": the build makes them (tests/openvideo/media/make-recordings)";
    }
    return root / name;
}

std::vector<std::string> ReferenceHashes(const std::string& folder, const std::string& segment) {
    const auto path = RecordingsFolder("reference") / (folder + "-" + segment + ".framemd5");
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "no reference decode " << path;
        return {};
    }
    // "stream, dts, pts, duration, size, hash"; comments begin with '#'.
    std::vector<std::string> hashes;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The hash is the last field: "0, 0, 0, 1, 3110400, ab12" gives "ab12" once the leading
        // space is gone. Without a comma, npos + 1 wraps to 0 and the whole line is kept.
        const auto comma = line.rfind(',');
        std::string hash = line.substr(comma + 1);
        hash.erase(0, hash.find_first_not_of(' '));
        hashes.push_back(hash);
    }
    return hashes;
}

// Hashes only the visible part of each row, since the padding up to linesize may hold anything.
// The width in samples serves as the byte count, so this fits planar formats with one byte per
// sample; a fourth plane is not hashed.
std::string FrameHash(const AVFrame& frame) {
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (format == nullptr) {
        ADD_FAILURE() << "a frame of no pixel format";
        return {};
    }
    AVMD5* md5 = av_md5_alloc();
    av_md5_init(md5);
    for (int plane = 0; plane < 3 && frame.data[plane] != nullptr; ++plane) {
        const bool chroma = plane > 0;
        // Chroma sizes round up, so an odd edge keeps its last sample: width 1919 halved gives
        // 960.
        const int width = chroma ? AV_CEIL_RSHIFT(frame.width, format->log2_chroma_w) : frame.width;
        const int height =
            chroma ? AV_CEIL_RSHIFT(frame.height, format->log2_chroma_h) : frame.height;
        for (int row = 0; row < height; ++row) {
            // The row offset is computed as a signed, pointer-sized value because linesize can be
            // negative, for pictures stored bottom up.
            av_md5_update(
                md5, frame.data[plane] + static_cast<std::ptrdiff_t>(row) * frame.linesize[plane],
                static_cast<std::size_t>(width));
        }
    }
    unsigned char digest[16];
    av_md5_final(md5, digest);
    av_free(md5);
    std::ostringstream text;
    for (const unsigned char byte : digest) {
        static const char* const kDigits = "0123456789abcdef";
        text << kDigits[byte >> 4U] << kDigits[byte & 15U];
    }
    return text.str();
}

using test_support::FileBytes;
using test_support::WriteFileBytes;

void CopySegment(const std::filesystem::path& from, const std::filesystem::path& to) {
    WriteFileBytes(to, FileBytes(from));
}

// `keep` is the fraction of bytes kept from the start, rounded down: 0.25 of 1001 bytes leaves
// 250.
void CopyTruncated(const std::filesystem::path& from, const std::filesystem::path& to,
                   double keep) {
    const std::string bytes = FileBytes(from);
    WriteFileBytes(
        to, bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep)));
}

// Overwrites up to the first 256 bytes and leaves the size and the rest alone. The pattern depends
// only on the position (0xA5, 0xA4, 0xA7 and so on), so each run damages the file in the same way.
void CopyWithCorruptHeader(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string bytes = FileBytes(from);
    for (std::size_t i = 0; i < bytes.size() && i < 256; ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ i);
    }
    WriteFileBytes(to, bytes);
}

std::int64_t Seconds(const char* timeText) {
    const auto seconds = hostkit::ParseTimeText(timeText);
    if (!seconds) {
        ADD_FAILURE() << "not a time text: " << timeText;
        return 0;
    }
    return *seconds;
}

}  // namespace vidrexsdk_test
