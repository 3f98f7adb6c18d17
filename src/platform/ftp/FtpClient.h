// The FTP client of the uploader, over Poco's FTPClientSession: one control connection,
// passive (PASV) data connections only, binary stores with a progress callback.
//
// Promises:
// - The time-out bounds how long the other side may stay silent, not how long a transfer
//   takes: the host name's lookup, the TCP connect of the control and of every data
//   connection, every reply and every send end after one time-out without progress. During
//   a store the server taking bytes of the data connection is progress (it acknowledges
//   bytes, or opens its receive window again as it reads what its kernel holds), so a slow
//   line or a slow server keeps the transfer going for as long as it takes data. A server
//   that stops taking bytes while the file is still being sent fails the store one time-out
//   after it took the last one, and the control connection is dropped at once (its reply
//   would come late if at all).
// - Once the whole file is handed over, the server may still hold every byte of it that it
//   acknowledged, unread, whatever its window shows: the wait for its confirmation is one
//   time-out plus the time those bytes take at the slowest rate the server showed, or at the
//   least rate assumed of a server that showed none (see Intake), after its last sign of
//   progress. The failure's message states that bound and what it was made of
//   (FtpUnconfirmed). The confirmation watch hears when the wait begins and then about once a
//   second how much longer it may last. A server that ends the data connection has read all
//   it will: from then on its reply is waited for one time-out, and its silence is reported
//   as a data connection closed without a confirmation, not as a slow server.
// - A store counts as done only when the server confirmed it (226 or 250) after taking every
//   byte: the data connection stays open after its sending side is shut, until that reply.
//   A store that fails or is cancelled once it began to send resets the data connection,
//   so the server never takes the part it got for the whole file.
// - No wait blocks the thread's events: the client waits for its sockets in short slices and
//   dispatches the queued events between them, so a window stays answering during a
//   transfer. The interrupt check (setInterrupt) is asked after each slice; when it says so
//   the wait ends at once (FtpCancelled, or the "500" of readReply).
// - Replies are checked against the exact codes the uploader relies on (greeting 220, login
//   230/202, CWD 250, MKD 257, TYPE 200, PASV 227, STOR 125/150 then 226/250); anything else
//   raises FtpException whose message holds the server's reply (never the password).
// - The data connection goes to the host of the control connection; the address in a PASV
//   reply is ignored, so a server cannot point the client at a third host.
// - A control connection that timed out waiting for a reply or failed is closed at once, so
//   a late reply can never be taken for the answer to the next command; later operations
//   then fail quickly with "not connected". So is one whose server said something unasked
//   before a command, or answered a command with a reply only another command gets (a
//   second "226"): the dialog is out of step. A time-out's message names the step that met
//   it (the connection, the greeting, the command) and the time-out.
// - Nothing sends SIGPIPE: every send uses MSG_NOSIGNAL.
// Not copyable or movable (it owns the control socket). Single-threaded use only.
#pragma once

#include <Poco/Net/FTPClientSession.h>

#include "platform/ftp/Intake.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::ftp {

class FtpException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by storeFile when the progress callback asked to stop, and by any operation whose
// wait the interrupt check ended (the connection is then closed, except after readReply).
class FtpCancelled : public FtpException {
public:
    using FtpException::FtpException;
};

// The store's file went out but the server never confirmed it within the bound its message
// states.
class FtpUnconfirmed : public FtpException {
public:
    FtpUnconfirmed(const std::string& what, bool allAcknowledged)
        : FtpException(what), allAcknowledged_(allAcknowledged)
    {
    }
    // The server had acknowledged every byte of the file: it may only be slow.
    bool allAcknowledged() const { return allAcknowledged_; }

private:
    bool allAcknowledged_;
};

// The wait for a store's confirmation once the whole file is handed over.
struct ConfirmationWait {
    // False when the wait begins; true once it has lasted longer than the time-out.
    bool overdue = false;
    // How much longer the client waits at most, unless the server shows progress again.
    std::chrono::milliseconds atMost{0};
};

struct Reply {
    std::string code;  // three characters, "500" when nothing usable was read
    std::string text;  // the text after the code (continuation lines joined by "\n")
};

class FtpClient : protected Poco::Net::FTPClientSession {
public:
    // Called after each block sent with the bytes sent so far; returning false aborts the
    // transfer (FtpCancelled).
    using Progress = std::function<bool(std::int64_t sentSoFar)>;
    // Asked between the slices of every wait; true ends the wait.
    using Interrupt = std::function<bool()>;

    // Bytes per block of a store. The uploader pauses 100 ms after every block so the window
    // stays usable; with 256 KiB blocks that pause caps a transfer at about 2.5 MiB/s, which
    // is above a typical home upstream, so the pause adds little to a transfer (a 5 MiB image
    // costs 2 s of pauses), while a block still goes out within a second on a slow line.
    static constexpr std::size_t kBlockSize = 256 * 1024;

    FtpClient();
    ~FtpClient() override;
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // The time-out of every connect, reply and send; a value of 0 or less means 10 s.
    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const;

