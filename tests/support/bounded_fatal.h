// Hostile-input cases: a reader fed a file that claims more than it holds must end with its fatal
// message before it allocates or loops over the claim. EXPECT_BOUNDED_FATAL runs the statement in a
// child process (a death test forked from the test) whose address space is capped `extraBytes` above what it
// maps, so an allocation sized by the claim fails there instead of succeeding slowly; the child passes only
// when the statement ends in a fatal error with exactly the expected message. Under AddressSanitizer
// the cap is not set (see support/address_space_limit.h) and the message alone is checked.
#pragma once

#include "support/address_space_limit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>

// 0 when `run` ends in a fatal error with message `expected`; otherwise prints on stderr what
// happened instead (another message, no fatal, out of memory) and returns non-zero.
int BoundedFatalStatus(const std::function<void()>& run, const std::string& expected);

// Death tests of this style fork from the test as it stands: the child finds the files the test
// wrote and leaves nothing behind when it ends ("threadsafe" runs the test again in the child,
// whose folders _Exit would leave). For the lifetime of the object; the test must not run threads.
class ForkedDeathTests
{
  public:
    ForkedDeathTests() : style(GTEST_FLAG_GET(death_test_style)) { GTEST_FLAG_SET(death_test_style, "fast"); }
    ~ForkedDeathTests() { GTEST_FLAG_SET(death_test_style, style); }
    ForkedDeathTests(const ForkedDeathTests&) = delete;
    ForkedDeathTests& operator=(const ForkedDeathTests&) = delete;

  private:
    std::string style;
};

#define EXPECT_BOUNDED_FATAL(statement, expected, extraBytes)                                                \
    do                                                                                                       \
    {                                                                                                        \
        ForkedDeathTests zv_forked_;                                                                         \
        EXPECT_EXIT(                                                                                         \
            {                                                                                                \
                LimitAddressSpace(extraBytes);                                                               \
                std::_Exit(BoundedFatalStatus([&] { statement; }, expected));                                \
            },                                                                                               \
            ::testing::ExitedWithCode(0), "");                                                               \
    } while (0)

// The memory bound the hostile-file cases give a reader beyond what the test process maps.
constexpr size_t HOSTILE_FILE_MEMORY = size_t(300) << 20;
