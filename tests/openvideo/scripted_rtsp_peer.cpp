#include "scripted_rtsp_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vidrexsdk_test {
namespace {

// Returns false when the peer is to stop (the wake pipe fired) or the client
// went away.
bool WaitReadable(int fd, int wake) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return false;
        }
        if (fds[0].revents != 0) {
            return true;
        }
    }
}

std::string CSeqOf(const std::string& request) {
    const std::size_t at = request.find("CSeq:");
    if (at == std::string::npos) {
        return "0";
    }
    std::size_t begin = request.find_first_not_of(' ', at + 5);
    const std::size_t end = request.find("\r\n", begin);
    return request.substr(begin, end - begin);
}

void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

ScriptedRtspPeer::ScriptedRtspPeer(PeerScript script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::pipe(wake_) != 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

ScriptedRtspPeer::~ScriptedRtspPeer() {
    if (wake_[1] >= 0) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    for (const int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void ScriptedRtspPeer::Run() {
    while (WaitReadable(listener_, wake_[0])) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        ++connections_;
        Serve(client);
        ::close(client);
    }
}

void ScriptedRtspPeer::Serve(int client) {
    std::string received;
    std::size_t next = 0;
    for (;;) {
        if (next == script_.replies.size()) {
            SendAll(client, script_.after);
            if (script_.closeAfter) {
                return;
            }
            ++next;  // silent from now on
        }
        if (!WaitReadable(client, wake_[0])) {
            return;
        }
        char chunk[4096];
        const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return;
        }
        received.append(chunk, static_cast<std::size_t>(got));
        std::size_t end;
        while (next < script_.replies.size() &&
               (end = received.find("\r\n\r\n")) != std::string::npos) {
            const std::string request = received.substr(0, end + 4);
            received.erase(0, end + 4);
            std::string reply = script_.replies[next++];
            for (std::size_t at; (at = reply.find("$CSEQ")) != std::string::npos;) {
                reply.replace(at, 5, CSeqOf(request));
            }
            SendAll(client, reply);
        }
    }
}

}  // namespace vidrexsdk_test
