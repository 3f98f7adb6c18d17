// Uploads a generated output folder (one page per entry below the root, 1,000 files by
// default) to a local FTP server with the program's own waits, and reports the time spent
// beyond those waits and the memory taken as the files go out.
//
//   bench_upload [files]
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
    void setMessage(const std::string&) override {}
    // The uploader shows its warnings and failures with an image.
    void setMessage(const std::string&, const std::string& text) override
    {
        ++warnings;
        lastWarning = text;
    }
    tarnwick::engine::ProgressMonitor& progressMonitor() override { return *this; }
    void beginTask(const std::string&, int) override {}
    void setTaskName(const std::string&) override {}
    void subTask(const std::string&) override {}
    void worked(int) override {}
    void done() override {}
    bool isCanceled() const override { return false; }
    void setCanceled(bool) override {}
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

}  // namespace

int main(int argc, char** argv)
{
    int files = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (files < 1)
        files = 1000;

    std::string work = tempFolder("work");
    ::setenv("XDG_DATA_HOME", (work + "/xdg").c_str(), 1);
    int qargc = 1;
    char name[] = "bench_upload";
    char* qargv[] = {name, nullptr};
    QCoreApplication app(qargc, qargv);
    tarnwick::config::initialize();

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
    auto store = tarnwick::config::siteStore();
    store->setValue("ftpHost", "127.0.0.1");
    store->setValue("ftpPort", std::to_string(server.port()));
    store->setValue("ftpUsername", "tw");
    store->setValue("ftpPassword", "secret");
    store->setValue("ftpTimeout", "1");
    store->setValue("remotePath", "/");
    store->setValue("outputDirectory", output);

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
