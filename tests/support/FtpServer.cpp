/*
 * Runs a Python FTP server script as a child process serving a root folder, and stops it when the
 * object goes. The constructor turns the options into command-line flags and spawns the
 * interpreter, with its stdout on a pipe and its stderr in a log inside a fresh temporary folder.
 * It then waits up to 15 seconds for a first line "PORT n" to learn the port. The server records
 * events in a file in the same folder, which events() reads line by line and clearEvents()
 * empties. pause() and resume() stop and continue the process by signal, and the destructor ends
 * it and removes the folder unless TARNWICK_KEEP_TMP is set.
 */
#include "FtpServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace tarnwick::test {

namespace fs = std::filesystem;

namespace {

// Debian's interpreter, which has pyftpdlib; another python3 may come first on PATH.
constexpr const char* kPython = "/usr/bin/python3";

fs::path defaultScript()
{
#ifdef TARNWICK_FIXTURES_DIR
    return fs::path(TARNWICK_FIXTURES_DIR) / "ftp" / "server.py";
#else
    // Without the build's fixtures folder, the script is found two levels above this source file,
    // under fixtures/ftp.
    return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "ftp" / "server.py";
#endif
}

fs::path makeStateFolder()
{
    std::string tmpl = (fs::temp_directory_path() / "tarnwick-ftpd-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the buffer then names the created folder.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed for " + tmpl);
    return tmpl;
}

bool reap(pid_t pid, std::chrono::milliseconds within)
{
    auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means the child was already reaped, which also counts as gone; otherwise the
        // check repeats every 10 ms until the deadline.
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // A paused server takes the signal once it runs again.
    ::kill(pid, SIGCONT);
    // SIGTERM gets three seconds; after that SIGKILL and up to five seconds more.
    if (reap(pid, std::chrono::seconds(3)))
        return;
    ::kill(pid, SIGKILL);
    reap(pid, std::chrono::seconds(5));
}

}  // namespace

FtpServer::FtpServer(fs::path root, FtpServerOptions options) : root_(std::move(root)), options_(std::move(options))
{
    fs::create_directories(root_);
    fs::path state = makeStateFolder();
    eventsFile_ = state / "events";
    logFile_ = state / "server.log";
    // The events file is created empty so events() can read it before the server writes anything.
    std::ofstream(eventsFile_).close();

    fs::path script = options_.script.empty() ? defaultScript() : options_.script;
    std::vector<std::string> args = {kPython,
                                     script.string(),
                                     "--root",
                                     root_.string(),
                                     "--events",
                                     eventsFile_.string(),
                                     "--user",
                                     options_.user,
                                     "--password",
                                     options_.password};
    // Each value gets its own flag, so two entries in one list pass that flag twice.
    auto add = [&args](const char* flag, const std::vector<std::string>& values) {
        for (const auto& v : values) {
            args.push_back(flag);
            args.push_back(v);
        }
    };
    add("--refuse-stor", options_.refuseStor);
    add("--drop-data", options_.dropData);
    add("--stall-data", options_.stallData);
    add("--silent-on", options_.silentOn);
    add("--mute-after-data", options_.muteAfterData);
    add("--stray-after-stor", options_.strayAfterStor);
    // The receive-buffer and window flags are passed only when a read rate is set.
    if (options_.readRate > 0) {
        add("--rate", {std::to_string(options_.readRate)});
        add("--rcvbuf", {std::to_string(options_.receiveBuffer)});
        if (options_.receiveBufferAfterAccept)
            args.push_back("--rcvbuf-after-accept");
        if (options_.windowClamp > 0)
            add("--window-clamp", {std::to_string(options_.windowClamp)});
    }
    if (options_.extraAfterLogin)
        args.push_back("--extra-after-login");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive the spawn.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; only the copy made onto its stdout survives
    // there.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int rc = ::posix_spawn(&pid_, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        pid_ = -1;
        throw std::system_error(rc, std::generic_category(), "cannot start the FTP server");
    }

    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Reading stops at a full first line, at the deadline or at end of file; a poll that times out
    // after 100 ms just retries.
    while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    // Only output starting with "PORT " is parsed; a number atoi cannot read gives 0, which the
    // next check treats as a failed start.
    if (out.rfind("PORT ", 0) == 0)
        port_ = std::atoi(out.c_str() + 5);
    // On a failed start the child is stopped and the log's text goes into the exception.
    if (port_ <= 0) {
        stop(pid_);
        pid_ = -1;
        std::ifstream log(logFile_);
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        throw std::runtime_error("the FTP server did not start: " + text);
    }
}

FtpServer::~FtpServer()
{
    stop(pid_);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!std::getenv("TARNWICK_KEEP_TMP"))
        fs::remove_all(eventsFile_.parent_path(), ec);
}

std::vector<std::string> FtpServer::events() const
{
    std::vector<std::string> lines;
    std::ifstream in(eventsFile_);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void FtpServer::clearEvents()
{
    std::ofstream(eventsFile_, std::ios::trunc).close();
}

void FtpServer::pause()
{
    // SIGSTOP cannot be caught, so the server stops answering at once while its connections stay
    // open.
    if (pid_ > 0)
        ::kill(pid_, SIGSTOP);
}

void FtpServer::resume()
{
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}

}  // namespace tarnwick::test
