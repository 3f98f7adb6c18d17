// Uploads a generated output folder (one page per entry below the root, 1,000 files by
// default) to a local FTP server with the program's own waits, and reports the time spent
// beyond those waits and the memory taken as the files go out.
//
//   bench_upload [files]
//   bench_upload slow <bytes> <rate> <buffer> <after|before> [stop] [clamp] [cancel]
//
// The second form sends one page of <bytes> to a server that reads <rate> bytes a second
// through a receive buffer of <buffer> bytes, set after it accepted the data connection or
// before (on the listening socket), with the default time-out (10 s), and reports how long the
// file took and whether it arrived whole; with "stop" the server is stopped for good (SIGSTOP)
// once half the file is handed over, and the time from the stop to the failure is reported;
// with "clamp" the server's window stays at about 128 KiB (as on a kernel that keeps the window
// the handshake agreed on); with "cancel" Cancel is pressed once the status line says the
// server is still taking the file, and the time from there to the end of the upload is
// reported (the file must still arrive whole).
//
// The uploader pauses 50 ms before and 500 ms after every file, 100 ms after every block and
// after every folder it makes, and 5 s while connecting; the two reads that look for a reply
// the server does not send cost one time-out each (1 s here). Those are the specified costs;
// everything else is ours and should stay under 5 % of them. The resident size is sampled
// every 100 files: it must not grow with the number of files beyond the sync records.
#include "support/FtpServer.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/engine/ProgressMonitor.h"
#include "tarnwick/upload/Upload.h"
#include "corvel/sys/win32/Process.h"

#include <QCoreApplication>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class QuietStatusLine : public tarnwick::engine::StatusLine, public tarnwick::engine::ProgressMonitor {
public:
    int warnings = 0;
    std::string lastWarning;
    std::function<void(const std::string&)> onMessage;
    void setMessage(const std::string& text) override
    {
        if (onMessage)
            onMessage(text);
    }
    // The uploader shows its warnings and failures with an image.
    void setMessage(const std::string&, const std::string& text) override
    {
        ++warnings;
        lastWarning = text;
        if (onMessage)
            onMessage(text);
    }
    tarnwick::engine::ProgressMonitor& progressMonitor() override { return *this; }
    void beginTask(const std::string&, int) override {}
    void setTaskName(const std::string&) override {}
    void subTask(const std::string&) override {}
    void worked(int) override {}
    void done() override {}
    bool isCanceled() const override { return canceled; }
    void setCanceled(bool value) override { canceled = value; }
    bool canceled = false;
};

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

