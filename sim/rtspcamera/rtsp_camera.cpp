/*
 * Writes the camera's configuration as JSON, starts the Python server on it and waits for the line
 * that reports its port. The configuration text is made once and kept without a port; each Launch
 * adds the port and rewrites the file, which lets Restart reuse everything else.
 */
#include "rtsp_camera.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

namespace rtspcamera {
namespace {

// Debian's own Python: the one with gi and the RTSP server's bindings.
constexpr const char* kPython = "/usr/bin/python3";

std::string ConfigText(const CameraConfig& config) {
    nlohmann::json json;
    json["auth"] = config.auth;
    // Set as arrays first, so a configuration without users or mounts still writes [] for them.
    json["users"] = nlohmann::json::array();
    for (const CameraUser& user : config.users) {
        json["users"].push_back({{"name", user.name}, {"password", user.password}});
    }
    json["mounts"] = nlohmann::json::array();
    for (const CameraMount& mount : config.mounts) {
        json["mounts"].push_back({{"path", mount.path},
                                  {"file", mount.file.string()},
                                  {"video", mount.video},
                                  {"audio", mount.audio}});
    }
    return json.dump();
}

}  // namespace

std::unique_ptr<RtspCamera> RtspCamera::Start(const CameraConfig& config,
                                              const std::filesystem::path& workFolder,
                                              std::string& error) {
    std::unique_ptr<RtspCamera> camera(new RtspCamera(workFolder, ConfigText(config)));
    // Port 0 leaves the choice to the server; Launch learns the real one from its first line.
    if (!camera->Launch(0, error)) {
        return nullptr;
    }
    return camera;
}

RtspCamera::~RtspCamera() = default;

std::string RtspCamera::Address(const std::string& path) const {
    return "rtsp://127.0.0.1:" + std::to_string(port_) + path;
}

bool RtspCamera::Launch(int port, std::string& error) {
    auto json = nlohmann::json::parse(configText_);
    json["port"] = port;
    const std::filesystem::path configPath = workFolder_ / "rtsp-camera.json";
    {
        // It holds the users' passwords: readable by its owner only.
        std::ofstream out(configPath, std::ios::binary | std::ios::trunc);
        out << json.dump();
        if (!out) {
            error = "cannot write " + configPath.string();
            return false;
        }
    }
    ::chmod(configPath.c_str(), 0600);
    server_ = ChildProcess::Start({kPython, MC_RTSP_CAMERA_SCRIPT, configPath.string()},
                                  workFolder_ / "rtsp-camera.log", error);
    if (!server_) {
        return false;
    }
    const auto line = server_->ReadLine(std::chrono::seconds(20));
    // No line means that the server ended or 20 seconds passed. "READY 8554" passes the prefix
    // test, and the text from position 6 on gives port 8554.
    if (!line || line->rfind("READY ", 0) != 0) {
        error = "the camera server did not start (see " +
                (workFolder_ / "rtsp-camera.log").string() + ")";
        // Destroying the ChildProcess ends a server that is still running.
        server_.reset();
        return false;
    }
    port_ = std::stoi(line->substr(6));
    return true;
}

// port_ keeps its value, so Address stays the same and Restart can ask for that port again.
void RtspCamera::Kill() {
    if (server_) {
        server_->Kill();
        server_.reset();
    }
}

bool RtspCamera::Restart(std::string& error) {
    // The old server must be gone first, as it would still hold the port.
    Kill();
    return Launch(port_, error);
}

}  // namespace rtspcamera
