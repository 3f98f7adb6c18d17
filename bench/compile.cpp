// Compiles generated sites and reports pages per second, processor time and memory.
//
//   bench_compile [categories entries-per-category] ...
//
// Each size given (by default 100 x 100, 200 x 100, and the same 5,000 entries in two shapes,
// 50 x 100 and 1 x 5,000) is generated in a child process with its own temporary data
// folder: categories with entries whose Markdown bodies are about 2 KB each, stored through
// the real database (not timed). The timed part is what the Compile command does for the
// whole site: the home page, then every page below the root, written into the empty output
// folder, then once more over the pages it wrote, as a second Compile does. The children
// compile in turn, five rounds, and each size reports its best round of each kind (other
// programs on a shared machine only ever add time), in wall-clock and processor time, and
// the peak memory (resident set) of its fresh compiles. Last come the comparisons: the
// processor time of each size against the first (linear growth: twice the entries, about
// twice the time; more than 1.2 times the ratio of the pages is reported as NOT LINEAR), and
// of two shapes of the same number of entries against each other
// (memory and time alike).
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

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A line "name:   123 kB" of /proc/self/status, in kilobytes; 0 when absent.
long statusKilobytes(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::atol(line.c_str() + name.size() + 1);
    return 0;
}

// Starts a new peak of the resident set, from what is resident now (memory freed before is
// given back first, so that the site's generation does not count).
void resetPeakMemory()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    int built = 0;
    int failed = 0;
    // Resident set before the compile and its peak during it.
    long startKilobytes = 0;
    long peakKilobytes = 0;
};

// A generated site in this process's own data folder, compiled on demand.
class BenchSite {
public:
    BenchSite(int categories, int entries) : categories_(categories), entries_(entries)
    {
        if (!::mkdtemp(home_)) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        ::setenv("XDG_DATA_HOME", home_, 1);
        config::initialize();
        auto store = config::siteStore();
        store->setValue("outputDirectory", output().string() + "/");
        store->setValue("siteName", "Bench Site");
        store->setValue("siteUrl", "http://example.test/");
        store->setValue("siteLinks", "Example=http://example.org/\nDocs=http://docs.example.org/");
        store->setValue("siteNav", "Start=http://example.test/");
        compileHtml::installCssDeployment();
        database_ = std::make_unique<db::DB>();
        {
            // Generation only: each insert is a transaction, and durability is not measured.
            corvel::database::sqlite::Cursor cursor(db::connection());
            cursor.execute("PRAGMA synchronous=OFF");
            cursor.execute("DELETE FROM " + db::quoteName(db::entryTable()));
            cursor.close();
        }
        authors_ = std::make_unique<db::authors::AuthorsGuiNode>(db::authors::getAuthors());
        templates_ = std::make_unique<db::templates::TemplatesGuiNode>(db::templates::getTemplates());
        generate();
    }

    ~BenchSite()
    {
        db::tree::setRootNode(nullptr);
        templates_.reset();
        authors_.reset();
        database_.reset();
        config::shutdown();
        fs::remove_all(home_);
    }

    // The whole site, as after a start: a fresh root whose children load on demand. With
    // fresh, into an output folder emptied first (its style sheets stay).
    Timing compile(bool fresh)
    {
        if (fresh)
            for (const auto& entry : fs::directory_iterator(output()))
                if (entry.path().filename() != "css")
                    fs::remove_all(entry.path());
        NodePtr root = db::tree::makeRootNode();
        resetPeakMemory();
        long startKilobytes = statusKilobytes("VmRSS");
        auto start = std::chrono::steady_clock::now();
        double cpuStart = cpuSeconds();
        compileHtml::CompileCount count;
        count.add(compileHtml::compilePage(*root, true));
        count += compileHtml::compileChildren(*root, true, true);
        Timing t;
        t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        t.cpu = cpuSeconds() - cpuStart;
        t.built = count.built;
        t.failed = count.failed;
        t.startKilobytes = startKilobytes;
        t.peakKilobytes = statusKilobytes("VmHWM");
        return t;
    }

private:
    fs::path output() const { return fs::path(home_) / "out"; }

    void generate()
    {
        NodePtr root = db::tree::makeRootNode();
        int n = 0;
        for (int c = 0; c < categories_; ++c) {
            NodePtr category = root->createDefaultCategory();
            setRowTitle(category->record, "Category " + std::to_string(c));
            setRowBasename(category->record, "category " + std::to_string(c));
            db::tree::treeInsert(*category);
            for (int e = 0; e < entries_; ++e, ++n) {
                NodePtr entry = category->createDefaultEntry();
                setRowTitle(entry->record, "Entry " + std::to_string(n));
                setRowBasename(entry->record, "entry " + std::to_string(n));
                setRowBody(entry->record, markdownBody(n));
                if (n % 10 == 0)
                    setRowDescription(entry->record, "A short description of entry " + std::to_string(n) + ".");
                db::tree::treeInsert(*entry);
            }
        }
    }

    int categories_;
    int entries_;
    char home_[32] = "/tmp/tarnwick-bench-XXXXXX";
    std::unique_ptr<db::DB> database_;
    std::unique_ptr<db::authors::AuthorsGuiNode> authors_;
    std::unique_ptr<db::templates::TemplatesGuiNode> templates_;
};

