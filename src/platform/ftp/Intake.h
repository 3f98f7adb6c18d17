// How a server takes the bytes of one store, read from the kernel's state of the data
// connection (the bytes it acknowledged and the receive window it offers, TCP_INFO, and the
// bytes still queued, SIOCOUTQ).
//
// A server's kernel acknowledges bytes before the server program reads them: a slow server
// can hold its whole receive buffer acknowledged and unread when the last byte is. Its
// reading still shows, as its window opening again; once the file is sent the watched
// socket has its kernel ask for the window once a second (keep-alive probes), since nothing
// else would make the server's kernel send it. (A kernel may keep a full buffer's window
// shut until much of it is read: that stretch shows nothing, and only the rate the server
// showed before it bounds it.)
//
// Promises: progressed() is true only for a sign that the server took bytes (an
// acknowledgement, or a window that opened further); allowance() bounds how long it may
// still need for what it may hold unread: twice the largest window it offered (a kernel
// may offer only half of what its buffer holds), at the slowest rate it showed. Without
// the kernel's counters (an old kernel) it falls back to the queued bytes and grants no
// allowance. Never throws. Does not own the socket, which must stay open while the object
// is used. Not copyable.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace platform::ftp {

class Intake {
public:
    using Clock = std::chrono::steady_clock;

    // `span`: how far back the rate of the transfer looks (the time-out: a server that limits the
    // sender shows its own rate within it).
    Intake(int fd, std::chrono::milliseconds span);
    Intake(const Intake&) = delete;
    Intake& operator=(const Intake&) = delete;

    // Looks at the connection again: true when the server acknowledged bytes or opened its
    // window further since the last look.
    bool progressed();
    // The whole file was handed to the kernel and the sending side shut; from here the waits
    // for the server grant the allowance.
    void finish();
    bool finished() const { return finished_; }
    // How long the server may still need, beyond the time-out, after its last sign of progress.
    std::chrono::milliseconds allowance() const;
    // What the allowance was made of, for a message: "up to N bytes it may hold unread at
    // R bytes/s".
    std::string allowanceBasis() const;

private:
    // Bytes a second at which the server read: the slower of the rate at which it acknowledged
    // the file over the last span before its last acknowledgement and, once everything was
    // acknowledged, of its window's growth, when it showed any.
    double rate() const;
    // What the server may hold unread.
    std::uint64_t unreadBound() const;

    int fd_;
    std::chrono::milliseconds span_;
    Clock::time_point start_;
    // (time, bytes acknowledged) from the last one at or before one span ago onwards.
    std::deque<std::pair<Clock::time_point, std::uint64_t>> acks_;
    bool finished_ = false;
    // The queued bytes at the last look (when the counters are missing).
    std::optional<int> queued_;
    std::uint64_t acked_ = 0;
    Clock::time_point lastAckAt_;
    // The right edge of the server's window (acknowledged bytes + window) at the last look.
    std::optional<std::uint64_t> edge_;
    std::uint32_t maxWindow_ = 0;
    // Everything (the end of the file included) acknowledged: when, the edge then, and the
    // time the edge last grew after that.
    std::optional<Clock::time_point> drainedAt_;
    std::uint64_t edgeAtDrain_ = 0;
    Clock::time_point lastGrowthAt_;
};

}  // namespace platform::ftp
