// How a server takes the bytes of one store, read from the kernel's state of the data
// connection (the bytes it acknowledged, the window it offers and its segment size, TCP_INFO,
// and the bytes still queued, SIOCOUTQ).
//
// A server's kernel acknowledges bytes before the server program reads them: a slow server
// can hold its whole receive buffer, megabytes, acknowledged and unread when the last byte
// is, and nothing on this side shows how much of it the server has read since. Its window is
// no measure of that: a buffer set after the connection was made may hold far more than the
// window the handshake allows, and a window that stays at its largest shows no reading at all.
// So what the server may still hold is bounded only by what is known for sure: the bytes of
// the file it acknowledged. The rate at which it reads is the slowest at which it acknowledged
// bytes, over a span, once its buffer was full (its window shut while bytes waited here); the
// first burst into an empty buffer shows the line, not the server, and is left out. A server
// that never showed that rate is assumed to read at kLeastRate.
//
// Promises: progressed() is true only for a sign that the server took bytes (an
// acknowledgement, or a window that opened further); allowance() bounds how long it may still
// need for what it may hold unread, as above (at most a day). Without the kernel's counters
// (an old kernel) the acknowledged bytes are those handed over and no longer queued, at the
// least rate. Never throws. Does not own the socket, which must stay open while the object is
// used. Not copyable.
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

    // The rate, in bytes a second, assumed of a server that never showed how fast it reads
    // (the whole file went into its buffer at once): 200 kbit/s, slower than any server that
    // serves a web site. A 6 MB file is allowed four minutes.
    static constexpr double kLeastRate = 25000;
    // The longest stretch between two looks that still counts as looking.
    static constexpr std::chrono::milliseconds kLookGap{1000};

    // What the kernel says of the connection at one look; a field it could not tell is empty.
    struct Reading {
        // Bytes handed over and not yet acknowledged (SIOCOUTQ).
        std::optional<int> queued;
        // Bytes acknowledged, counting the connection's opening as one (tcpi_bytes_acked).
        std::optional<std::uint64_t> acked;
        // The window the server offers and the segment size (tcpi_snd_wnd, tcpi_snd_mss).
        std::optional<std::uint32_t> window;
        std::uint32_t segment = 0;
        // The server ended the connection (its end of the stream, or a reset).
        bool peerClosed = false;
    };

    // `span`: the shortest stretch over which a rate is measured (the time-out: a server that
    // limits the sender shows its own rate within it; shorter stretches catch a window's
    // single reopening, which says nothing of the rate).
    Intake(int fd, std::chrono::milliseconds span);
    // Without a connection: every look is given by progressed(reading, now).
    explicit Intake(std::chrono::milliseconds span);
    Intake(const Intake&) = delete;
    Intake& operator=(const Intake&) = delete;

    // Looks at the connection again: true when the server acknowledged bytes or opened its
    // window further since the last look.
    bool progressed();
    // The same with a reading taken at `now`.
    bool progressed(const Reading& reading, Clock::time_point now);
    // The server ended the data connection (seen at the last look).
    bool peerClosed() const { return peerClosed_; }
    // The whole file (`total` bytes) was handed to the kernel and the sending side shut; from
    // here the waits for the server grant the allowance.
    void finish(std::uint64_t total);
    bool finished() const { return finished_; }
    // How long the server may still need, beyond the time-out, after its last sign of progress.
    std::chrono::milliseconds allowance() const;
    // What the allowance was made of, for a message: "up to N bytes it acknowledged and may
    // still hold unread, at R bytes/s, ...".
    std::string allowanceBasis() const;
    // Every byte of the file was acknowledged.
    bool allAcknowledged() const;

private:
    // Bytes a second at which the server read: the slowest it showed, else kLeastRate.
    double rate() const;
    // What the server may hold unread: the file's bytes it acknowledged.
    std::uint64_t unreadBound() const;

    // The kernel's state of the connection now.
    Reading read() const;

    int fd_ = -1;
    std::chrono::milliseconds span_;
    bool finished_ = false;
    std::uint64_t total_ = 0;
    // Without the kernel's counters: the queued bytes at the last look.
    bool haveCounters_ = false;
    std::optional<int> queued_;
    std::uint64_t acked_ = 0;
    // The right edge of the server's window (acknowledged bytes + window) at the last look.
    std::optional<std::uint64_t> edge_;
    // (time, bytes acknowledged) since the server's buffer was first full: the samples a rate
    // may still be measured from (the last one at or before one span ago, and those after).
    std::deque<std::pair<Clock::time_point, std::uint64_t>> acks_;
    bool filled_ = false;
    std::optional<Clock::time_point> lastLook_;
    bool peerClosed_ = false;
    // The slowest rate measured over a span once the buffer was full.
    std::optional<double> slowest_;
};

}  // namespace platform::ftp
