// Turns Hubrik's fatal exit into a C++ exception for the lifetime of a FatalTrap, so a test can
// assert in-process on the message, file and line of a fatal error.
#pragma once

#include <stdexcept>
#include <string>

struct ZvFatal : std::runtime_error
{
    ZvFatal(const std::string& msg, const std::string& f, int l) : std::runtime_error(msg), file(f), line(l)
    {
    }
    std::string file;
    int line;
};

class FatalTrap
{
  public:
    FatalTrap();
    ~FatalTrap();
    FatalTrap(const FatalTrap&) = delete;
    FatalTrap& operator=(const FatalTrap&) = delete;
};

// EXPECT_FATAL(statement, "exact message"): the statement ends in a fatal error with that message.
#define EXPECT_FATAL(statement, expected)                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        FatalTrap zv_trap_;                                                                                  \
        try                                                                                                  \
        {                                                                                                    \
            statement;                                                                                       \
            ADD_FAILURE() << "no fatal error from: " #statement;                                             \
        }                                                                                                    \
        catch (const ZvFatal& e)                                                                             \
        {                                                                                                    \
            EXPECT_EQ(std::string(expected), e.what());                                                      \
        }                                                                                                    \
    } while (0)
