// Compiles a generated site and reports pages per second and peak memory.
//
//   bench_compile [categories] [entries per category]
//
// Without arguments it runs 100 x 100 and then 200 x 100 entries, each in a child process
// with its own temporary data folder, and prints the ratio of the two compile times (linear
// growth means about 2; processor time, so that a busy machine blurs it less). Each entry
// has a Markdown body of about 2 KB. The database and the tree are built first (not timed);
// the timed part is what the Compile command does for the whole site: the home page, then
// every page below the root, written to the output folder (best of three).
#include "corvel/database/sqlite/Cursor.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/authors/AuthorsTable.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/db/tree/TreeInsert.h"
#include "tarnwick/utils/Fields.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace tarnwick;
using db::tree::NodePtr;

namespace {

// About 2 KB of Markdown with headings, emphasis, links, a list and code, varied by n.
std::string markdownBody(int n)
{
    static const char* words[] = {"river", "lantern", "copper", "harbour", "meadow", "signal", "orchard", "quarry",
                                  "timber", "compass", "ledger", "furnace", "granite", "saddle", "willow", "beacon"};
    std::string body;
    auto sentence = [&](int seed, int length) {
        std::string s;
        for (int i = 0; i < length; ++i) {
            const char* w = words[(seed * 7 + i * 3) % 16];
            if (i == 0) {
                s += static_cast<char>(w[0] - 'a' + 'A');
                s += (w + 1);
            } else {
                s += ' ';
                s += (i % 9 == 4) ? std::string("*") + w + "*" : std::string(w);
            }
        }
        return s + ". ";
    };
    body += "The " + std::string(words[n % 16]) + " notes, part " + std::to_string(n) + ".\n\n";
    for (int p = 0; p < 3; ++p) {
        for (int s = 0; s < 4; ++s)
            body += sentence(n + p * 5 + s, 9 + (s + n) % 5);
        body += "See [the " + std::string(words[(n + p) % 16]) + " page](http://example.test/ref/" +
                std::to_string(n % 50) + "/).\n\n";
    }
    body += "## Details\n\n";
    for (int i = 0; i < 5; ++i)
        body += "- " + sentence(n + i, 6) + "\n";
    body += "\n    make " + std::string(words[n % 16]) + " --fast\n\n";
    while (body.size() < 2000)
        body += sentence(n + static_cast<int>(body.size()), 10);
    return body + "\n";
}

// Processor time of this process (user and system): unlike the wall clock, it does not count
// the time other programs of a busy machine take.
double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One whole run in this process; prints one line; returns the compile time in seconds.
double run(int categories, int entries)
{
    char home[] = "/tmp/tarnwick-bench-XXXXXX";
    if (!::mkdtemp(home)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    ::setenv("XDG_DATA_HOME", home, 1);
    config::initialize();
    auto store = config::siteStore();
    store->setValue("outputDirectory", std::string(home) + "/out/");
    store->setValue("siteName", "Bench Site");
    store->setValue("siteUrl", "http://example.test/");
    store->setValue("siteLinks", "Example=http://example.org/\nDocs=http://docs.example.org/");
    store->setValue("siteNav", "Start=http://example.test/");
    compileHtml::installCssDeployment();
    auto database = std::make_unique<db::DB>();
    {
        corvel::database::sqlite::Cursor cursor(db::connection());
        cursor.execute("PRAGMA synchronous=OFF");
        cursor.execute("DELETE FROM " + db::quoteName(db::entryTable()));
        cursor.close();
    }
    auto authors = std::make_unique<db::authors::AuthorsGuiNode>(db::authors::getAuthors());
    auto templates = std::make_unique<db::templates::TemplatesGuiNode>(db::templates::getTemplates());

    NodePtr root = db::tree::makeRootNode();
    int n = 0;
    for (int c = 0; c < categories; ++c) {
        NodePtr category = root->createDefaultCategory();
        setRowTitle(category->record, "Category " + std::to_string(c));
        setRowBasename(category->record, "category " + std::to_string(c));
        db::tree::treeInsert(*category);
        for (int e = 0; e < entries; ++e, ++n) {
            NodePtr entry = category->createDefaultEntry();
            setRowTitle(entry->record, "Entry " + std::to_string(n));
            setRowBasename(entry->record, "entry " + std::to_string(n));
            setRowBody(entry->record, markdownBody(n));
            if (n % 10 == 0)
                setRowDescription(entry->record, "A short description of entry " + std::to_string(n) + ".");
            db::tree::treeInsert(*entry);
        }
    }

    // Timed: the compile of the whole site, as after a start (a fresh root whose children
    // load on demand). The best of three runs is reported, since other programs on the
    // machine only ever add time.
    double seconds = 0, cpu = 0;
    compileHtml::CompileCount count;
    for (int attempt = 0; attempt < 3; ++attempt) {
        root = db::tree::makeRootNode();
        auto start = std::chrono::steady_clock::now();
        double cpuStart = cpuSeconds();
        compileHtml::CompileCount made;
        made.add(compileHtml::compilePage(*root, true));
        made += compileHtml::compileChildren(*root, true, true);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double used = cpuSeconds() - cpuStart;
        if (attempt == 0 || used < cpu) {
            seconds = wall;
            cpu = used;
            count = made;
        }
    }

    std::printf("%d x %d entries: %d pages (%d failed) in %.3f s (%.3f s CPU) = %.0f pages/s (%.0f per CPU "
                "second), peak memory %.1f MiB\n",
                categories, entries, count.built, count.failed, seconds, cpu, count.built / seconds,
                count.built / cpu, peakKilobytes() / 1024.0);
    std::fflush(stdout);

    db::tree::setRootNode(nullptr);
    root.reset();
    templates.reset();
    authors.reset();
    database.reset();
    config::shutdown();
    fs::remove_all(home);
    return count.failed == 0 ? cpu : -1;
}

// run() in a child process, so that each size has its own peak memory; the processor time
// comes back through a pipe.
double runIsolated(int categories, int entries)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        double seconds = run(categories, entries);
        if (::write(fds[1], &seconds, sizeof seconds) != sizeof seconds)
            std::_Exit(1);
        std::_Exit(0);
    }
    ::close(fds[1]);
    double seconds = -1;
    if (::read(fds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3)
        return run(std::atoi(argv[1]), std::atoi(argv[2])) < 0 ? 1 : 0;
    double small = runIsolated(100, 100);
    double large = runIsolated(200, 100);
    if (small <= 0 || large <= 0) {
        std::printf("a run failed\n");
        return 1;
    }
    std::printf("growth: 200 x 100 took %.2f times the processor time of 100 x 100\n", large / small);
    return 0;
}
