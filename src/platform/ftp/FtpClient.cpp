#include "platform/ftp/FtpClient.h"

#include <Poco/Exception.h>
#include <Poco/Net/DialogSocket.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include "platform/forms/Wait.h"

#include <fmt/format.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Poco's own login, upload and command helpers are not used: its login accepts any 2xx reply
// and sends TYPE behind the caller's back (which would eat the extra reply the uploader looks
// for), its data connections try EPSV, connect without a time-out and follow the address of
// the PASV reply, and its sends raise SIGPIPE on Linux. Its blocking reads and sends would also
// hold the window's events for a whole time-out. The session still owns the control socket
// slot; the dialog itself is spoken here, and every read, send and connect waits through
// waitFor.

namespace platform::ftp {

namespace {

using Poco::Net::DialogSocket;
using Poco::Net::SocketAddress;
using Poco::Net::StreamSocket;

constexpr std::chrono::milliseconds kDefaultTimeout{10000};
// A reply longer than this many lines is not an FTP server talking.
constexpr int kMaxReplyLines = 1000;
constexpr std::size_t kMaxLineLength = 64 * 1024;
// How long one slice of a wait may keep the events waiting (milliseconds).
constexpr int kSliceMs = 10;

std::string replyLine(const Reply& reply)
{
    return reply.text.empty() ? reply.code : reply.code + " " + reply.text;
}

[[noreturn]] void throwReply(const Reply& reply)
{
    throw FtpException(replyLine(reply));
}

// The port of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" reply.
Poco::UInt16 passivePort(const Reply& reply)
{
    const std::string& t = reply.text;
    auto open = t.find('(');
    std::size_t pos = open == std::string::npos ? t.find_first_of("0123456789") : open + 1;
    std::vector<unsigned> numbers;
    while (pos < t.size() && numbers.size() < 6) {
        if (t[pos] < '0' || t[pos] > '9')
            break;
        unsigned n = 0;
        int digits = 0;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9' && digits < 4) {
            n = n * 10 + static_cast<unsigned>(t[pos] - '0');
            ++pos;
            ++digits;
        }
        if (n > 255)
            break;
        numbers.push_back(n);
        if (pos < t.size() && t[pos] == ',')
            ++pos;
        else
            break;
    }
    if (numbers.size() != 6)
        throw FtpException("unreadable passive-mode reply: " + replyLine(reply));
    unsigned port = numbers[4] * 256 + numbers[5];
    if (port == 0)
        throw FtpException("unreadable passive-mode reply: " + replyLine(reply));
    return static_cast<Poco::UInt16>(port);
}

// The folder of a "257 "<path>" created" reply; doubled quotes stand for one. Without quotes
// the reply's text.
std::string quotedPath(const Reply& reply)
{
    const std::string& t = reply.text;
    auto start = t.find('"');
    if (start == std::string::npos)
        return t;
    std::string path;
    for (std::size_t i = start + 1; i < t.size(); ++i) {
        if (t[i] == '"') {
            if (i + 1 < t.size() && t[i + 1] == '"') {
                path += '"';
                ++i;
                continue;
            }
            return path;
        }
        path += t[i];
    }
    return t;
}

std::string describe(const Poco::Exception& e)
{
    return e.displayText();
}

// A wait that ran out: the other side showed no sign of life for the whole time it was given.
class Silence : public FtpException {
public:
    explicit Silence(const std::string& what = "Timeout") : FtpException(what) {}
};

double secondsOf(std::chrono::milliseconds ms)
{
    return std::chrono::duration<double>(ms).count();
}

// Replies that answer only certain commands. Met after another command, such a reply belongs
// to an earlier one (a server that said one line too many): every later reply would be taken
// for the answer to the command before it. Error replies may answer anything.
bool answersAnotherCommand(const std::string& verb, const std::string& code)
{
    struct Owner {
        const char* code;
        std::vector<const char*> verbs;
    };
    static const Owner owners[] = {
        {"1", {"STOR"}},          {"220", {}},     {"221", {"QUIT"}}, {"226", {}},
        {"227", {"PASV"}},        {"230", {"USER", "PASS"}},          {"250", {"CWD", "MKD"}},
        {"257", {"MKD"}},         {"331", {"USER"}},                  {"332", {"USER", "PASS"}},
    };
    for (const Owner& owner : owners) {
        if (code.rfind(owner.code, 0) != 0)
            continue;
        return std::none_of(owner.verbs.begin(), owner.verbs.end(), [&](const char* v) { return verb == v; });
    }
    return false;
}

// The data connection of one store. While it is open the client's waits watch it (see
// waitUntil). Once bytes of the file went out it is reset, never closed cleanly, unless the
// server confirmed the whole file, so that a server never takes the part it got for the whole.
class DataConnection {
public:
    DataConnection(StreamSocket socket, std::optional<Intake>& intake, std::chrono::milliseconds span)
        : socket_(std::move(socket)), intake_(intake)
    {
        intake_.emplace(socket_.impl()->sockfd(), span);
    }
    ~DataConnection() { reset(); }
    DataConnection(const DataConnection&) = delete;
    DataConnection& operator=(const DataConnection&) = delete;

