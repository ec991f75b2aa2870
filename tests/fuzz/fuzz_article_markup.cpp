// libFuzzer target: arbitrary bytes read as an article, laid out in one and in two columns, then
// drawn, hit-tested and scrolled through the fake renderer. A markup error ends in the fatal
// handler, as it ends the run; the article releases what it made first, so leaks are real ones.
#include "magazine/article/article.h"
#include "support/fake_owner.h"

#include "fuzz_fatal.h"

#include <cstdint>

namespace
{
void Exercise(c_FAKE_OWNER& owner, const uint8_t* data, size_t size, int twoColumns)
{
    try
    {
        c_ARTICLE article(&owner, "fuzz.art", reinterpret_cast<const char*>(data), static_cast<int>(size),
                          twoColumns, nullptr);
        article.Draw(1000, 0.5f, 1, 1);
        article.DrawTitle(1000, 1.0f);
        article.SelectFirstLink();
        article.SelectNextLink();
        owner.mouseX = 0.1f;
        owner.mouseY = 0.05f;
        article.SelectLinkUnderMouse();
        article.ScrollPageDown();
        article.ScrollLineDown();
        article.ScrollToFraction(0.5f);
        article.slide = -0.4f;
        article.Draw(2000, 1.0f, 1, 1);
        article.ScrollEnd();
        article.Draw(3000, 1.0f, 1, 1);
    }
    catch (const FuzzFatal&)
    {
        // a malformed article ends here, as a fatal error ends the run
    }
}
} // namespace

// The working directory stays as given: libFuzzer opens the corpus folders named on the command
// line after this, relative to it. Nothing here writes there: no link is followed and no text is
// saved, so the history is only read (its lines of "fuzz.art" are already listed).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzFatalInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    c_FAKE_OWNER owner;
    owner.SetTextWindow(640, 300);
    Exercise(owner, data, size, 0);
    Exercise(owner, data, size, 1);
    return 0;
}
