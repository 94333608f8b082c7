// Snapshots of a live player, as a JPEG and as a BMP, checked by decoding
// them again.
#include <filesystem>
#include <fstream>

#include "picture_files.h"
#include "report.h"
#include "scenarios.h"
#include "shown_player.h"

namespace demo {
namespace {

// Reads just as many bytes as `magic` holds. A file that cannot be opened or is shorter than that
// leaves the stream failed, so the answer is false.
bool StartsWith(const std::filesystem::path& path, std::string_view magic) {
    std::ifstream in(path, std::ios::binary);
    std::string head(magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in && head == magic;
}

void TakeSnapshot(ShownPlayer& shown, const std::filesystem::path& path, bool jpeg) {
    const std::string step = std::string("snapshots: ") + (jpeg ? "JPEG" : "BMP");
    PictureInfo info;
    std::string error;
    // Success means the file exists and has been decoded, so the code below can read its first
    // bytes and its size.
    if (!shown.Snapshot(path, jpeg, info, error)) {
        Fail(step, path.string() + ": " + error);
        return;
    }
    // Decoding alone does not prove the format, as the loader is given only the path: a BMP saved
    // as snapshot.jpg could still load. The leading bytes settle it.
    const std::string_view magic = jpeg ? std::string_view("\xFF\xD8\xFF", 3) : "BM";
    Verdict(StartsWith(path, magic) && info.width > 0 && info.sampledColours > 1, step,
            path.string() + " (" + std::to_string(info.width) + "x" + std::to_string(info.height) +
                ", " + std::to_string(std::filesystem::file_size(path)) + " bytes)",
            path.string() + " is not a " + (jpeg ? "JPEG" : "BMP") + " picture with content");
}

}  // namespace

void RunSnapshots(const DemoContext& context) {
    std::string error;
    auto shown = ShownPlayer::Open(context, "snapshot", "", error);
    if (!Verdict(shown != nullptr, "snapshots: live player placed", "", error)) {
        return;
    }
    shown->Probe().SetQuietFrames(true);
    // No snapshot is requested until playback has been reported; on a timeout the destructor
    // closes the player.
    if (!Verdict(shown->WaitPlaying(), "snapshots: play status 2 (playing)", "",
                 "no play status 2 within 10 s")) {
        return;
    }
    TakeSnapshot(*shown, context.outDir / "snapshot.jpg", true);
    // Runs even if the JPEG failed, so each format gets its own verdict from the same player.
    TakeSnapshot(*shown, context.outDir / "snapshot.bmp", false);
    Verdict(shown->Close(), "snapshots: player closed", "", "its window still exists");
}

}  // namespace demo