    // Replaces the interrupt check (empty: waits run to their reply or time-out). It may run
    // inside any operation, so it must not use this client.
    void setInterrupt(Interrupt interrupt) { interrupt_ = std::move(interrupt); }

    // Replaces the watch of the waits for a store's confirmation (see the promises). It may
    // run inside storeFile, so it must not use this client.
    using ConfirmationWatch = std::function<void(const ConfirmationWait&)>;
    void setConfirmationWatch(ConfirmationWatch watch) { confirmationWatch_ = std::move(watch); }

    // Data connections are always passive (PASV); this only records the wish.
    void setPassive();

    // Opens the control connection, reads the greeting (must be 220), sends USER and, after
    // 331, PASS; the last reply must be 230 or 202. Throws FtpException (holding the reply).
    void connectAndLogin(const std::string& host, const std::string& user, const std::string& password,
                         int port);

    // Reads one reply. A first line of four characters or fewer, nothing within the time-out,
    // a wait ended by the interrupt check, or a closed connection gives {"500", ""}. Throws
    // only when not connected.
    Reply readReply();

    // "CWD path"; the reply must be 250.
    void changeDirectory(const std::string& path);
    // "MKD path"; the reply must be 257. Returns the folder named in the reply.
    std::string makeDirectory(const std::string& path);
    // "TYPE I", PASV, "STOR remoteName", the file's bytes in blocks of kBlockSize, then the
    // completion reply (226 or 250), waited for as the promises above say. The progress
    // callback runs after each block (with the bytes handed to the kernel, which a slow line
    // carries later).
    void storeFile(const std::string& remoteName, const std::string& localPath, const Progress& progress);

    // "QUIT" (reply 221 expected, every failure ignored), then shuts the control connection
    // down. Never throws; harmless when not connected.
    void close() noexcept;

    bool isConnected() const;

private:
    // Sends one command line and reads its reply; a timeout or failure closes the connection.
    Reply command(const std::string& verb, const std::string& arg = std::string());
    void sendLine(const std::string& line);
    // Sends the whole buffer on the socket, waiting for room with events flowing.
    void sendAll(int fd, const char* data, std::size_t size);
    // Reads one line (without its CR LF) of the control connection; false at its end.
    bool receiveLine(std::string& line);
    // Waits until the socket is ready for `events` (poll flags), dispatching events between
    // short slices. False after the time-out; FtpCancelled when the interrupt check says so.
    bool waitFor(int fd, short events);
    // The same with any readiness test that may block for the slice it is given. The time-out
    // starts again whenever the server takes bytes of the store in flight, and once its file
    // is sent it is lengthened by the intake's allowance.
    bool waitUntil(const std::function<bool(int ms)>& ready);
    // The time-out of a wait, with the allowance of a store whose file is sent.
    std::chrono::milliseconds waitLimit() const;
    // Tells the confirmation watch how long the wait for a confirmation may still last, when
    // it begins and about once a second.
    void watchConfirmation(std::chrono::steady_clock::time_point deadline);
    // Once the server ended the data connection of a file handed over, the wait for its reply
    // is one time-out from then.
    void noteDataClosed(std::chrono::steady_clock::time_point& deadline);
    // Drops the connection and throws when the server said anything before `verb` was sent.
    void refuseUnasked(const std::string& verb);
    // The address of the host, its name looked up with events flowing.
    Poco::Net::SocketAddress resolve(const std::string& host, Poco::UInt16 port);
    int controlFd() const;
    // Reads the reply to what was sent; a timeout or failure closes the connection.
    Reply awaitReply();
    // Runs a step of the dialog; when it fails the connection is closed (the dialog is out of
    // step) and the failure raised as FtpException.
    void dropOnFailure(const std::function<void()>& step);
    // Reads one reply; throws Poco::TimeoutException and friends.
    Reply receiveReply();
    // Reads the reply that follows a failed or aborted transfer so the dialog stays in step;
    // drops the connection when none comes.
    void drainAfterTransfer() noexcept;
    void dropConnection() noexcept;
    void requireConnected() const;
    // A TCP connection to the address, made within the time-out with events flowing.
    Poco::Net::StreamSocket openSocket(const Poco::Net::SocketAddress& address);

    std::chrono::milliseconds timeout_{10000};
    // The data connection of the store in flight, whose progress keeps every wait alive;
    // empty when none.
    std::optional<Intake> intake_;
    Interrupt interrupt_;
    ConfirmationWatch confirmationWatch_;
    // When the file of the store in flight was handed over, and when the watch last heard of
    // its overdue wait.
    std::optional<std::chrono::steady_clock::time_point> handedOverAt_;
    std::optional<std::chrono::steady_clock::time_point> lastWatched_;
    // When the server ended the data connection of the file handed over, before its reply.
    std::optional<std::chrono::steady_clock::time_point> dataClosedAt_;
    // Bytes of the control connection received but not yet read as lines.
    std::string inbox_;
};

}  // namespace platform::ftp
