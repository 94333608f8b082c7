// Sends a burst of alarm datagrams to a receiver in this process as fast as
// the socket takes them, waits until the receiver has been quiet for a
// moment, and prints how many arrived. A measuring tool, not a test: the
// figure depends on the machine and its load.
//
//   vidrexevt_burst_loss [count]      (default 100000)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "sdk/alarm_rcv.h"
#include "vidrexevt/vidrexevt.h"

namespace {

class CountingListener final : public IAlarmRcvListener {
  public:
    void OnAlarmRcv(const char*, const char*, LONG, LONG, const char*, const char*,
                    const char*) override {
        alarms.fetch_add(1, std::memory_order_relaxed);
    }
    void OnError(LONG, const char*) override { errors.fetch_add(1, std::memory_order_relaxed); }

    std::atomic<long> alarms{0};
    std::atomic<long> errors{0};
};

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    IAlarmRcv* receiver = GetAlarmRcv();
    CountingListener listener;
    if (receiver == nullptr || receiver->SetPortNo(0) != vidrexevt::kOk ||
        receiver->SetListener(&listener) != vidrexevt::kOk) {
        std::fputs("the receiver did not start\n", stderr);
        return 2;
    }
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(VidrexEvtBoundPort(receiver)));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string datagram =
        R"({"timeDate":"2024-03-07 13:05:09","channel":2,"alarmType":1,"messageID":"M-17",)"
        R"("messageText":"Motion","information":"zone 3"})";
    long sent = 0;
    for (long i = 0; i < count; ++i) {
        if (::sendto(sender, datagram.data(), datagram.size(), 0,
                     reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) == static_cast<ssize_t>(datagram.size())) {
            ++sent;
        }
    }
    ::close(sender);
    // Done once nothing has arrived for half a second.
    long seen = -1;
    while (seen != listener.alarms.load()) {
        seen = listener.alarms.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    receiver->SetListener(nullptr);
    DeleteAlarmRcv(receiver);
    std::printf(
        "sent %ld, received %ld, lost %ld (%.1f%%), errors %ld\n", sent, seen, sent - seen,
        sent > 0 ? 100.0 * static_cast<double>(sent - seen) / static_cast<double>(sent) : 0.0,
        listener.errors.load());
    return 0;
}