std::string tempFolder(const char* tag)
{
    std::string tmpl = (fs::temp_directory_path() / (std::string("tarnwick-bench-") + tag + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

// The data folder inside `work`, the application object and the configuration.
std::unique_ptr<QCoreApplication> start(const std::string& work)
{
    ::setenv("XDG_DATA_HOME", (work + "/xdg").c_str(), 1);
    static int qargc = 1;
    static char name[] = "bench_upload";
    static char* qargv[] = {name, nullptr};
    auto app = std::make_unique<QCoreApplication>(qargc, qargv);
    tarnwick::config::initialize();
    return app;
}

// The site's FTP settings for the local server, with the time-out in seconds.
void pointAt(const tarnwick::test::FtpServer& server, const std::string& output, const char* timeout)
{
    auto store = tarnwick::config::siteStore();
    store->setValue("ftpHost", "127.0.0.1");
    store->setValue("ftpPort", std::to_string(server.port()));
    store->setValue("ftpUsername", "tw");
    store->setValue("ftpPassword", "secret");
    store->setValue("ftpTimeout", timeout);
    store->setValue("remotePath", "/");
    store->setValue("outputDirectory", output);
}

double since(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// One page of `bytes` to a slow server (see the first lines).
int slowServer(int argc, char** argv)
{
    if (argc < 6) {
        fmt::print("usage: bench_upload slow <bytes> <rate> <buffer> <after|before> [stop] [clamp] [cancel]\n");
        return 1;
    }
    std::size_t bytes = static_cast<std::size_t>(std::atoll(argv[2]));
    tarnwick::test::FtpServerOptions options;
    options.readRate = std::atoi(argv[3]);
    options.receiveBuffer = std::atoi(argv[4]);
    options.receiveBufferAfterAccept = std::string(argv[5]) == "after";
    bool stop = false;
    bool cancel = false;
    for (int i = 6; i < argc; ++i) {
        stop = stop || std::string(argv[i]) == "stop";
        cancel = cancel || std::string(argv[i]) == "cancel";
        if (std::string(argv[i]) == "clamp")
            options.windowClamp = 64 * 1024;
    }

    std::string work = tempFolder("slow");
    auto app = start(work);
    std::string output = work + "/html/";
    fs::create_directories(output);
    std::string page;
    page.reserve(bytes);
    for (std::size_t i = 0; page.size() < bytes; ++i)
        page += fmt::format("{:08x}", i);
    page.resize(bytes);
    std::ofstream(output + "index.html", std::ios::binary) << page;
    auto root = tarnwick::db::tree::makeRootNode();

    tarnwick::test::FtpServer server(work + "/server", options);
    pointAt(server, output, "10");

    QuietStatusLine status;
    std::optional<Clock::time_point> started, handedOver, stoppedAt, ended, cancelledAt, over;
    std::string stillTaking;
    std::string progress = fmt::format("    {}/{}", bytes, bytes);
    std::string half = fmt::format("    {}/", bytes / 2);
    status.onMessage = [&](const std::string& text) {
        Clock::time_point now = Clock::now();
        if (text == "uploading index.html")
            started = now;
        if (!handedOver && text.size() > progress.size() &&
            text.compare(text.size() - progress.size(), progress.size(), progress) == 0)
            handedOver = now;
        if (stop && !stoppedAt && text.rfind("uploading ", 0) == 0 && text.find("    ") != std::string::npos) {
            std::size_t sent = static_cast<std::size_t>(std::atoll(text.c_str() + text.rfind("    ") + 4));
            if (sent >= bytes / 2) {
                server.pause();
                stoppedAt = now;
            }
        }
        if (text.find("the server is still taking the file") != std::string::npos && stillTaking.empty()) {
            stillTaking = text;
            if (cancel) {
                status.canceled = true;
                cancelledAt = now;
            }
        }
        if (text.rfind("uploaded: index.html", 0) == 0 || text.rfind("uploading index.html catch ", 0) == 0)
            ended = now;
    };
    int sent = 0;
    {
        tarnwick::upload::Upload upload(root, status, corvel::sys::win32::waitPumping);
        if (!upload.connect()) {
            fmt::print("connect failed: {}\n", status.lastWarning);
            return 1;
        }
        upload.upload(false);
        over = Clock::now();
        upload.finish();
        sent = upload.sentCount();
    }
    server.resume();
    fmt::print("{} bytes at {} bytes/s, receive buffer {} set {} the connection was accepted{}{}\n", bytes,
               options.readRate, options.receiveBuffer, options.receiveBufferAfterAccept ? "after" : "before",
               options.windowClamp ? ", window clamped" : "", stop ? ", server stopped at half the file" : "");
    if (started && ended)
        fmt::print("the file took {:.1f} s ({:.1f} s after it was handed over whole)\n", since(*started, *ended),
                   handedOver ? since(*handedOver, *ended) : 0.0);
    if (!stillTaking.empty())
        fmt::print("first notice: {}\n", stillTaking);
    std::ifstream arrived(work + "/server/index.html", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(arrived)), std::istreambuf_iterator<char>());
    fmt::print("sent: {}; on the server: {} bytes, {}\n", sent, content.size(),
               content == page ? "whole" : "NOT the file");
    if (cancel && cancelledAt)
        fmt::print("from Cancel to the end of the upload: {:.1f} s\n", since(*cancelledAt, *over));
    if (stop && stoppedAt && ended)
        fmt::print("from the stop to the failure: {:.1f} s\nfailure: {}\n", since(*stoppedAt, *ended),
                   status.lastWarning);
    tarnwick::config::shutdown();
    std::error_code ec;
    fs::remove_all(work, ec);
    if (stop)
        return sent == 0 && stoppedAt && ended ? 0 : 2;
    return sent == 1 && content == page ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "slow")
        return slowServer(argc, argv);
    int files = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (files < 1)
        files = 1000;

    std::string work = tempFolder("work");
    auto app = start(work);

    // The output folder: the home page and one page per entry, about 6 KiB each.
    std::string output = work + "/html/";
    std::string page(6000, 'x');
    auto root = tarnwick::db::tree::makeRootNode();
    fs::create_directories(output);
    std::ofstream(output + "index.html") << page;
    for (int i = 1; i < files; ++i) {
        std::string basename = fmt::format("entry-{:04}", i);
        fs::create_directories(output + basename);
        std::ofstream(output + basename + "/index.html") << page;
        tarnwick::RowMap record{{"id", std::to_string(i)}, {"order_id", std::to_string(i)}, {"type", "1"},
                                {"child_type", "4"},       {"status", "0"},                 {"basename", basename}};
        root->children.push_back(tarnwick::db::tree::TreeGuiNode::create(record, root));
    }

    tarnwick::test::FtpServer server(work + "/server");
    pointAt(server, output, "1");

    QuietStatusLine status;
    std::int64_t waitedMs = 0;
    int waits = 0;
    std::vector<long> rss;
    int sentBefore = 0;
    tarnwick::upload::Upload* current = nullptr;
    auto wait = [&](int ms) {
        waitedMs += ms;
        ++waits;
        corvel::sys::win32::waitPumping(ms);
        if (current && current->sentCount() != sentBefore && current->sentCount() % 100 == 0) {
            sentBefore = current->sentCount();
            rss.push_back(residentKiB());
        }
    };

    auto start = Clock::now();
    double connectSeconds = 0;
    std::int64_t connectWaitMs = 0;
    int sent = 0;
    int failed = 0;
    {
        tarnwick::upload::Upload upload(root, status, wait);
        current = &upload;
        if (!upload.connect()) {
            fmt::print("connect failed: {}\n", status.lastWarning);
            return 1;
        }
        connectSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        connectWaitMs = waitedMs;
        upload.upload(true);
        upload.finish();
        sent = upload.sentCount();
        failed = upload.failedCount();
        current = nullptr;
    }
    double total = std::chrono::duration<double>(Clock::now() - start).count();

    const double timeoutReads = 2 * 1.0;
    double specified = static_cast<double>(waitedMs) / 1000.0 + timeoutReads;
    double beyond = total - specified;
    fmt::print("files sent: {} (failed {}, warnings {})\n", sent, failed, status.warnings);
    fmt::print("connect: {:.3f} s (waits {:.3f} s + two time-out reads {:.1f} s)\n", connectSeconds,
               static_cast<double>(connectWaitMs) / 1000.0, timeoutReads);
    fmt::print("total: {:.3f} s; specified waits {:.3f} s in {} waits + time-out reads {:.1f} s\n", total,
               static_cast<double>(waitedMs) / 1000.0, waits, timeoutReads);
    fmt::print("beyond the specified waits: {:.3f} s = {:.2f} % of them (limit 5 %)\n", beyond,
               100.0 * beyond / specified);
    if (!rss.empty()) {
        std::string samples;
        for (long r : rss)
            samples += fmt::format(" {}", r);
        fmt::print("resident KiB every 100 files:{}\n", samples);
        fmt::print("growth from the first to the last sample: {} KiB\n", rss.back() - rss.front());
    }
    tarnwick::config::shutdown();
    std::error_code ec;
    fs::remove_all(work, ec);
    return beyond <= 0.05 * specified && failed == 0 ? 0 : 2;
}
