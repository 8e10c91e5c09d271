// A bad network on loopback, for the network game's tests: every UDP
// datagram between the one who joins (calling LISTEN_PORT) and the host (at
// HOST_PORT) is held 30 to 50 ms, so that packets overtake each other, and 5%
// of them are dropped. Seeded, so a run's losses repeat. With BURST_MS,
// nothing at all passes for that long at the start of every other second (a
// cable wiggled): only resending gets the game past it. It ends by itself
// once nothing has passed for IDLE seconds, or after LIFETIME seconds.
//   net_relay LISTEN_PORT HOST_PORT [SEED [BURST_MS]]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int IDLE_SECONDS = 15;
constexpr int LIFETIME_SECONDS = 900;
constexpr std::size_t MAX_HELD = 20000;

struct Held {
    Clock::time_point due;
    bool toHost;
    std::vector<unsigned char> bytes;
    bool operator<(const Held& o) const { return due > o.due; }  // earliest first
};

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: net_relay LISTEN_PORT HOST_PORT [SEED [BURST_MS]]\n");
        return 2;
    }
    const int listenPort = std::atoi(argv[1]), hostPort = std::atoi(argv[2]);
    std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
    const long long burstMs = argc > 4 ? std::atoll(argv[4]) : 0;
    // One socket faces the joiner, another the host, so each side sees one peer.
    const int outer = socket(AF_INET, SOCK_DGRAM, 0), inner = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in bound = loopback(listenPort);
    if (outer < 0 || inner < 0 || bind(outer, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
        std::perror("net_relay");
        return 1;
    }
    const sockaddr_in host = loopback(hostPort);
    sockaddr_in joiner{};
    bool haveJoiner = false;
    std::priority_queue<Held> held;
    std::uniform_int_distribution<int> delayMs(30, 50), percent(0, 99);
    std::size_t passed = 0, dropped = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastTraffic = start;
    while (Clock::now() - lastTraffic < std::chrono::seconds(IDLE_SECONDS) &&
           Clock::now() - start < std::chrono::seconds(LIFETIME_SECONDS)) {
        int wait = 50;
        if (!held.empty())
            wait = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(held.top().due - Clock::now()).count()));
        pollfd fds[2] = {{outer, POLLIN, 0}, {inner, POLLIN, 0}};
        poll(fds, 2, std::min(wait, 50));
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            unsigned char buffer[4096];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got =
                recvfrom(fds[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got <= 0) continue;
            lastTraffic = Clock::now();
            if (i == 0) {
                joiner = from;
                haveJoiner = true;
            }
            const long long sinceStart =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            const bool burst = sinceStart % 2000 < burstMs;
            if (burst || percent(random) < 5 || held.size() >= MAX_HELD) {
                ++dropped;
                continue;
            }
            held.push(Held{Clock::now() + std::chrono::milliseconds(delayMs(random)), i == 0,
                           std::vector<unsigned char>(buffer, buffer + got)});
        }
        while (!held.empty() && held.top().due <= Clock::now()) {
            const Held& h = held.top();
            if (h.toHost)
                sendto(inner, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&host), sizeof host);
            else if (haveJoiner)
                sendto(outer, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&joiner),
                       sizeof joiner);
            ++passed;
            held.pop();
        }
    }
    std::printf("net_relay: %zu datagrams passed, %zu dropped\n", passed, dropped);
    return 0;
}
