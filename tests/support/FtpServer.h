// A real FTP server on 127.0.0.1 for the uploader's tests: Debian's pyftpdlib, started from
// tests/fixtures/ftp/server.py with a port the system picks, one user with write permission
// on a root folder, and optional faults. The object owns the server process: the destructor
// stops it by its own process id (TERM, then KILL) and reaps it.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick::test {

struct FtpServerOptions {
    std::string user = "tw";
    std::string password = "secret";
    std::vector<std::string> refuseStor;  // STOR of these names gets 550
    std::vector<std::string> dropData;    // data connection reset after the first bytes
    std::vector<std::string> stallData;   // data connection no longer read
    std::vector<std::string> silentOn;    // commands that are never answered
    std::vector<std::string> muteAfterData;  // the whole file taken, its completion never answered
    // Bytes per second the data connections are read at, evenly, with the bytes not yet
    // taken waiting at the client as on a slow line; 0: as fast as they come.
    int readRate = 0;
    // With readRate: the data connections' receive buffer (SO_RCVBUF), which the server's
    // kernel fills, acknowledging, ahead of the server's reading: -1 about a tenth of a
    // second's bytes (a slow line: the rest waits at the client), 0 the kernel's own sizes, more
    // for a slow server whose kernel holds many seconds' worth.
    int receiveBuffer = -1;
    // Set that buffer on each data connection once it is accepted (as a server tuned per
    // connection does) rather than on the listening socket: the window the handshake agreed on
    // may then stay far below what the buffer holds.
    bool receiveBufferAfterAccept = false;
    // With readRate, when not 0: the largest window the data connections offer
    // (TCP_WINDOW_CLAMP on the listening socket), as a kernel offers that keeps the window the
    // handshake agreed on: 65536 keeps it at about 128 KiB however much the buffer holds, and
    // once every byte is acknowledged it shows nothing of the server's reading.
    int windowClamp = 0;
    bool extraAfterLogin = false;         // one more reply line after 230
    std::vector<std::string> strayAfterStor;  // a second "226" after the completion of these
    // The launcher script; empty for the one in the test fixtures.
    std::filesystem::path script;
};

class FtpServer {
public:
    // Starts the server serving `root` (created when missing) and waits for its port.
    // Throws std::runtime_error when it does not come up within 15 seconds.
    explicit FtpServer(std::filesystem::path root, FtpServerOptions options = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& root() const { return root_; }
    const FtpServerOptions& options() const { return options_; }
    // "STOR <path>" and "MKD <path>" lines in the order the server handled them.
    std::vector<std::string> events() const;
    // Forgets the events recorded so far.
    void clearEvents();
    // Stops the server process where it stands (SIGSTOP): its kernel still acknowledges what
    // fits in its buffers, the server reads and answers nothing. resume() lets it go on.
    void pause();
    void resume();

private:
    std::filesystem::path root_;
    std::filesystem::path eventsFile_;
    std::filesystem::path logFile_;
    FtpServerOptions options_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tarnwick::test
