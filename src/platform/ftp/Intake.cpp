#include "platform/ftp/Intake.h"

// The kernel's own layout of TCP_INFO: the C library's copy lacks the acknowledged bytes and
// the peer's window. It clashes with <netinet/tcp.h>, which Poco's socket headers bring in,
// so this file includes none of those.
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform::ftp {

namespace {

// Seconds between the probes that ask the server's kernel for its window once the file is
// sent (the smallest the kernel takes), and how many unanswered ones the kernel tolerates
// before it gives the connection up: as many as it takes, since the waits keep their own bound.
constexpr int kProbeSeconds = 1;
constexpr int kProbeCount = 127;
// No allowance beyond a day, whatever a broken counter says.
constexpr double kMaxAllowanceSeconds = 24 * 3600;

double secondsBetween(Intake::Clock::time_point from, Intake::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

Intake::Intake(int fd, std::chrono::milliseconds span)
    : fd_(fd), span_(span), start_(Clock::now()), acks_{{start_, 0}}, lastAckAt_(start_), lastGrowthAt_(start_)
{
    // Keep-alive probes go out only while nothing is in flight: after the last byte is
    // acknowledged, which is when the window is the only sign of the server reading.
    int on = 1;
    int seconds = kProbeSeconds;
    int count = kProbeCount;
    ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, sizeof seconds);
    ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &seconds, sizeof seconds);
    ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

void Intake::finish()
{
    finished_ = true;
}

bool Intake::progressed()
{
    Clock::time_point now = Clock::now();
    bool progress = false;

    int queued = 0;
    std::optional<int> nowQueued;
    if (::ioctl(fd_, SIOCOUTQ, &queued) == 0)
        nowQueued = queued;

    tcp_info info{};
    socklen_t length = sizeof info;
    bool haveInfo = ::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) == 0;
    bool haveAcked = haveInfo && length >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked;
    bool haveWindow = haveAcked && length >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd;

    if (haveAcked) {
        if (info.tcpi_bytes_acked > acked_) {
            acked_ = info.tcpi_bytes_acked;
            lastAckAt_ = now;
            progress = true;
            acks_.emplace_back(now, acked_);
            while (acks_.size() > 2 && acks_[1].first <= now - span_)
                acks_.pop_front();
        }
    } else if (nowQueued && queued_ && *nowQueued < *queued_) {
        // Nothing is queued during a wait, so the count only goes down as the server takes bytes.
        progress = true;
    }
    queued_ = nowQueued;

    if (haveWindow) {
        maxWindow_ = std::max(maxWindow_, info.tcpi_snd_wnd);
        std::uint64_t edge = acked_ + info.tcpi_snd_wnd;
        if (edge_ && edge > *edge_) {
            // Room made for bytes not yet sent: the server read some.
            progress = true;
            if (drainedAt_)
                lastGrowthAt_ = now;
        }
        if (!edge_ || edge > *edge_)
            edge_ = edge;
    }

    if (finished_ && !drainedAt_ && nowQueued && *nowQueued == 0) {
        drainedAt_ = now;
        edgeAtDrain_ = edge_.value_or(0);
        lastGrowthAt_ = now;
    }
    return progress;
}

double Intake::rate() const
{
    double rate = 0;
    const auto& [since, ackedThen] = acks_.front();
    double seconds = secondsBetween(since, lastAckAt_);
    if (acked_ > ackedThen && seconds > 0)
        rate = static_cast<double>(acked_ - ackedThen) / seconds;
    if (drainedAt_ && edge_ && *edge_ > edgeAtDrain_) {
        seconds = secondsBetween(*drainedAt_, lastGrowthAt_);
        if (seconds > 0) {
            double reading = static_cast<double>(*edge_ - edgeAtDrain_) / seconds;
            rate = rate > 0 ? std::min(rate, reading) : reading;
        }
    }
    return rate;
}

std::uint64_t Intake::unreadBound() const
{
    return 2 * static_cast<std::uint64_t>(maxWindow_);
}

std::chrono::milliseconds Intake::allowance() const
{
    double r = rate();
    if (maxWindow_ == 0 || r <= 0)
        return std::chrono::milliseconds(0);
    double seconds = std::min(static_cast<double>(unreadBound()) / r, kMaxAllowanceSeconds);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
}

std::string Intake::allowanceBasis() const
{
    return fmt::format("up to {} bytes it may hold unread at {:.0f} bytes/s", unreadBound(), rate());
}

}  // namespace platform::ftp
