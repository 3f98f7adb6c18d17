// The FTP client against a real local server: the dialog, the exact replies, the bounded
// waits that keep events flowing, and the state of the connection after each kind of failure.
#include "platform/ftp/FtpClient.h"
#include "support/FtpServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::ftp::FtpCancelled;
using platform::ftp::FtpClient;
using platform::ftp::FtpException;
using platform::ftp::FtpUnconfirmed;
using platform::ftp::Intake;
using tarnwick::test::FtpServer;
using tarnwick::test::FtpServerOptions;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

constexpr std::chrono::milliseconds kTimeout{1000};

struct Site {
    TempDir dir{"ftpc"};
    std::string local(const std::string& name, std::size_t size)
    {
        std::string content;
        for (std::size_t i = 0; i < size; ++i)
            content += static_cast<char>('a' + i % 26);
        writeFile(dir.path() / name, content);
        return (dir.path() / name).string();
    }
};

// A server that never answers CWD, stops reading the data of "stalled.bin" and never confirms
// "muted.bin" after taking all of it, with a file of the first name big enough to fill every
// buffer on the way.
struct StallingServer {
    static FtpServerOptions options()
    {
        FtpServerOptions o;
        o.stallData = {"stalled.bin"};
        o.muteAfterData = {"muted.bin"};
        o.silentOn = {"CWD"};
        return o;
    }
    TempDir root{"root"};
    FtpServer server{root.path(), options()};
    Site site;
    std::string big = site.local("stalled.bin", 32 * 1024 * 1024);
};

// Servers that answer get a generous time-out (a loaded machine may be slow); only the cases
// that wait for a silent server use the short one.
constexpr std::chrono::milliseconds kAnsweringTimeout{10000};

void login(FtpClient& ftp, const FtpServer& server, const std::string& password = "secret",
           std::chrono::milliseconds timeout = kAnsweringTimeout)
{
    ftp.setTimeout(timeout);
    ftp.connectAndLogin("127.0.0.1", server.options().user, password, server.port());
}

double secondsOf(const std::function<void()>& f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A slow line: a server that takes 100 kB a second needs about six seconds for 600 kB, six
// times the short time-out.
constexpr int kSlowRate = 100 * 1000;
constexpr std::size_t kSlowFileSize = 600 * 1000;

struct SlowServer {
    static FtpServerOptions options()
    {
        FtpServerOptions o;
        o.readRate = kSlowRate;
        return o;
    }
    TempDir root{"root"};
    FtpServer server{root.path(), options()};
    Site site;
    std::string file = site.local("slow.bin", kSlowFileSize);
};

// The size of a file once it has stopped growing for half a second (a slow server writes
// every tenth of a second); gives up after 20 seconds.
std::uintmax_t settledSize(const std::filesystem::path& path)
{
    std::uintmax_t size = 0;
    int unchanged = 0;
    for (int i = 0; i < 200 && unchanged < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code ec;
        std::uintmax_t now = std::filesystem::file_size(path, ec);
        unchanged = !ec && now == size ? unchanged + 1 : 0;
        size = ec ? 0 : now;
    }
    return size;
}

}  // namespace

TEST(FtpClient, storesInBlocksReportingProgressAndSpeaksTheExpectedDialog)
{
    TempDir root("root");
    FtpServer server(root.path());
    Site site;
    std::string file = site.local("big.bin", FtpClient::kBlockSize * 2 + 1000);

    FtpClient ftp;
    login(ftp, server);
    // Nothing follows the login: the extra read waits out the time-out and reads as "500".
    auto reply = ftp.readReply();
    EXPECT_EQ(reply.code, "500");
    EXPECT_EQ(reply.text, "");

    EXPECT_EQ(ftp.makeDirectory("css"), "/css");
    EXPECT_THROW(ftp.makeDirectory("css"), FtpException);  // 550: exists
    ftp.changeDirectory("css");
    EXPECT_THROW(ftp.changeDirectory("missing"), FtpException);

    std::vector<std::int64_t> progress;
    ftp.storeFile("big.bin", file, [&](std::int64_t sent) {
        progress.push_back(sent);
        return true;
    });
    std::int64_t b = FtpClient::kBlockSize;
    EXPECT_EQ(progress, (std::vector<std::int64_t>{b, 2 * b, 2 * b + 1000}));
    ftp.close();
    EXPECT_EQ(readFile(root.path() / "css" / "big.bin"), readFile(file));
    EXPECT_EQ(server.events(), (std::vector<std::string>{"MKD css", "STOR css/big.bin"}));
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_THROW(ftp.changeDirectory("css"), FtpException);
}

