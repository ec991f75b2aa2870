#include "shared/whole_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace
{
// A transfer that answers each call with the next step: a count of bytes (at most those asked),
// 0 for the end, or -1 with an errno.
struct Script
{
    struct Step
    {
        ssize_t result;
        int error;
    };
    std::vector<Step> steps;
    size_t calls = 0;
    std::string moved;

    ssize_t operator()(int, const char* p, size_t size)
    {
        if (calls >= steps.size())
            ADD_FAILURE() << "called after the script ended";
        const Step step = calls < steps.size() ? steps[calls] : Step{-1, EIO};
        ++calls;
        if (step.result < 0)
        {
            errno = step.error;
            return -1;
        }
        const size_t n = std::min(size, size_t(step.result));
        moved.append(p, n);
        return ssize_t(n);
    }
};

TEST(WholeIo, ShortAndInterruptedTransfersGoOnUntilTheEnd)
{
    const std::string data = "0123456789";
    const struct
    {
        const char* what;
        std::vector<Script::Step> steps;
        bool whole;
        size_t moved;
    } cases[] = {
        {"all at once", {{10, 0}}, true, 10},
        {"in short pieces", {{1, 0}, {2, 0}, {7, 0}}, true, 10},
        {"interrupted, then the rest", {{-1, EINTR}, {4, 0}, {-1, EINTR}, {6, 0}}, true, 10},
        {"the end before the last byte", {{9, 0}, {0, 0}}, false, 9},
        {"an error", {{3, 0}, {-1, EIO}}, false, 3},
        {"an error that is not an interruption", {{-1, EAGAIN}}, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Script script;
        script.steps = c.steps;
        EXPECT_EQ(c.whole, TransferWhole(std::ref(script), 0, data.data(), data.size()));
        EXPECT_EQ(data.substr(0, c.moved), script.moved);
        EXPECT_EQ(c.steps.size(), script.calls); // no call after the end or a failure
    }
    Script none;
    EXPECT_TRUE(TransferWhole(std::ref(none), 0, data.data(), 0));
    EXPECT_EQ(0u, none.calls);
}

// A packet socket hands one packet to each read: the reader gets short reads, then the end.
TEST(WholeIo, ReadWholeJoinsShortReadsAndFailsAtAnEarlyEnd)
{
    int fds[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds));
    for (const char* packet : {"ab", "cde", "f"})
        ASSERT_TRUE(WriteWhole(fds[1], packet, std::char_traits<char>::length(packet)));
    close(fds[1]);
    char whole[5] = {};
    EXPECT_TRUE(ReadWhole(fds[0], whole, sizeof whole));
    EXPECT_EQ("abcde", std::string(whole, sizeof whole));
    char rest[2] = {};
    EXPECT_FALSE(ReadWhole(fds[0], rest, sizeof rest)); // one byte left, then the end
    EXPECT_EQ('f', rest[0]);
    close(fds[0]);
}
} // namespace
