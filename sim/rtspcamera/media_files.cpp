/*
 * Builds an ffmpeg command line from a spec, runs it and keeps the result under a name derived
 * from that spec. MakeMedia looks for the finished file first, then takes a lock, looks again and
 * only then encodes to a partial name that a rename turns into the final one. The name reflects
 * the spec alone, so after a change to FfmpegArguments the files already cached stay in use until
 * they are deleted.
 */
#include "media_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <vector>

#include "child_process.h"

namespace rtspcamera {
namespace {

// Goes by the pixel count, so a portrait 360x640 picture gets 500 like 640x360. 1280x720 gets 2000
// and 1920x1080 gets 4000.
int DefaultKilobits(const MediaSpec& spec) {
    const int pixels = spec.width * spec.height;
    if (pixels <= 640 * 360) {
        return 500;
    }
    if (pixels <= 1280 * 720) {
        return 2000;
    }
    return 4000;
}

// The order matters to ffmpeg, where options apply to the next file named: the inputs come first,
// then the output's options, then the output. A video name not listed here is encoded as H.264,
// and a container not listed becomes mp4.
std::vector<std::string> FfmpegArguments(const MediaSpec& spec, const std::string& output) {
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    const std::string rate = std::to_string(spec.framesPerSecond);
    const int kilobits =
        spec.kilobitsPerSecond > 0 ? spec.kilobitsPerSecond : DefaultKilobits(spec);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel",
                                     "error",  "-nostdin",     "-y"};
    if (spec.video != "none") {
        args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate});
    }
    const bool g711 = spec.audio == "pcmu" || spec.audio == "pcma";
    if (spec.audio != "none") {
        args.insert(args.end(),
                    {"-f", "lavfi", "-i",
                     std::string("sine=frequency=440:sample_rate=") + (g711 ? "8000" : "48000")});
    }
    // The lavfi sources have no end of their own; this limit on the output is what makes ffmpeg
    // finish.
    args.insert(args.end(), {"-t", std::to_string(spec.seconds)});
    if (spec.video != "none") {
        args.insert(args.end(),
                    {"-pix_fmt", "yuv420p", "-b:v", std::to_string(kilobits) + "k", "-maxrate",
                     std::to_string(kilobits) + "k", "-bufsize", std::to_string(kilobits) + "k"});
    }
    if (spec.video == "none") {
        args.insert(args.end(), {"-vn"});
    } else if (spec.video == "mpeg4") {
        // A key frame interval equal to the frame rate gives one key frame a second: 25 frames at
        // 25 a second.
        args.insert(args.end(), {"-c:v", "mpeg4", "-g", rate});
    } else if (spec.video == "h265") {
        // repeat-headers puts the parameter sets before each key frame, so a decoder can start at
        // any of them.
        args.insert(args.end(), {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                 "log-level=error:keyint=" + rate + ":min-keyint=" + rate +
                                     ":bframes=0:repeat-headers=1"});
        if (spec.container == "mp4") {
            args.insert(args.end(), {"-tag:v", "hvc1"});
        }
    } else {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
                                 "-g", rate, "-keyint_min", rate});
    }
    if (spec.audio == "aac") {
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "64k"});
    } else if (spec.audio == "pcmu") {
        args.insert(args.end(), {"-c:a", "pcm_mulaw", "-ac", "1"});
    } else if (spec.audio == "pcma") {
        args.insert(args.end(), {"-c:a", "pcm_alaw", "-ac", "1"});
    }
    // Named outright because ffmpeg cannot tell the format from the partial file's name, which
    // ends in ".part-" and a process id.
    const std::string format =
        spec.container == "mkv" ? "matroska" : (spec.container == "ts" ? "mpegts" : "mp4");
    args.insert(args.end(), {"-f", format, output});
    return args;
}

// An exclusive lock on a file, held while the object lives.
class FileLock {
  public:
    // Close-on-exec matters here: an flock belongs to the open file, so a copy inherited by ffmpeg
    // could hold the lock after this object is gone. Each object opens the file anew, so two
    // threads of one program also exclude each other, though they would share a partial name.
    explicit FileLock(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            ::close(fd_);  // lets the lock go
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

}  // namespace

// The default spec gives "h264-640x360-25fps-aac-10s.mkv"; with 800 kilobits set, "-800k" goes
// before the dot. A new field that changes the file's content must be added here, or different
// specs would share one cached file.
std::string MediaSpec::FileName() const {
    // Appended piece by piece: GCC 12 at -O3 takes "text" + std::string&&
    // for an overlapping copy (a false -Wrestrict).
    std::string name = video;
    for (const std::string& piece :
         {std::string("-"), std::to_string(width), std::string("x"), std::to_string(height),
          std::string("-"), std::to_string(framesPerSecond), std::string("fps-"), audio,
          std::string("-"), std::to_string(seconds), std::string("s")}) {
        name += piece;
    }
    if (kilobitsPerSecond > 0) {
        name += '-';
        name += std::to_string(kilobitsPerSecond);
        name += 'k';
    }
    name += '.';
    name += container;
    return name;
}

std::optional<std::filesystem::path> MakeMedia(const MediaSpec& spec,
                                               const std::filesystem::path& cacheFolder,
                                               std::string& error) {
    const std::filesystem::path target = cacheFolder / spec.FileName();
    std::error_code ignored;
    if (std::filesystem::is_regular_file(target, ignored)) {
        return target;
    }
    std::filesystem::create_directories(cacheFolder, ignored);
    // Test programs run side by side: one makes the file, the others wait
    // for it instead of making it too.
    const FileLock lock(cacheFolder / (spec.FileName() + ".lock"));
    // Another program may have finished the file while this one waited for the lock.
    if (std::filesystem::is_regular_file(target, ignored)) {
        return target;
    }
    const std::filesystem::path partial =
        cacheFolder / (spec.FileName() + ".part-" + std::to_string(::getpid()));
    auto ffmpeg = ChildProcess::Start(FfmpegArguments(spec, partial.string()),
                                      cacheFolder / "ffmpeg.log", error);
    if (!ffmpeg) {
        return std::nullopt;
    }
    // Generous: a 1080p H.265 file on two busy cores.
    const auto status = ffmpeg->Wait(std::chrono::minutes(5));
    // An empty status differs from 0 too, so a timeout or a death by signal counts as failure.
    // After a timeout ffmpeg still runs; its destructor ends it on return, before the lock goes.
    if (status != 0) {
        error = "the ffmpeg program could not make " + spec.FileName() + " (see " +
                (cacheFolder / "ffmpeg.log").string() + ")";
        std::filesystem::remove(partial, ignored);
        return std::nullopt;
    }
    // Both names are in one folder, so the rename is a single step. It also clears `ignored` on
    // success, so errors from earlier calls do not show up below.
    std::filesystem::rename(partial, target, ignored);
    if (ignored) {
        error = "cannot keep " + target.string() + ": " + ignored.message();
        return std::nullopt;
    }
    return target;
}

// Only forms the path; MakeMedia creates the folder.
std::filesystem::path MediaCacheFolder() {
    return std::filesystem::path(MC_MEDIA_CACHE_FOLDER);
}

}  // namespace rtspcamera