TEST(FtpClient, loginFailuresCarryTheServersReplyAndNeverThePassword)
{
    TempDir root("root");
    FtpServerOptions options;
    options.password = "right-one";
    FtpServer server(root.path(), options);

    FtpClient ftp;
    try {
        login(ftp, server, "wrong-one");
        FAIL() << "login accepted";
    } catch (const FtpException& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg.substr(0, 4), "530 ") << msg;
        EXPECT_EQ(msg.find("wrong-one"), std::string::npos);
    }

    // A host name is looked up (on its own thread) and reaches the same server.
    FtpClient named;
    named.setTimeout(kAnsweringTimeout);
    try {
        named.connectAndLogin("localhost", "tw", "wrong-one", server.port());
        FAIL() << "login accepted";
    } catch (const FtpException& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, 4), "530 ") << e.what();
    }

    // A closed port fails at once, not after the time-out (half of it leaves a slow machine
    // room and still tells the two apart).
    int port = server.port();
    FtpClient other;
    other.setTimeout(kAnsweringTimeout);
    double s = secondsOf([&] { EXPECT_THROW(other.connectAndLogin("127.0.0.1", "tw", "x", 1), FtpException); });
    EXPECT_LT(s, std::chrono::duration<double>(kAnsweringTimeout).count() / 2);
    EXPECT_THROW(other.connectAndLogin("127.0.0.1", "tw", "x", 0), FtpException);
    EXPECT_GT(port, 0);
}

TEST(FtpClient, extraReplyAfterLoginIsReadByTheNextRead)
{
    TempDir root("root");
    FtpServerOptions options;
    options.extraAfterLogin = true;
    FtpServer server(root.path(), options);
    FtpClient ftp;
    login(ftp, server);
    auto reply = ftp.readReply();
    EXPECT_EQ(reply.code, "200");
    EXPECT_EQ(reply.text, "One more line.");
}

TEST(FtpClient, failedTransfersLeaveTheDialogInStep)
{
    TempDir root("root");
    FtpServerOptions options;
    options.refuseStor = {"refused.txt"};
    options.dropData = {"dropped.bin"};
    FtpServer server(root.path(), options);
    Site site;
    std::string small = site.local("small.txt", 10);
    std::string big = site.local("dropped.bin", 8 * 1024 * 1024);

    FtpClient ftp;
    login(ftp, server);
    try {
        ftp.storeFile("refused.txt", small, {});
        FAIL();
    } catch (const FtpException& e) {
        EXPECT_STREQ(e.what(), "550 Refused by the test server.");
    }
    EXPECT_THROW(ftp.storeFile("dropped.bin", big, {}), FtpException);
    EXPECT_TRUE(ftp.isConnected());

    // The callback stops a transfer; the reply it leaves behind is read before going on. (It
    // stops after a moment: the test server never answers for a data connection that was
    // reset before it had taken it.)
    EXPECT_THROW(ftp.storeFile("stopped.bin", big,
                               [](std::int64_t) {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                   return false;
                               }),
                 FtpCancelled);

    ftp.storeFile("small.txt", small, {});
    ftp.close();  // the server has recorded every store once it answered QUIT
    EXPECT_EQ(readFile(root.path() / "small.txt"), readFile(small));
    // The stopped transfer's data connection was reset: the server did not take the part it
    // had for the whole file.
    EXPECT_EQ(server.events(), std::vector<std::string>{"STOR small.txt"});
}

