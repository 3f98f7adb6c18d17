// Times the line-start blank stripping (what the Strip Redundant Space command runs on a
// whole body while the window waits) over a small and a ten times larger body, and reports
// how the time grows.
//
//   bench_regex_walk [small-lines large-lines]
//
// The bodies (4,000 and 40,000 lines by default) are lines of about 21 bytes, most of them
// indented with spaces, tabs or ideographic spaces and some holding other multi-byte
// characters. Each size takes the best of several rounds (other programs on a shared
// machine only ever add time). A walk that validated the rest of the subject at every match
// grew with the square of the body; the large body may take at most 20 times the small one.
// The exit status is 1 when it takes longer, 2 when the result is wrong.
#include "corvel/text/pcre/Util.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double maxRatio = 20.0;

struct Body {
    std::string text;
    std::string stripped;  // what the stripping must give
};

Body body(int lines)
{
    static const char* indents[] = {"    ", "\t", "\xE3\x80\x80", "  \t ", "", "\t\t"};
    static const char* words[] = {"river notes", "caf\xC3\xA9 lantern", "copper \xE2\x82\xAC", "meadow line"};
    Body b;
    b.text.reserve(static_cast<std::size_t>(lines) * 22);
    for (int i = 0; i < lines; ++i) {
        std::string line = std::string(words[i % 4]) + ' ' + std::to_string(i % 1000) + '\n';
        b.text += indents[i % 6] + line;
        b.stripped += line;
    }
    return b;
}

// One size: its body and the best time of a stripping so far.
struct Run {
    int lines;
    Body body;
    double best = 1e30;
    bool ok = true;
};

// Processor time of this thread: a call long enough to be preempted on a busy machine is
// not charged for the time others ran.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Strips the body once, keeps the time when it is the best, and gives it.
double stripOnce(Run& run)
{
    double t0 = threadSeconds();
    std::string out = corvel::text::pcre::stripLeadingBlanks(run.body.text);
    double seconds = threadSeconds() - t0;
    run.best = std::min(run.best, seconds);
    run.ok = run.ok && out == run.body.stripped;
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    int small = 4000;
    int large = 40000;
    if (argc == 3) {
        small = std::atoi(argv[1]);
        large = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [small-lines large-lines]\n", argv[0]);
        return 64;
    }
    if (small <= 0 || large <= 0) {
        std::fprintf(stderr, "line counts must be positive\n");
        return 64;
    }
    Run runs[] = {{small, body(small)}, {large, body(large)}};
    // The sizes take turns, so a busy spell of the machine slows both alike; at least twenty
    // rounds and about two seconds in all.
    double spent = 0;
    for (int r = 0; r < 20 || spent < 2.0; ++r)
        for (Run& run : runs)
            spent += stripOnce(run);
    bool ok = true;
    for (const Run& run : runs) {
        std::printf("%7d lines (%8zu bytes): %9.3f ms\n", run.lines, run.body.text.size(), run.best * 1000.0);
        ok = ok && run.ok;
    }
    double ratio = runs[1].best / runs[0].best;
    std::printf("ratio %.1f for %.1f times the lines (at most %.0f allowed)\n", ratio,
                static_cast<double>(large) / small, maxRatio);
    if (!ok) {
        std::printf("WRONG RESULT\n");
        return 2;
    }
    return ratio <= maxRatio ? 0 : 1;
}