// A child process holding one generated site; it compiles when told to and answers with
// the timing. Commands: 'f' fresh compile, 'a' compile again over the pages, 'q' quit.
class SiteProcess {
public:
    SiteProcess(int categories, int entries) : categories(categories), entries(entries)
    {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            serve(toChild[0], toParent[1]);
            std::_Exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        commands_ = toChild[1];
        answers_ = toParent[0];
        Timing ready;
        read(ready);  // generation done
    }

    ~SiteProcess()
    {
        char quit = 'q';
        if (::write(commands_, &quit, 1) == 1) {
            Timing last;
            read(last);
        }
        ::close(commands_);
        ::close(answers_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    Timing compile(bool fresh)
    {
        char command = fresh ? 'f' : 'a';
        Timing t;
        t.failed = -1;
        if (::write(commands_, &command, 1) != 1 || !read(t))
            t.failed = -1;
        return t;
    }

    // Peak memory of the child, as it answered last.
    double peakMiB = 0;
    const int categories;
    const int entries;

private:
    struct Answer {
        Timing timing;
        long peak;
    };

    void serve(int commands, int answers) const
    {
        BenchSite site(categories, entries);
        answer(answers, Timing{});
        char command = 0;
        while (::read(commands, &command, 1) == 1 && command != 'q')
            answer(answers, site.compile(command == 'f'));
        answer(answers, Timing{});
    }

    static void answer(int fd, const Timing& timing)
    {
        Answer a{timing, peakKilobytes()};
        if (::write(fd, &a, sizeof a) != static_cast<ssize_t>(sizeof a))
            std::_Exit(1);
    }

    bool read(Timing& t)
    {
        Answer answer{};
        if (::read(answers_, &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer))
            return false;
        t = answer.timing;
        peakMiB = static_cast<double>(answer.peak) / 1024.0;
        return true;
    }

    pid_t pid_ = -1;
    int commands_ = -1;
    int answers_ = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i + 1 < argc; i += 2)
        sizes.emplace_back(std::atoi(argv[i]), std::atoi(argv[i + 1]));
    if (sizes.empty())
        sizes = {{100, 100}, {200, 100}, {50, 100}, {1, 5000}};

    std::vector<std::unique_ptr<SiteProcess>> sites;
    for (auto [categories, entries] : sizes)
        sites.push_back(std::make_unique<SiteProcess>(categories, entries));

    constexpr int rounds = 5;
    std::vector<Timing> best(sites.size()), again(sites.size());
    std::vector<double> peakMiB(sites.size(), 0.0);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < sites.size(); ++i) {
            // A fresh compile, then one over the pages it wrote, as a second Compile does.
            Timing t = sites[i]->compile(true);
            Timing a = sites[i]->compile(false);
            if (t.failed != 0 || a.failed != 0) {
                std::printf("%d x %d: %d pages failed\n", sites[i]->categories, sites[i]->entries,
                            t.failed != 0 ? t.failed : a.failed);
                return 1;
            }
            if (round == 0 || t.cpu < best[i].cpu)
                best[i] = t;
            if (round == 0 || a.cpu < again[i].cpu)
                again[i] = a;
            peakMiB[i] = std::max(peakMiB[i], static_cast<double>(t.peakKilobytes) / 1024.0);
        }
    }
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const Timing& t = best[i];
        const Timing& a = again[i];
        std::printf("%d x %d entries: %d pages in %.3f s (%.3f s CPU) = %.0f pages/s (%.0f per CPU second), "
                    "compile peak memory %.1f MiB (%.1f MiB before it; process peak %.1f MiB); "
                    "compiled again over its pages: %.3f s (%.3f s CPU, %.2f times the first)\n",
                    sites[i]->categories, sites[i]->entries, t.built, t.wall, t.cpu, t.built / t.wall,
                    t.built / t.cpu, peakMiB[i], static_cast<double>(t.startKilobytes) / 1024.0, sites[i]->peakMiB,
                    a.wall, a.cpu, a.cpu / t.cpu);
    }
    // Linear: the processor time grows as the pages do, give or take a fifth (twice the pages,
    // at most 2.4 times the time). Anything more is a cost per page that grows with the site.
    constexpr double linearSlack = 1.2;
    bool linear = true;
    for (std::size_t i = 1; i < sites.size(); ++i) {
        double pages = static_cast<double>(best[i].built) / best[0].built;
        double time = best[i].cpu / best[0].cpu;
        bool ok = time <= pages * linearSlack;
        linear = linear && ok;
        std::printf("growth: %d pages took %.2f times the processor time of %d pages (%.2f times the pages): %s\n",
                    best[i].built, time, best[0].built, pages,
                    ok ? "linear" : "NOT LINEAR, the time grows faster than the pages");
    }
    if (!linear)
        std::printf("NOT LINEAR: some cost per page grows with the size of the site\n");
    // Two shapes of the same entries: memory above what was resident before the compile.
    for (std::size_t i = 0; i < sites.size(); ++i)
        for (std::size_t j = i + 1; j < sites.size(); ++j) {
            if (sites[i]->categories * sites[i]->entries != sites[j]->categories * sites[j]->entries)
                continue;
            auto grown = [&](std::size_t k) {
                return std::max(1.0, peakMiB[k] - static_cast<double>(best[k].startKilobytes) / 1024.0);
            };
            std::printf("shape: %d x %d against %d x %d: %.2f times the processor time, %.2f times the peak memory "
                        "(%.2f times the memory the compile added)\n",
                        sites[j]->categories, sites[j]->entries, sites[i]->categories, sites[i]->entries,
                        best[j].cpu / best[i].cpu, peakMiB[j] / peakMiB[i], grown(j) / grown(i));
        }
    return 0;
}
