/*
 * Makes a simulated device with a random password and publishes it to the video library as a JSON
 * file. WriteDevicesFile builds the channels, writes the file, narrows its permissions and sets
 * the environment variable last, so a write reported as failed leaves the variable as it was.
 */
#include "hostkit/devices_file.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "hostkit/portable_runtime.h"
#include "vidrexsdk/vidrexsdk.h"

namespace hostkit {

SimDevice MakeDevice() {
    static constexpr char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device entropy;
    // Both bounds are inclusive and sizeof counts the terminating null: 57 characters give sizeof
    // 58, so indexes run 0..56.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    SimDevice device;
    for (int i = 0; i < 20; ++i) {
        device.password += kAlphabet[pick(entropy)];
    }
    return device;
}

bool WriteDevicesFile(const SimDevice& device, const std::filesystem::path& path,
                      std::string& error) {
    // The outer braces make this an array holding one object, which the push_back calls below
    // extend; "recordings" is likewise an array of one range.
    nlohmann::json channels = {
        {{"number", device.channel},
         {"recordings", {{{"start", device.recordingStart}, {"end", device.recordingEnd}}}}}};
    if (device.recordingsChannel != 0) {
        channels.push_back(
            {{"number", device.recordingsChannel}, {"recordingsFolder", device.recordingsFolder}});
    }
    if (device.cameraChannel != 0) {
        channels.push_back(
            {{"number", device.cameraChannel}, {"live", {{"rtsp", device.cameraAddress}}}});
    }
    const nlohmann::json document = {{"devices",
                                      {{{"type", device.type},
                                        {"address", device.address},
                                        {"port", device.port},
                                        {"userName", device.userName},
                                        {"password", device.password},
                                        {"channels", channels}}}}};
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
        // dump throws on text that is not valid UTF-8 instead of returning false through `error`.
        out << document.dump(2) << '\n';
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    std::error_code ignored;
    // Best effort: a file system that refuses the change does not fail the call.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, ignored);
    // An absolute path keeps the variable valid if the process later changes its working
    // directory.
    const std::string absolute = std::filesystem::absolute(path).string();
    if (!hostkit::SetEnvironment(vidrexsdk::kDevicesVariable, absolute)) {
        error = std::string("cannot set ") + vidrexsdk::kDevicesVariable;
        return false;
    }
    return true;
}

}  // namespace hostkit
