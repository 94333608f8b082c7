// A peer on 127.0.0.1 and a free port that answers RTSP requests from a
// script, for the faults a real camera rarely shows on demand: silence,
// garbage, answers that lie about their length, broken descriptions. POSIX
// only.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vidrexsdk_test {

struct PeerScript {
    // Sent one per request received (a request ends with its blank line),
    // "$CSEQ" replaced by the request's CSeq. Once they are used up, `after`
    // is sent once and the connection is held open in silence, or closed.
    std::vector<std::string> replies;
    std::string after;
    bool closeAfter = false;
};

class ScriptedRtspPeer {
  public:
    explicit ScriptedRtspPeer(PeerScript script);
    ~ScriptedRtspPeer();
    ScriptedRtspPeer(const ScriptedRtspPeer&) = delete;
    ScriptedRtspPeer& operator=(const ScriptedRtspPeer&) = delete;

    int Port() const { return port_; }
    int Connections() const { return connections_.load(); }

  private:
    void Run();
    void Serve(int client);

    const PeerScript script_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace vidrexsdk_test
