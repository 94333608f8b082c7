// TestDevice against the simulated recorder: the right credentials, an
// address no device has, and a wrong password.
#include <mediacontrol/tarvel_media_player.h>
#include "event_tally.h"
#include "report.h"
#include "scenarios.h"

namespace demo {

using TarvelMediaControl::TarvelMediaPlayer;

void RunDeviceTest(const DemoContext& context) {
    const hostkit::SimDevice& device = context.device;
    struct Case {
        const char* step;
        std::string address;
        std::string password;
        bool reachable;
    };
    const Case cases[] = {
        {"device test: reachable device", device.address, device.password, true},
        {"device test: unknown address", "192.0.2.99", device.password, false},
        {"device test: wrong password", device.address, device.password + "-wrong", false},
    };
    for (const Case& test : cases) {
        Say(std::string("TestDevice(") + std::to_string(device.type) + ", " + test.address + ", " +
            std::to_string(device.port) + ", " + device.userName + ", ****)");
        const bool answer = TarvelMediaPlayer::TestDevice(
            device.type, Widen(test.address).c_str(), device.port, Widen(device.userName).c_str(),
            Widen(test.password).c_str());
        // Each test runs a session of its own, which is closed before the
        // answer comes back.
        ++Tally().closedPlayers;
        const std::string got = answer ? "reachable" : "not reachable";
        Verdict(
            answer == test.reachable, test.step, got,
            "answered " + got + ", expected " + (test.reachable ? "reachable" : "not reachable"));
    }
}

}  // namespace demo
