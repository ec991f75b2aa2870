// Hostile-input cases: a reader fed a file that claims more than it holds must end with its fatal
// message before it allocates or loops over the claim. EXPECT_BOUNDED_FATAL runs the statement in a
// child process (a death test) whose address space is capped `extraBytes` above what it maps, so
// an allocation sized by the claim fails there instead of succeeding slowly; the child passes only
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

#define EXPECT_BOUNDED_FATAL(statement, expected, extraBytes)                                                \
    EXPECT_EXIT(                                                                                             \
        {                                                                                                    \
            LimitAddressSpace(extraBytes);                                                                   \
            std::_Exit(BoundedFatalStatus([&] { statement; }, expected));                                    \
        },                                                                                                   \
        ::testing::ExitedWithCode(0), "")

// The memory bound the hostile-file cases give a reader beyond what the test process maps.
constexpr size_t HOSTILE_FILE_MEMORY = size_t(300) << 20;