    int fd() const { return socket_.impl()->sockfd(); }

    // The end of the file: the server sees it once it has every byte the kernel still holds.
    void shutdownSend()
    {
        try {
            socket_.shutdownSend();
        } catch (const Poco::Exception&) {
        }
    }
    // Nothing of the file was sent, or the server confirmed all of it.
    void close() noexcept { end(false); }
    void reset() noexcept { end(true); }

private:
    void end(bool reset) noexcept
    {
        if (ended_)
            return;
        ended_ = true;
        // No wait may look at the descriptor once it is closed (its number is reused).
        intake_.reset();
        try {
            if (reset)
                socket_.setLinger(true, 0);
        } catch (const Poco::Exception&) {
        }
        try {
            socket_.close();
        } catch (const Poco::Exception&) {
        }
    }

    StreamSocket socket_;
    std::optional<Intake>& intake_;
    bool ended_ = false;
};

}  // namespace

FtpClient::FtpClient()
{
    setTimeout(kDefaultTimeout);
    setPassive();
}

FtpClient::~FtpClient()
{
    close();
}

void FtpClient::setTimeout(std::chrono::milliseconds timeout)
{
    if (timeout.count() <= 0)
        timeout = kDefaultTimeout;
    // The session's own setter refuses to run before a connection exists; the waits below
    // read the time-out from here.
    timeout_ = timeout;
}

std::chrono::milliseconds FtpClient::timeout() const
{
    return timeout_;
}

int FtpClient::controlFd() const
{
    return _pControlSocket->impl()->sockfd();
}

bool FtpClient::waitFor(int fd, short events)
{
    return waitUntil([fd, events](int ms) {
        pollfd p{fd, events, 0};
        int ready = ::poll(&p, 1, ms);
        if (ready < 0 && errno != EINTR)
            throw FtpException(std::string("poll: ") + std::strerror(errno));
        return ready > 0;
    });
}

bool FtpClient::waitUntil(const std::function<bool(int ms)>& ready)
{
    using Clock = std::chrono::steady_clock;
    if (intake_)
        intake_->progressed();
    Clock::time_point deadline = Clock::now() + waitLimit();
    noteDataClosed(deadline);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (ready(static_cast<int>(std::clamp<long long>(left, 0, kSliceMs))))
            return true;
        // The window's events run here: a click, a repaint, the Cancel button.
        platform::forms::wait(0);
        // A server taking bytes is not silent, however long the line needs for the rest (the
        // kernel's send buffer may hold megabytes, many time-outs' worth on a slow uplink), nor
        // is one that reads what its kernel holds.
        if (intake_ && intake_->progressed() && !dataClosedAt_)
            deadline = Clock::now() + waitLimit();
        noteDataClosed(deadline);
        watchConfirmation(deadline);
        if (interrupt_ && interrupt_())
            throw FtpCancelled("cancelled");
        // The events may have taken longer than the time left; what arrived meanwhile counts.
        if (Clock::now() >= deadline)
            return ready(0);
    }
}

std::chrono::milliseconds FtpClient::waitLimit() const
{
    if (intake_ && intake_->finished() && !dataClosedAt_)
        return timeout_ + intake_->allowance();
    return timeout_;
}

void FtpClient::noteDataClosed(std::chrono::steady_clock::time_point& deadline)
{
    // A server that ended the data connection has read all it will: its reply comes at once
    // or not at all, whatever it may have held before.
    if (!intake_ || !intake_->finished() || dataClosedAt_ || !intake_->peerClosed())
        return;
    dataClosedAt_ = std::chrono::steady_clock::now();
    deadline = *dataClosedAt_ + timeout_;
}

