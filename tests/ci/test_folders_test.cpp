// CTest runs the cases of one test program side by side, so each case gets a working folder of its
// own (cmake/ZvTesting.cmake): a case that links or writes data/ there never meets another doing
// the same. Read from this build's own test list.
#include "support/shell_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

TEST(TestFolders, EveryCaseRunsInAFolderOfItsOwnThatExists)
{
    // One "folder<TAB>name" line a test, from the list CTest would run.
    const std::string listing = ShellOutput(
        "'" ZV_CTEST "' --test-dir '" ZV_BINARY_DIR "' --show-only=json-v1 | python3 -B -c '"
        "import json, sys\n"
        "for t in json.load(sys.stdin)[\"tests\"]:\n"
        "    d = [p[\"value\"] for p in t.get(\"properties\", []) if p[\"name\"] == \"WORKING_DIRECTORY\"]\n"
        "    print((d[0] if d else \"\") + \"\\t\" + t[\"name\"])\n"
        "'");
    std::map<std::string, std::string> caseOfFolder;
    std::istringstream lines(listing);
    int cases = 0;
    bool self = false;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t tab = line.find('\t');
        ASSERT_NE(std::string::npos, tab) << line;
        const std::string folder = line.substr(0, tab), name = line.substr(tab + 1);
        ++cases;
        self = self || name == "TestFolders.EveryCaseRunsInAFolderOfItsOwnThatExists";
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << name << ": [" << folder << "]";
        const auto [at, added] = caseOfFolder.emplace(folder, name);
        EXPECT_TRUE(added) << name << " shares [" << folder << "] with " << at->second;
    }
    EXPECT_TRUE(self) << listing;
    EXPECT_LT(1, cases) << listing;
}