TEST(FtpClient, silentServersCostOneTimeoutAndLeaveTheConnectionClosed)
{
    StallingServer stalling;
    TempDir& root = stalling.root;
    FtpServer& server = stalling.server;
    const std::string& big = stalling.big;

    FtpClient ftp;
    login(ftp, server, "secret", kTimeout);
    double s = secondsOf([&] { EXPECT_THROW(ftp.changeDirectory("x"), FtpException); });
    EXPECT_LT(s, 3.0);
    EXPECT_FALSE(ftp.isConnected());

    login(ftp, server, "secret", kTimeout);
    s = secondsOf([&] { EXPECT_THROW(ftp.storeFile("stalled.bin", big, {}), FtpException); });
    EXPECT_LT(s, 6.0);

    // Every byte taken, the data connection closed, and then nothing said: the server has read
    // all it will, so it is not waited on as a slow one (the bytes it acknowledged would take
    // eight seconds at the least rate assumed of a server): one time-out after the close, and the
    // failure says what happened. The file does not count as sent.
    const std::size_t mutedSize = 200 * 1000;
    std::string muted = stalling.site.local("muted.bin", mutedSize);
    login(ftp, server, "secret", kTimeout);
    std::string failure;
    s = secondsOf([&] {
        try {
            ftp.storeFile("muted.bin", muted, {});
        } catch (const FtpUnconfirmed& e) {
            failure = std::string("unconfirmed: ") + e.what();
        } catch (const FtpException& e) {
            failure = e.what();
        }
    });
    EXPECT_EQ(failure, "the server closed the data connection without confirming the file: no reply within 1.0 s of "
                       "its closing");
    EXPECT_LT(s, 3.0);
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_TRUE(readFile(root.path() / "muted.bin") == readFile(muted));

    FtpServerOptions mute;
    mute.silentOn = {"USER"};
    FtpServer quiet(root.path(), mute);
    FtpClient other;
    s = secondsOf([&] { EXPECT_THROW(login(other, quiet, "secret", kTimeout), FtpException); });
    EXPECT_LT(s, 3.0);
}

TEST(FtpClient, aSlowLineCarriesTheWholeFileForAsLongAsTheServerTakesIt)
{
    SlowServer slow;
    FtpClient ftp;
    login(ftp, slow.server, "secret", kTimeout);
    std::int64_t reported = 0;
    double s = secondsOf([&] {
        ftp.storeFile("slow.bin", slow.file, [&](std::int64_t sent) {
            reported = sent;
            return true;
        });
    });
    // The transfer outlasted the time-out several times over: the server cannot go faster.
    EXPECT_GT(s, 3 * std::chrono::duration<double>(kTimeout).count());
    EXPECT_EQ(reported, static_cast<std::int64_t>(kSlowFileSize));
    std::string arrived = readFile(slow.root.path() / "slow.bin");
    EXPECT_EQ(arrived.size(), kSlowFileSize);
    EXPECT_TRUE(arrived == readFile(slow.file));
    EXPECT_EQ(slow.server.events(), std::vector<std::string>{"STOR slow.bin"});
    // The dialog is in step for the next command.
    EXPECT_EQ(ftp.makeDirectory("next"), "/next");
}

namespace {

// A slow server, not a slow line: its kernel acknowledges what fits in its receive buffer
// ahead of its reading, so when the last byte is acknowledged it still holds seconds of the
// file unread. Scaled down from ten seconds: a three-second time-out (the server's kernel
// shows its reading once a second at best), 40 kB a second.
constexpr std::chrono::milliseconds kSlowServerTimeout{3000};
constexpr int kSlowServerRate = 40 * 1000;

}  // namespace

