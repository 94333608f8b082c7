// A camera for tests and the demo: rtsp_camera.py (GStreamer's RTSP server
// from Debian's packages, through Debian's /usr/bin/python3) on 127.0.0.1
// and a free port, serving media files at their own rate to users with
// Basic or Digest logins. It can be killed as a crash would end it, and
// started again on the same port. POSIX only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace rtspcamera {

struct CameraUser {
    std::string name;
    std::string password;
};

struct CameraMount {
    std::string path;  // "/cam1"
    std::filesystem::path file;
    std::string video = "h264";  // h264 or h265, as the file holds
    std::string audio = "aac";   // aac, pcmu, pcma or none
};

struct CameraConfig {
    std::string auth = "none";  // none, basic or digest
    std::vector<CameraUser> users;
    std::vector<CameraMount> mounts;
};

class RtspCamera {
  public:
    // Starts the server in `workFolder` (its configuration and log go
    // there) and waits until it listens. Null, with `error`, when it cannot.
    static std::unique_ptr<RtspCamera> Start(const CameraConfig& config,
                                             const std::filesystem::path& workFolder,
                                             std::string& error);
    ~RtspCamera();
    RtspCamera(const RtspCamera&) = delete;
    RtspCamera& operator=(const RtspCamera&) = delete;

    int Port() const { return port_; }
    // rtsp://127.0.0.1:<port><path>
    std::string Address(const std::string& path) const;

    // Ends the server at once (SIGKILL): its clients' links break.
    void Kill();
    // Starts it again, on the same port. False, with `error`, when it cannot.
    bool Restart(std::string& error);

  private:
    RtspCamera(std::filesystem::path workFolder, std::string configText)
        : workFolder_(std::move(workFolder)), configText_(std::move(configText)) {}
    bool Launch(int port, std::string& error);

    std::filesystem::path workFolder_;
    std::string configText_;  // without the port
    int port_ = 0;
    std::optional<ChildProcess> server_;
};

}  // namespace rtspcamera
