#include "platform/ftp/Intake.h"

// The kernel's own layout of TCP_INFO: the C library's copy lacks the acknowledged bytes and
// the peer's window. It clashes with <netinet/tcp.h>, which Poco's socket headers bring in,
// so this file includes none of those.
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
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

Intake::Intake(int fd, std::chrono::milliseconds span) : fd_(fd), span_(span)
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

Intake::Intake(std::chrono::milliseconds span) : span_(span) {}

void Intake::finish(std::uint64_t total)
{
    finished_ = true;
    total_ = total;
}

Intake::Reading Intake::read() const
{
    Reading reading;
    if (fd_ < 0)
        return reading;
    int queued = 0;
    if (::ioctl(fd_, SIOCOUTQ, &queued) == 0)
        reading.queued = queued;

    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) == 0) {
        if (length >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) {
            reading.acked = info.tcpi_bytes_acked;
            if (length >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd) {
                reading.window = info.tcpi_snd_wnd;
                reading.segment = info.tcpi_snd_mss;
            }
        }
    }
    // The server never sends on a data connection it receives on: anything to read is its end.
    pollfd p{fd_, POLLIN | POLLRDHUP, 0};
    reading.peerClosed = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) != 0;
    return reading;
}

bool Intake::progressed()
{
    return progressed(read(), Clock::now());
}

bool Intake::progressed(const Reading& reading, Clock::time_point now)
{
    // Time spent elsewhere (a dialog, a long handler) is no sign of the server: whatever it took
    // meanwhile it may have taken far sooner.
    bool looking = !lastLook_ || now - *lastLook_ <= kLookGap;
    lastLook_ = now;
    peerClosed_ = peerClosed_ || reading.peerClosed;

    bool acknowledged = false;
    if (reading.acked) {
        haveCounters_ = true;
        if (*reading.acked > acked_) {
            acked_ = *reading.acked;
            acknowledged = true;
        }
    } else if (reading.queued && queued_ && *reading.queued < *queued_) {
        // Nothing is queued during a wait, so the count only goes down as the server takes bytes.
        acknowledged = true;
    }
    queued_ = reading.queued;
    bool progress = acknowledged;

    if (reading.window) {
        std::uint64_t edge = acked_ + *reading.window;
        // Room made for bytes not yet sent: the server read some.
        if (edge_ && edge > *edge_)
            progress = true;
        if (!edge_ || edge > *edge_)
            edge_ = edge;
        // No room for a segment while bytes wait here: the server's buffer is full, and from
        // now on it takes bytes only as fast as it reads them.
        if (!filled_ && *reading.window < std::max<std::uint32_t>(reading.segment, 1) && reading.queued &&
            *reading.queued > 0) {
            filled_ = true;
            acks_.assign(1, {now, acked_});
        }
    }
    if (!filled_)
        return progress;

    // The count since the last look says how fast the server read only if this side looked
    // all along and still had bytes waiting for it; otherwise a measure starts afresh here.
    bool serverBound = reading.queued && *reading.queued > 0;
    if (!looking || !serverBound) {
        acks_.assign(1, {now, acked_});
        return progress;
    }
    if (acknowledged) {
        acks_.emplace_back(now, acked_);
        while (acks_.size() > 2 && acks_[1].first <= now - span_)
            acks_.pop_front();
        const auto& [since, ackedThen] = acks_.front();
        double seconds = secondsBetween(since, now);
        if (since <= now - span_ && seconds > 0) {
            double rate = static_cast<double>(acked_ - ackedThen) / seconds;
            slowest_ = slowest_ ? std::min(*slowest_, rate) : rate;
        }
    }
    return progress;
}

double Intake::rate() const
{
    return slowest_ ? *slowest_ : kLeastRate;
}

std::uint64_t Intake::unreadBound() const
{
    if (!haveCounters_) {
        // Handed over and no longer queued; nothing is known before the end.
        std::uint64_t queued = queued_ ? static_cast<std::uint64_t>(std::max(*queued_, 0)) : total_;
        return finished_ ? total_ - std::min(total_, queued) : 0;
    }
    // The kernel counts the connection's opening and closing as a byte each, which may
    // overstate by one byte, never understate.
    return finished_ ? std::min(acked_, total_) : acked_;
}

bool Intake::allAcknowledged() const
{
    if (!finished_)
        return false;
    // The kernel's count includes the connection's opening: one more than the file's bytes
    // (or, where it is left out, the closing once it too is acknowledged).
    if (haveCounters_)
        return acked_ > total_;
    return queued_ && *queued_ == 0;
}

std::chrono::milliseconds Intake::allowance() const
{
    double seconds = std::min(static_cast<double>(unreadBound()) / rate(), kMaxAllowanceSeconds);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
}

std::string Intake::allowanceBasis() const
{
    if (slowest_)
        return fmt::format("up to {} bytes it acknowledged and may still hold unread, at {:.0f} bytes/s, the slowest it "
                           "read with its buffer full",
                           unreadBound(), rate());
    return fmt::format("up to {} bytes it acknowledged and may still hold unread, at {:.0f} bytes/s, the least rate "
                       "assumed of a server that showed none",
                       unreadBound(), rate());
}

}  // namespace platform::ftp