TEST(FtpClient, aSlowServerGetsTheWholeFileHoweverMuchItsKernelHolds)
{
    struct Case {
        const char* server;
        int receiveBuffer;  // 0: the kernel's own sizes
        bool afterAccept;   // set on the accepted connection, not on the listening socket
        int rate;
        std::size_t size;
        int runs;
    };
    const Case cases[] = {
        // More than a time-out's worth; the file takes 2.5 time-outs.
        {"a fixed buffer of 5 s", 5 * kSlowServerRate, false, kSlowServerRate, 300 * 1000, 1},
        // The window the handshake agreed on may stay far below what the buffer holds, and the
        // whole file goes into it at once: the window shows nothing of the server's reading.
        {"a buffer set after the connection was accepted", 5 * kSlowServerRate, true, kSlowServerRate,
         200 * 1000, 1},
        // The kernel sizes its buffers as it goes, so the tail it holds varies: several runs. (A
        // kernel may keep a full buffer's window shut until the server has read all of it; at
        // this rate that stays well within the time-out.)
        {"the kernel's own buffer sizes", 0, false, 100 * 1000, 300 * 1000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        FtpServerOptions options;
        options.readRate = c.rate;
        options.receiveBuffer = c.receiveBuffer;
        options.receiveBufferAfterAccept = c.afterAccept;
        TempDir root("root");
        FtpServer server(root.path(), options);
        Site site;
        std::string file = site.local("held.bin", c.size);
        for (int run = 0; run < c.runs; ++run) {
            SCOPED_TRACE(run);
            FtpClient ftp;
            login(ftp, server, "secret", kSlowServerTimeout);
            std::optional<std::chrono::steady_clock::time_point> handedOver;
            ftp.storeFile("held.bin", file, [&](std::int64_t sent) {
                if (sent == static_cast<std::int64_t>(c.size))
                    handedOver = std::chrono::steady_clock::now();
                return true;
            });
            ASSERT_TRUE(handedOver);
            // The server still read for well over a time-out after the client's kernel took the
            // last byte.
            if (c.receiveBuffer > 0) {
                EXPECT_GT(std::chrono::steady_clock::now() - *handedOver, 3 * kSlowServerTimeout / 2);
            }
            std::string arrived = readFile(root.path() / "held.bin");
            EXPECT_EQ(arrived.size(), c.size);
            EXPECT_TRUE(arrived == readFile(file));
            ftp.close();
            EXPECT_EQ(server.events(), std::vector<std::string>{"STOR held.bin"});
            server.clearEvents();
            std::filesystem::remove(root.path() / "held.bin");
        }
    }
}

TEST(FtpClient, theWaitForTheConfirmationAllowsForEveryByteTheServerAcknowledged)
{
    // The whole file goes at once into a buffer the server set after accepting the connection,
    // whose window stays at about 128 KiB and shows nothing of its reading. The server reads it
    // somewhat faster than the least rate assumed of a server that showed none, yet needs more
    // than the time-out plus what one window or half the file take at that rate: an allowance
    // for less than every byte it acknowledged cuts the file.
    const int rate = 40 * 1000;
    const std::size_t size = 300 * 1000;
    FtpServerOptions options;
    options.readRate = rate;
    options.receiveBuffer = 200 * 1000;
    options.receiveBufferAfterAccept = true;
    options.windowClamp = 64 * 1024;
    TempDir root("root");
    FtpServer server(root.path(), options);
    Site site;
    std::string file = site.local("held.bin", size);

    FtpClient ftp;
    login(ftp, server, "secret", kTimeout);
    std::optional<std::chrono::steady_clock::time_point> handedOver;
    std::vector<platform::ftp::ConfirmationWait> watched;
    ftp.setConfirmationWatch([&](const platform::ftp::ConfirmationWait& wait) { watched.push_back(wait); });
    ftp.storeFile("held.bin", file, [&](std::int64_t sent) {
        if (sent == static_cast<std::int64_t>(size))
            handedOver = std::chrono::steady_clock::now();
        return true;
    });
    ASSERT_TRUE(handedOver);
    EXPECT_GT(std::chrono::steady_clock::now() - *handedOver, std::chrono::seconds(7));
    std::string arrived = readFile(root.path() / "held.bin");
    EXPECT_EQ(arrived.size(), size);
    EXPECT_TRUE(arrived == readFile(file));
    ftp.close();
    EXPECT_EQ(server.events(), std::vector<std::string>{"STOR held.bin"});

    // The watch heard when the wait began, then once a second after the time-out how much
    // longer it may last, never more than its whole bound (the time-out and every byte at the
    // least rate).
    ASSERT_GE(watched.size(), 3u);
    EXPECT_FALSE(watched.front().overdue);
    auto bound = kTimeout + std::chrono::milliseconds(static_cast<std::int64_t>(size * 1000 / Intake::kLeastRate));
    for (std::size_t i = 1; i < watched.size(); ++i) {
        EXPECT_TRUE(watched[i].overdue);
        EXPECT_LT(watched[i].atMost, bound);
    }
}

TEST(FtpClient, cancelWhileTheLineStillCarriesTheFileEndsAtOnceAndTheServerHasNoFile)
{
    tarnwick::test::ensureCoreApp();
    SlowServer slow;
    FtpClient ftp;
    const std::chrono::seconds timeout(10);
    login(ftp, slow.server, "secret", timeout);
    // Cancel once every byte is handed over, while the line still carries many of them: the
    // wait for the server's confirmation ends at once, not when the line is through.
    std::optional<std::chrono::steady_clock::time_point> pressed;
    ftp.setInterrupt([&] { return pressed.has_value(); });
    EXPECT_THROW(ftp.storeFile("slow.bin", slow.file,
                               [&](std::int64_t sent) {
                                   if (sent == static_cast<std::int64_t>(kSlowFileSize))
                                       pressed = std::chrono::steady_clock::now();
                                   return true;
                               }),
                 FtpCancelled);
    ASSERT_TRUE(pressed);
    EXPECT_LT(std::chrono::steady_clock::now() - *pressed, timeout / 2);
    EXPECT_FALSE(ftp.isConnected());
    // The transfer was aborted: the server keeps the part it had and never takes it for the
    // whole file.
    EXPECT_LT(settledSize(slow.root.path() / "slow.bin"), kSlowFileSize);
    EXPECT_EQ(slow.server.events(), std::vector<std::string>{});
}

TEST(FtpClient, argumentsCannotSmuggleACommand)
{
    TempDir root("root");
    FtpServer server(root.path());
    FtpClient ftp;
    login(ftp, server);
    EXPECT_THROW(ftp.makeDirectory("a\r\nDELE x"), FtpException);
    EXPECT_THROW(ftp.changeDirectory(std::string("a\0b", 3)), FtpException);
}

TEST(FtpClient, waitsKeepEventsFlowingAndEndAtTheInterrupt)
{
    tarnwick::test::ensureCoreApp();
    StallingServer stalling;
    FtpServer& server = stalling.server;
    const std::string& big = stalling.big;

    struct Case {
        const char* wait;
        std::function<void(FtpClient&)> run;
        bool staysConnected;
    };
    const Case cases[] = {
        {"the extra read after the login", [](FtpClient& ftp) { EXPECT_EQ(ftp.readReply().code, "500"); }, true},
        {"a reply that never comes",
         [](FtpClient& ftp) { EXPECT_THROW(ftp.changeDirectory("x"), FtpCancelled); }, false},
        {"a transfer the server stops reading",
         [&](FtpClient& ftp) { EXPECT_THROW(ftp.storeFile("stalled.bin", big, {}), FtpCancelled); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        FtpClient ftp;
        const std::chrono::seconds timeout(10);
        login(ftp, server, "secret", timeout);
        // The window's timer fires while the client waits, and presses Cancel; the wait ends
        // well before its time-out (half of it: room for a slow machine).
        auto start = std::chrono::steady_clock::now();
        std::optional<std::chrono::steady_clock::time_point> pressed;
        QTimer::singleShot(200, [&] { pressed = std::chrono::steady_clock::now(); });
        ftp.setInterrupt([&] { return pressed.has_value(); });
        c.run(ftp);
        auto end = std::chrono::steady_clock::now();
        ASSERT_TRUE(pressed);
        EXPECT_LT(*pressed - start, timeout / 2);
        EXPECT_LT(end - *pressed, timeout / 2);
        EXPECT_EQ(ftp.isConnected(), c.staysConnected);
    }
}

namespace {

// A server on 127.0.0.1 that plays a fixed script to one client: each step sends its text,
// then waits for one command line when `await` is set. After the script it keeps the
// connection open and silent until it is destroyed.
class ScriptedServer {
public:
    struct Step {
        std::string send;
        bool await = false;
    };

    explicit ScriptedServer(std::vector<Step> script) : script_(std::move(script))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("scripted server: no socket");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { play(); });
    }
    ~ScriptedServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return port_; }

private:
    // Waits for the socket to become readable, giving up when the server is stopped.
    bool readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0)
                return true;
        return false;
    }

    void play()
    {
        if (!readable(listener_))
            return;
        int client = ::accept(listener_, nullptr, nullptr);
        for (const Step& step : script_) {
            ::send(client, step.send.data(), step.send.size(), MSG_NOSIGNAL);
            for (char c = 0; step.await && c != '\n' && readable(client);)
                if (::recv(client, &c, 1, 0) <= 0)
                    break;
        }
        while (readable(client)) {
            char buffer[256];
            if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                break;
        }
        ::close(client);
    }

    std::vector<Step> script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