void FtpClient::watchConfirmation(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    if (!confirmationWatch_ || !intake_ || !handedOverAt_)
        return;
    Clock::time_point now = Clock::now();
    if (lastWatched_ && now - *lastWatched_ < std::chrono::seconds(1))
        return;
    lastWatched_ = now;
    auto atMost = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    confirmationWatch_(
        ConfirmationWait{now - *handedOverAt_ > timeout_, std::max(atMost, std::chrono::milliseconds(0))});
}

SocketAddress FtpClient::resolve(const std::string& host, Poco::UInt16 port)
{
    Poco::Net::IPAddress numeric;
    if (Poco::Net::IPAddress::tryParse(host, numeric))
        return SocketAddress(numeric, port);
    // The name is looked up on a thread of its own so that the events keep flowing; when the
    // wait ends first, the thread finishes alone and its result is dropped.
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<SocketAddress> address;
        std::string error;
    };
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, port] {
        std::optional<SocketAddress> address;
        std::string error;
        try {
            address.emplace(host, port);
        } catch (const Poco::Exception& e) {
            error = e.displayText();
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->address = std::move(address);
        lookup->error = std::move(error);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    bool finished = waitUntil([&lookup](int ms) {
        std::unique_lock<std::mutex> lock(lookup->mutex);
        return lookup->done.wait_for(lock, std::chrono::milliseconds(ms), [&] { return lookup->finished; });
    });
    if (!finished)
        throw FtpException(fmt::format("Timeout: the host name {} was not looked up within {:.1f} s", host,
                                       secondsOf(timeout_)));
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (!lookup->address)
        throw FtpException(lookup->error);
    return *lookup->address;
}

void FtpClient::sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        if (!waitFor(fd, POLLOUT))
            throw Silence();
        ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            if (errno == EPIPE || errno == ECONNRESET)
                throw FtpException(std::string("closed by the server (") + std::strerror(errno) + ")");
            throw FtpException(std::strerror(errno));
        }
        if (sent == 0)
            throw FtpException("connection closed while sending");
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
}

bool FtpClient::receiveLine(std::string& line)
{
    for (;;) {
        auto end = inbox_.find('\n');
        if (end != std::string::npos) {
            line.assign(inbox_, 0, end);
            inbox_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        if (inbox_.size() > kMaxLineLength)
            throw FtpException("reply line too long");
        int fd = controlFd();
        if (!waitFor(fd, POLLIN))
            throw Silence();
        char buffer[4096];
        ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0)
            return false;
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            throw FtpException(std::strerror(errno));
        }
        inbox_.append(buffer, static_cast<std::size_t>(got));
    }
}

StreamSocket FtpClient::openSocket(const SocketAddress& address)
{
    StreamSocket socket(address.family());
    socket.connectNB(address);
    if (!waitFor(socket.impl()->sockfd(), POLLOUT)) {
        socket.close();
        throw FtpException(
            fmt::format("Timeout: no connection to {} within {:.1f} s", address.toString(), secondsOf(timeout_)));
    }
    int error = socket.impl()->socketError();
    if (error != 0) {
        socket.close();
        throw FtpException(std::strerror(error));
    }
    // Reads and sends use MSG_DONTWAIT after waitFor; the socket itself may block again.
    socket.setBlocking(true);
    return socket;
}

void FtpClient::setPassive()
{
    // Plain PASV, never EPSV: the data connections below are passive whatever this says.
    FTPClientSession::setPassive(true, false);
}

bool FtpClient::isConnected() const
{
    return _pControlSocket != nullptr;
}

void FtpClient::requireConnected() const
{
    if (!_pControlSocket)
        throw FtpException("not connected");
}

void FtpClient::connectAndLogin(const std::string& host, const std::string& user,
                                const std::string& password, int port)
{
    close();
    if (port <= 0 || port > 65535)
        throw FtpException("invalid port " + std::to_string(port));
    try {
        StreamSocket socket = openSocket(resolve(host, static_cast<Poco::UInt16>(port)));
        _pControlSocket = new DialogSocket(socket);
    } catch (const Poco::Exception& e) {
        throw FtpException(describe(e));
    }
    inbox_.clear();

    Reply greeting;
    try {
        greeting = awaitReply();
    } catch (const Silence&) {
        throw Silence(fmt::format("Timeout: no greeting within {:.1f} s", secondsOf(timeout_)));
    }
    if (greeting.code != "220") {
        dropConnection();
        throwReply(greeting);
    }
    Reply reply = command("USER", user);
    if (reply.code == "331")
        reply = command("PASS", password);
    if (reply.code != "230" && reply.code != "202")
        throwReply(reply);
}

