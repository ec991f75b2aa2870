// Link action strings to events and the event classes.
#include "magazine/input/action_parse.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One row of the table: the action string and the event number, integer and string expected from
// it. The float has no column because the loop expects 0 for it in the rows it compares.
struct ParseCase
{
    const char* action;
    int id;
    int integer;
    const char* string;
};

TEST(ParseAction, ActionStringsGiveTheirEvents)
{
    // A known prefix stands for a fixed event and the rest is taken whole, so the colon and the
    // blank in the EXE row survive. After "EVENT:" comes a number in C notation (0x1A is 26, 011
    // is 9), then an argument that may itself hold colons: "EVENT:9:a:b" gives "a:b". A plain
    // event drops its argument, and an unknown prefix gives event 0 without a fatal error.
    const ParseCase cases[] = {
        {"ART:next.art", 9, 0, "next.art"},
        {"EXE:http://example.org/a b", 23, 0, "http://example.org/a b"},
        {"MSX:data/sound/tune.xm", 17, 0, "data/sound/tune.xm"},
        {"PIX:big.png", 14, 0, "big.png"},
        {"ART:", 9, 0, ""}, // an empty rest leaves the string empty
        {"EVENT:1", 1, 0, ""},
        {"EVENT:1:ignored", 1, 0, ""},
        {"EVENT:11:2", 11, 2, ""},
        {"EVENT:30:0x3", 30, 3, ""},
        {"EVENT:9:next.art", 9, 0, "next.art"},
        {"EVENT:9:a:b", 9, 0, "a:b"},
        {"EVENT:011", 9, 0, ""}, // octal: a string event, so with its argument below
        {"EVENT:0x1A", 26, 0, ""},
        {"EVENT:0", 0, 0, ""},
        {"art:index.art", 0, 0, ""}, // prefixes keep their case
        {"FOO:bar", 0, 0, ""},
        {"", 0, 0, ""},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.action);
        // Event 9 needs an argument, so the bare string is fatal and this row's expected columns
        // are never compared; the second call adds an argument to show that 011 was read as 9.
        if (std::string(c.action) == "EVENT:011")
        {
            EXPECT_FATAL(
                ParseActionString(c.action),
                "Cannot scan event additional data from action string -- syntax error [EVENT:011] !");
            const c_ACTION a = ParseActionString("EVENT:011:x.art");
            EXPECT_EQ(9, a.ActionID);
            continue;
        }
        const c_ACTION a = ParseActionString(c.action);
        EXPECT_EQ(c.id, a.ActionID);
        EXPECT_EQ(c.integer, a.ActionDTAInt);
        EXPECT_EQ(0.0f, a.ActionDTAFloat);
        EXPECT_STREQ(c.string, a.ActionDTAString);
    }
    // A null action is accepted and gives event 0, like an unknown prefix.
    EXPECT_EQ(0, ParseActionString(nullptr).ActionID);
}

TEST(ParseAction, MalformedEventStringsAreFatal)
{
    // A bad number is reported with the whole action and the piece that was scanned, so
    // "EVENT:x:1" ends in [x]; a bad argument is reported with the action alone. A number too
    // large for an int must end as an unknown event and not wrap round to a valid one.
    const std::pair<const char*, const char*> cases[] = {
        {"EVENT:", "Cannot scan event number from action string -- syntax error [EVENT:][] !"},
        {"EVENT:x:1", "Cannot scan event number from action string -- syntax error [EVENT:x:1][x] !"},
        {"EVENT:9", "Cannot scan event additional data from action string -- syntax error [EVENT:9] !"},
        {"EVENT:9:", "Cannot scan event additional data from action string -- syntax error [EVENT:9:] !"},
        {"EVENT:11", "Cannot scan event additional data from action string -- syntax error [EVENT:11] !"},
        {"EVENT:30:z", "Cannot scan event additional data from action string -- syntax error [EVENT:30:z] !"},
        {"EVENT:2", "Illegal event !"},
        {"EVENT:99", "Illegal event !"},
        {"EVENT:31", "Unknown Event state !"},
        {"EVENT:-1", "Unknown Event state !"},
        {"EVENT:100", "Unknown Event state !"},
        {"EVENT:99999999999999999999", "Unknown Event state !"},
    };
    for (const auto& [action, message] : cases)
    {
        SCOPED_TRACE(action);
        EXPECT_FATAL(ParseActionString(action), message);
    }
}

TEST(ParseAction, EventClassesCoverEveryNumber)
{
    // These 24 numbers, the four string events, the two integer events and the illegal 2 make up 0
    // to 30 without a gap, so a new event number has to be added to one of the lists.
    const int plain[] = {0,  1,  3,  4,  5,  6,  7,  8,  10, 12, 13, 15,
                         16, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29};
    for (int e : plain)
        EXPECT_EQ(EVENT_PLAIN, EventClass(e)) << e;
    for (int e : {9, 14, 17, 23})
        EXPECT_EQ(EVENT_STRING, EventClass(e)) << e;
    for (int e : {11, 30})
        EXPECT_EQ(EVENT_INTEGER, EventClass(e)) << e;
    for (int e : {2, 99})
        EXPECT_EQ(EVENT_ILLEGAL, EventClass(e)) << e;
    // 98 and 100 show that 99 is a single illegal value and not the start of a range.
    for (int e : {-1, 31, 98, 100, 1 << 30})
        EXPECT_EQ(EVENT_UNKNOWN, EventClass(e)) << e;
}

TEST(ParseAction, LongArgumentsAreCutAt1023Characters)
{
    LogCapture log;
    // Both ways of giving a string argument have to apply the same limit.
    for (const std::string prefix : {"ART:", "EVENT:9:"})
    {
        const std::string action = prefix + std::string(3000, 'a');
        const c_ACTION a = ParseActionString(action.c_str());
        EXPECT_EQ(std::string(1023, 'a'), a.ActionDTAString) << prefix;
    }
    // An argument of exactly 1023 characters is kept whole and must not warn, which is why the
    // count below is 2 and not 3.
    const std::string exact = "ART:" + std::string(1023, 'b');
    EXPECT_EQ(std::string(1023, 'b'), ParseActionString(exact.c_str()).ActionDTAString);
    int warnings = 0;
    for (const std::string& line : log.Lines())
        warnings += line.find("WARNING::Action argument longer than 1023 characters") != std::string::npos;
    EXPECT_EQ(2, warnings);
}

} // namespace
