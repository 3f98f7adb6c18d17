// How the wait for a slow server's confirmation is bounded, from the kernel's readings of the
// data connection given look by look with their times: which rate the allowance takes, which
// stretches may measure it, and when the whole file counts as acknowledged.
#include "platform/ftp/Intake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using platform::ftp::Intake;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kSpan = 1s;
constexpr std::uint32_t kSegment = 1460;

// A connection as its looks see it: the bytes it acknowledged (the kernel's count, with one
// for the opening), what still waits at this side, the server's window.
struct Connection {
    Intake intake{kSpan};
    Intake::Clock::time_point now{};
    std::uint64_t acked = 1;
    int queued = 0;
    std::uint32_t window = 64 * 1024;

    void look()
    {
        Intake::Reading r;
        r.acked = acked;
        r.queued = queued;
        r.window = window;
        r.segment = kSegment;
        intake.progressed(r, now);
    }
    // The server reads `rate` bytes a second with its buffer full, for `seconds`, looked at
    // every 100 ms while this side keeps bytes waiting.
    void serverReads(double rate, double seconds)
    {
        window = 0;
        queued = 512 * 1024;
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
            now += 100ms;
            acked += static_cast<std::uint64_t>(rate / 10);
            look();
        }
    }
    double allowanceSeconds() const { return std::chrono::duration<double>(intake.allowance()).count(); }
};

}  // namespace

TEST(Intake, theAllowanceTakesTheSlowestRateTheServerShowedWhileLookedAt)
{
    struct Case {
        const char* server;
        std::vector<std::pair<double, double>> phases;  // (bytes a second, seconds) in turn
        // Looks stop for this long after the first phase, while the server goes on reading;
        // this side's waiting bytes run out within the first seconds of it.
        std::chrono::seconds held{0};
        double rate;  // the rate the allowance must take
    };
    const Case cases[] = {
        // Slower than the least rate assumed of a server that showed none: its own rate counts.
        {"a server reading 10 kB a second", {{10000, 4}}, 0s, 10000},
        // The slowest stretch, not the fastest, bounds what it may still need.
        {"a server reading 40 kB a second, then 10 kB", {{40000, 4}, {10000, 4}}, 0s, 10000},
        {"a server reading 10 kB a second, then 40 kB", {{10000, 4}, {40000, 4}}, 0s, 10000},
        // The window held for 20 s mid-file: the count moved only by what waited here, which says
        // nothing of how fast the server reads.
        {"a server reading 50 kB a second, the window held 20 s", {{50000, 3}, {50000, 3}}, 20s, 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        Connection k;
        k.look();  // the first burst into an empty buffer: no measure of the server
        k.acked += 200 * 1000;
        k.now += 100ms;
        k.look();
        for (std::size_t i = 0; i < c.phases.size(); ++i) {
            k.serverReads(c.phases[i].first, c.phases[i].second);
            if (i == 0 && c.held > 0s) {
                k.now += c.held;
                k.acked += 100 * 1000;  // what waited here, taken in the hold's first two seconds
                k.queued = 0;
                k.window = 64 * 1024;
                k.look();
            }
        }
        k.queued = 0;
        k.look();
        std::uint64_t total = k.acked - 1;
        k.intake.finish(total);
        double expected = static_cast<double>(total) / c.rate;
        EXPECT_NEAR(k.allowanceSeconds(), expected, expected * 0.05) << "rate " << total / k.allowanceSeconds();
        EXPECT_NE(k.intake.allowanceBasis().find("the slowest it read with its buffer full"), std::string::npos);
    }
}

TEST(Intake, aServerThatNeverShowedItsRateIsGivenTheLeastRateForEveryByteItAcknowledged)
{
    Connection k;
    k.look();
    k.acked += 300 * 1000;  // the whole file at once, into a buffer that never filled
    k.now += 5s;
    k.look();
    k.intake.finish(300 * 1000);
    EXPECT_NEAR(k.allowanceSeconds(), 300 * 1000 / Intake::kLeastRate, 0.01);
    EXPECT_NE(k.intake.allowanceBasis().find("the least rate assumed"), std::string::npos);
}

TEST(Intake, theWholeFileIsAcknowledgedOnlyWhenTheCountPassesTheOpeningByte)
{
    const std::uint64_t total = 100 * 1000;
    struct Case {
        std::uint64_t counted;  // the kernel's count, one of which is the connection's opening
        bool whole;
    };
    const Case cases[] = {{total - 1, false}, {total, false}, {total + 1, true}, {total + 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        Connection k;
        k.acked = c.counted;
        k.look();
        k.intake.finish(total);
        EXPECT_EQ(k.intake.allAcknowledged(), c.whole);
    }
}