Reply FtpClient::readReply()
{
    requireConnected();
    try {
        return receiveReply();
    } catch (const Poco::Exception&) {
        // Nothing within the time-out (or a broken line) reads as an empty line.
        return Reply{"500", std::string()};
    } catch (const FtpException&) {
        // So does a wait the interrupt check ended. A reply cut off after its first line has
        // dropped the connection (see receiveReply), so nothing late is taken for an answer.
        return Reply{"500", std::string()};
    }
}

Reply FtpClient::receiveReply()
{
    std::string line;
    if (!receiveLine(line))
        throw FtpException("connection closed by the server");
    if (line.size() <= 4)
        return Reply{"500", std::string()};
    Reply reply{line.substr(0, 3), line.substr(4)};
    if (line[3] != '-')
        return reply;
    // Multi-line reply: continues until a line that starts with the same code and a blank. Its
    // rest arriving later would be taken for the next answer, so a reply that stops half-way
    // (a time-out, an interrupted wait) ends the connection.
    dropOnFailure([&] {
        for (int n = 0; n < kMaxReplyLines; ++n) {
            if (!receiveLine(line))
                throw FtpException("connection closed in the middle of a reply");
            if (line.size() >= 4 && line.compare(0, 3, reply.code) == 0 && line[3] == ' ') {
                reply.text += "\n" + line.substr(4);
                return;
            }
            reply.text += "\n" + line;
        }
        throw FtpException("reply too long");
    });
    return reply;
}

void FtpClient::sendLine(const std::string& line)
{
    std::string data = line + "\r\n";
    sendAll(controlFd(), data.data(), data.size());
}

Reply FtpClient::command(const std::string& verb, const std::string& arg)
{
    requireConnected();
    // A line break in an argument would smuggle in a second command.
    if (arg.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw FtpException(verb + ": argument holds a line break or NUL");
    // The password never goes into a message.
    std::string step = arg.empty() || verb == "PASS" ? verb : verb + " " + arg;
    refuseUnasked(verb);
    Reply reply;
    try {
        dropOnFailure([&] { sendLine(arg.empty() ? verb : verb + " " + arg); });
        reply = awaitReply();
    } catch (const Silence&) {
        throw Silence(fmt::format("Timeout: no reply to {} within {:.1f} s", step, secondsOf(timeout_)));
    }
    if (answersAnotherCommand(verb, reply.code)) {
        dropConnection();
        throw FtpException(fmt::format("out of step: the server answered {} with \"{}\", a reply to another "
                                       "command; the connection was dropped",
                                       verb, replyLine(reply)));
    }
    return reply;
}

void FtpClient::refuseUnasked(const std::string& verb)
{
    // Whatever the server said since its last answer answers nothing asked: the dialog is out
    // of step (or the server is closing), and every later reply would land on the wrong command.
    int fd = controlFd();
    pollfd p{fd, POLLIN, 0};
    if (inbox_.empty() && ::poll(&p, 1, 0) <= 0)
        return;
    char buffer[512];
    ssize_t got = inbox_.empty() ? ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) : 0;
    if (got > 0)
        inbox_.append(buffer, static_cast<std::size_t>(got));
    if (inbox_.empty() && got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    std::string said = inbox_.substr(0, inbox_.find_first_of("\r\n"));
    if (said.size() > 200)
        said = said.substr(0, 200) + "...";
    dropConnection();
    if (said.empty())
        throw FtpException("the server closed the connection before " + verb);
    throw FtpException(
        fmt::format("the server said \"{}\" unasked before {}: out of step, the connection was dropped", said, verb));
}

Reply FtpClient::awaitReply()
{
    requireConnected();
    Reply reply;
    dropOnFailure([&] { reply = receiveReply(); });
    return reply;
}

void FtpClient::dropOnFailure(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Poco::Exception& e) {
        dropConnection();
        throw FtpException(describe(e));
    } catch (const FtpException&) {
        // A time-out, a broken line or an interrupted wait: a late reply could be taken for
        // the answer to the next command.
        dropConnection();
        throw;
    }
}

void FtpClient::changeDirectory(const std::string& path)
{
    Reply reply = command("CWD", path);
    if (reply.code != "250")
        throwReply(reply);
}

std::string FtpClient::makeDirectory(const std::string& path)
{
    Reply reply = command("MKD", path);
    if (reply.code != "257")
        throwReply(reply);
    return quotedPath(reply);
}

