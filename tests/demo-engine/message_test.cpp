// Messages reach the installed sink (no box), formatted and cut to the engine's 256 characters.
#include "kestra_fixtures.h"
#include "kestra_local.h"

TEST(KestraMessages, TheRecorderTakesEveryTextInPlaceOfTheBox)
{
    // The recorder has to exist before the first message, and it keeps the texts in call order.
    MessageRecorder recorder;
    KESTRA_MessageBox("Screen System: %s %d", "mode", 3);
    KESTRA_MessageBox("File System: Can`t find file: %s", "a.jpg");
    ASSERT_EQ(2u, recorder.texts.size());
    EXPECT_EQ("Screen System: mode 3", recorder.texts[0]);
    EXPECT_EQ("File System: Can`t find file: a.jpg", recorder.texts[1]);
}

TEST(KestraMessages, LongTextsAreCutToTheBuffer)
{
    MessageRecorder recorder;
    std::string name(1000, 'x');
    KESTRA_MessageBox("Texture System: Unknown file format: %s", name.c_str());
    ASSERT_EQ(1u, recorder.texts.size());
    // One of the 256 characters is the terminator. The prefix takes 37 of the remaining 255, so
    // 218 of the 1000 x's survive and the cut falls at the end.
    EXPECT_EQ(255u, recorder.texts[0].size());
    EXPECT_EQ(0u, recorder.texts[0].find("Texture System: Unknown file format: xxx"));
}
