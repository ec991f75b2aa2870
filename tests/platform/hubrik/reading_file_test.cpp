// Reading-file scopes: a fatal error without a message of its own names the file a reader has open,
// on the terminal, in the log and to the handler; a fatal with a message keeps it.
#include "hubrik.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
// The message the handler receives for a NULL-format fatal raised now.
std::string NullFatalMessage()
{
    // The trap turns the fatal into an exception, so the message can be returned to the caller.
    FatalTrap trap;
    try
    {
        ZV_FATAL_NOMSG();
    }
    catch (const ZvFatal& e)
    {
        return e.what();
    }
    // Differs from the empty message, so a fatal that did not arrive cannot pass for one without a
    // file.
    return "no fatal";
}
} // namespace

TEST(ReadingFile, NullFatalNamesTheOpenFileOrSaysItIsMissing)
{
    TempDir dir;
    // The file is empty on purpose: whether it exists decides the wording, not what it holds.
    const std::string present = dir.Write("Keyboard.script", "");
    LogCapture log;
    {
        c_READING_FILE reading(present.c_str());
        EXPECT_EQ("While reading [" + present + "] !", NullFatalMessage());
    }
    EXPECT_EQ(1, log.CountContaining("While reading [" + present + "] !"));
    {
        // The resolver's rules decide what exists: letter case does not matter.
        const std::string otherCase = dir.File("KEYBOARD.SCRIPT");
        c_READING_FILE reading(otherCase.c_str());
        // The message repeats the name as the reader gave it, not the spelling on disk.
        EXPECT_EQ("While reading [" + otherCase + "] !", NullFatalMessage());
    }
    {
        const std::string missing = dir.File("EngineStuff/Vantel_Font.gif");
        c_READING_FILE reading(missing.c_str());
        EXPECT_EQ("Missing file [" + missing + "] !", NullFatalMessage());
    }
    EXPECT_EQ("", NullFatalMessage()) << "no scope is open any more";
}

TEST(ReadingFile, ScopesNestEndInAnyOrderAndKeepMessagesOfTheirOwn)
{
    const int outer = zvBeginReadingFile("no-such-folder/a.framer");
    // A null or empty name opens no scope and yields 0, so the innermost name stays that of the
    // last real one.
    EXPECT_EQ(0, zvBeginReadingFile(nullptr));
    EXPECT_EQ(0, zvBeginReadingFile(""));
    const int inner = zvBeginReadingFile("no-such-folder/a.mat");
    EXPECT_STREQ("no-such-folder/a.mat", zvReadingFile());
    EXPECT_EQ("Missing file [no-such-folder/a.mat] !", NullFatalMessage());
    {
        FatalTrap trap;
        EXPECT_FATAL(ZV_FATAL("Bad value [%i] !", 3), "Bad value [3] !");
    }
    // Scopes end by their number and not by their place, so closing the outer one leaves the inner
    // name current.
    zvEndReadingFile(outer); // a reader that closes before the one it opened
    EXPECT_STREQ("no-such-folder/a.mat", zvReadingFile());
    // 0 stands for no scope and may be ended like any other number, so a reader need not check
    // what it was given.
    zvEndReadingFile(0);
    zvEndReadingFile(inner);
    EXPECT_EQ(nullptr, zvReadingFile());

    const std::string longName(1500, 'n');
    c_READING_FILE cut(longName.c_str());
    // A name that is too long is cut to fit with its terminator, not refused.
    EXPECT_EQ(std::string(ZV_NAME_SIZE - 1, 'n'), zvReadingFile());
}

TEST(ReadingFile, AScopeBelongsToItsThread)
{
    c_READING_FILE reading("data/Orvel/panels.script");
    // Replaced by the thread's result, so the empty string expected below proves that the thread
    // ran. The join comes before the read, which makes sharing this local by reference sound.
    std::string other = "not run";
    std::thread([&] { other = NullFatalMessage(); }).join();
    EXPECT_EQ("", other);
    EXPECT_STREQ("data/Orvel/panels.script", zvReadingFile());
}

TEST(ReadingFileDeathTest, TheProgramsEndNamesTheFile)
{
    // The scope is opened inside the child process that dies. The pattern is a regular expression,
    // hence the escaped brackets, and it leaves the line number open.
    EXPECT_EXIT(
        {
            c_READING_FILE reading("no-such-folder/keyboard.script");
            ZV_FATAL_NOMSG();
        },
        testing::ExitedWithCode(1),
        "FATAL ERROR at \\[.*reading_file_test.cpp\\]\\[[0-9]+\\]: Missing file "
        "\\[no-such-folder/keyboard.script\\] !");
}

TEST(ReadingFile, AMessageThatDoesNotNameTheOpenFileGetsItOnItsLine)
{
    TempDir dir;
    const std::string remap = dir.Write("fonts/arial.ttt", "a 1\n");
    struct c_CASE
    {
        std::string scope;   // "": no scope open
        std::string message; // the reader's own words
        std::string line;    // what the log line says after the position
    };
    // In order: an open file that exists, one that is missing, a message that already names the
    // open file, and no open file. In the second, the message has another name in brackets, which
    // does not count as naming the file.
    const c_CASE cases[] = {
        {remap, "Error parsing *.TTT file !", "Error parsing *.TTT file ! While reading [" + remap + "] !"},
        {"no-such-folder/grass.png", "Cannot preload texture for material [grass.mat] !",
         "Cannot preload texture for material [grass.mat] ! Missing file [no-such-folder/grass.png] !"},
        {"data/Orvel/panels.script", "Cannot open [data/Orvel/panels.script] for parsing !",
         "Cannot open [data/Orvel/panels.script] for parsing !"},
        {"", "Unknown HField format !", "Unknown HField format !"},
    };
    for (const c_CASE& c : cases)
    {
        LogCapture log;
        // For the last case the name is empty, which opens no scope.
        c_READING_FILE reading(c.scope.c_str());
        {
            FatalTrap trap;
            try
            {
                // Passed through "%s" so that the message is taken as it is and not as a format.
                ZV_FATAL("%s", c.message.c_str());
            }
            catch (const ZvFatal& e)
            {
                EXPECT_EQ(c.message, e.what()) << "the handler gets the reader's words";
            }
        }
        // Stops the test before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(log.Lines().empty());
        const std::string& last = log.Lines().back();
        // The position in front ends with "]: ". Comparing the whole ending catches text that is
        // absent as well as text added where none belongs.
        const std::string ending = "]: " + c.line;
        // The length is checked first, because on a shorter line the unsigned subtraction would
        // wrap around and compare would throw.
        EXPECT_TRUE(last.size() >= ending.size() &&
                    last.compare(last.size() - ending.size(), ending.size(), ending) == 0)
            << last;
    }
}