TEST(FtpClient, aReplyLineLongerThanTheLimitEndsTheLoginAtOnce)
{
    // 100 KiB without a line end: longer than any reply line the client accepts.
    ScriptedServer server({{"220" + std::string(100 * 1024, 'x')}});
    FtpClient ftp;
    ftp.setTimeout(std::chrono::seconds(10));
    std::string error;
    double s = secondsOf([&] {
        try {
            ftp.connectAndLogin("127.0.0.1", "tw", "secret", server.port());
        } catch (const FtpException& e) {
            error = e.what();
        }
    });
    EXPECT_NE(error.find("reply line too long"), std::string::npos) << error;
    EXPECT_LT(s, 5.0);  // not the time-out: the line is refused as it grows
    EXPECT_FALSE(ftp.isConnected());
}

TEST(FtpClient, aMultiLineReplyCutOffHalfWayEndsTheConnection)
{
    // After the login, a reply's first line arrives and its rest never does.
    ScriptedServer server({{"220 ready\r\n", true}, {"230 in\r\n"}, {"211-first of several lines\r\n"}});
    FtpClient ftp;
    ftp.setTimeout(kTimeout);
    ftp.connectAndLogin("127.0.0.1", "tw", "secret", server.port());
    ASSERT_TRUE(ftp.isConnected());
    EXPECT_EQ(ftp.readReply().code, "500");
    // Its rest arriving later must never be taken for the answer to another command.
    EXPECT_FALSE(ftp.isConnected());
}