void FtpClient::storeFile(const std::string& remoteName, const std::string& localPath, const Progress& progress)
{
    std::ifstream in(localPath, std::ios::binary);
    if (!in)
        throw FtpException("cannot open " + localPath);

    Reply reply = command("TYPE", "I");
    if (reply.code != "200")
        throwReply(reply);
    reply = command("PASV");
    if (reply.code != "227")
        throwReply(reply);
    Poco::UInt16 port = passivePort(reply);

    StreamSocket socket;
    try {
        socket = openSocket(SocketAddress(_pControlSocket->peerAddress().host(), port));
    } catch (const Poco::Exception& e) {
        throw FtpException("data connection: " + describe(e));
    } catch (const FtpCancelled&) {
        dropConnection();
        throw;
    } catch (const FtpException& e) {
        throw FtpException(std::string("data connection: ") + e.what());
    }
    DataConnection data(std::move(socket), intake_, timeout_);

    reply = command("STOR", remoteName);
    if (reply.code != "150" && reply.code != "125") {
        // Nothing of the file went out; a reset of the unused connection could make a server
        // answer for a transfer that never began.
        data.close();
        throwReply(reply);
    }

    handedOverAt_.reset();
    lastWatched_.reset();
    dataClosedAt_.reset();
    std::unique_ptr<char[]> block(new char[kBlockSize]);
    std::int64_t sent = 0;
    std::string failure;
    bool cancelled = false;
    bool silent = false;
    try {
        while (in) {
            in.read(block.get(), static_cast<std::streamsize>(kBlockSize));
            std::streamsize got = in.gcount();
            if (got <= 0)
                break;
            sendAll(data.fd(), block.get(), static_cast<std::size_t>(got));
            sent += got;
            if (progress && !progress(sent)) {
                cancelled = true;
                break;
            }
        }
        if (!cancelled && in.bad())
            failure = "cannot read " + localPath;
    } catch (const Poco::Exception& e) {
        failure = "data connection: " + describe(e);
    } catch (const FtpCancelled&) {
        cancelled = true;
    } catch (const Silence&) {
        silent = true;
        failure =
            fmt::format("data connection: Timeout: the server took no bytes within {:.1f} s", secondsOf(timeout_));
    } catch (const FtpException& e) {
        failure = std::string("data connection: ") + e.what();
    }

    if (cancelled || !failure.empty()) {
        data.reset();
        // A server that took nothing for a whole time-out would answer late if at all: waiting
        // for its reply would cost a second time-out, and the connection is out of step anyway.
        if (silent)
            dropConnection();
        else
            drainAfterTransfer();
        if (cancelled)
            throw FtpCancelled("transfer cancelled");
        throw FtpException(failure);
    }

    // The kernel may still hold megabytes of the file for a slow line: the reply is awaited
    // with the connection open, so that the server taking those bytes keeps the wait alive.
    // A wait that fails leaves the connection to be reset on the way out.
    data.shutdownSend();
    intake_->finish(static_cast<std::uint64_t>(sent));
    handedOverAt_ = std::chrono::steady_clock::now();
    intake_->progressed();
    try {
        reply = awaitReply();
    } catch (const Silence&) {
        // awaitReply has dropped the connection.
        if (dataClosedAt_)
            throw FtpException(fmt::format("the server closed the data connection without confirming the file: no "
                                           "reply within {:.1f} s of its closing",
                                           secondsOf(timeout_)));
        std::chrono::milliseconds allowance = intake_->allowance();
        throw FtpUnconfirmed(fmt::format("Timeout: no reply within {:.1f} s of the server's last progress "
                                         "(the time-out {:.1f} s + {:.1f} s for {})",
                                         secondsOf(timeout_ + allowance), secondsOf(timeout_),
                                         secondsOf(allowance), intake_->allowanceBasis()),
                             intake_->allAcknowledged());
    }
    if (reply.code != "226" && reply.code != "250")
        throwReply(reply);
    data.close();
}

void FtpClient::drainAfterTransfer() noexcept
{
    if (!_pControlSocket)
        return;
    try {
        receiveReply();
    } catch (...) {
        dropConnection();
    }
}

void FtpClient::dropConnection() noexcept
{
    if (!_pControlSocket)
        return;
    try {
        _pControlSocket->close();
    } catch (...) {
    }
    delete _pControlSocket;
    _pControlSocket = nullptr;
    inbox_.clear();
}

void FtpClient::close() noexcept
{
    if (!_pControlSocket)
        return;
    try {
        sendLine("QUIT");
        receiveReply();  // 221 expected; whatever comes is of no further use
    } catch (...) {
    }
    try {
        _pControlSocket->shutdown();
    } catch (...) {
    }
    dropConnection();
}

}  // namespace platform::ftp