TEST(FtpClient, aWindowHeldMidFileDoesNotStretchTheWaitForTheConfirmation)
{
    // A server reading 50 kB a second through a small buffer, so that the rest of the file waits
    // at the client. After the first block the window is held for nine seconds (a dialog, a long
    // handler): meanwhile the server takes all the client's kernel still held for it, and then
    // nothing, which says nothing of how fast it reads.
    FtpServerOptions options;
    options.readRate = 50 * 1000;
    TempDir root("root");
    FtpServer server(root.path(), options);
    Site site;
    const std::size_t size = FtpClient::kBlockSize + 40 * 1000;
    std::string file = site.local("held.bin", size);

    FtpClient ftp;
    login(ftp, server, "secret", kTimeout);
    std::optional<platform::ftp::ConfirmationWait> first;
    ftp.setConfirmationWatch([&](const platform::ftp::ConfirmationWait& wait) {
        if (!first)
            first = wait;
    });
    ftp.storeFile("held.bin", file, [&](std::int64_t sent) {
        if (sent == static_cast<std::int64_t>(FtpClient::kBlockSize))
            std::this_thread::sleep_for(std::chrono::seconds(9));
        return true;
    });
    // The wait allowed for the server's confirmation is at most its bound for a server that
    // showed no rate: the time-out and every byte at the least rate (a second of room).
    ASSERT_TRUE(first);
    auto bound = kTimeout + std::chrono::milliseconds(static_cast<std::int64_t>(size * 1000 / Intake::kLeastRate));
    EXPECT_LE(first->atMost, bound + std::chrono::seconds(1));
    EXPECT_TRUE(readFile(root.path() / "held.bin") == readFile(file));
}

TEST(FtpClient, aReplyThatAnswersNoCommandAskedDropsTheConnection)
{
    struct Case {
        const char* when;
        std::vector<ScriptedServer::Step> script;  // after the greeting and the login
        std::string error;
    };
    const Case cases[] = {
        // One line too many after an answer: it waits before the next command.
        {"before the next command", {{"257 \"/a\" created\r\n226 Stray.\r\n", true}},
         "the server said \"226 Stray.\" unasked before MKD: out of step, the connection was dropped"},
        // It arrives late, in place of the next answer: a reply only a transfer gets.
        {"as the next command's answer", {{"257 \"/a\" created\r\n", true}, {"226 Stray.\r\n", true}},
         "out of step: the server answered MKD with \"226 Stray.\", a reply to another command; the connection was "
         "dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        std::vector<ScriptedServer::Step> script{{"220 ready\r\n", true}, {"230 in\r\n", true}};
        script.insert(script.end(), c.script.begin(), c.script.end());
        ScriptedServer server(script);
        FtpClient ftp;
        ftp.setTimeout(kAnsweringTimeout);
        ftp.connectAndLogin("127.0.0.1", "tw", "secret", server.port());
        EXPECT_EQ(ftp.makeDirectory("a"), "/a");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::string error;
        try {
            ftp.makeDirectory("b");
        } catch (const FtpException& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(ftp.isConnected());
    }
}
