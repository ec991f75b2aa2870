// The registry of pictures that callers made in memory (blur and effect textures, font glyph
// pictures). zvOstrelMakeMemName copies the pixels, zvOstrelMakeBlankMemName hands out zeroed ones
// to be filled in place; either names them "<ostrel-memory-N>", N a registry id that is never
// reused in a run; the characters '<' and '>' keep such a name apart from any file of the data
// tree. Pictures live until their owner drops them (a font its atlas once its texture is loaded)
// or until zvOstrelDeInit. Any thread may call in; one mutex guards the registry.
#include "ostrel_local.h"
#include "shared/handle_registry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace ostrel
{
namespace
{
struct MemoryPicture
{
    int width;
    int height;
    int channels;
    std::vector<unsigned char> pixels; // width*height*channels bytes
};

struct Registry
{
    std::mutex lock;
    c_HANDLE_REGISTRY<MemoryPicture> pictures; // owns nothing: the entries are deleted on release
    uint32_t lastId = 0;
};

Registry& TheRegistry()
{
    // Never destroyed, like Hubrik's heap and log: a fatal's exit may run static destructors
    // while another thread still loads.
    static Registry* registry = new Registry;
    return *registry;
}

const char kTag[] = "<ostrel-memory-";
const char kPrefix[] = "data/textures/";

// Case-insensitive match of `literal` at the start of `text`, '\' standing for '/'; returns the
// rest of `text` or NULL.
const char* SkipLiteral(const char* text, const char* literal)
{
    for (; *literal; ++literal, ++text)
    {
        const char c = *text == '\\' ? '/' : *text;
        if (std::tolower(static_cast<unsigned char>(c)) != *literal)
            return nullptr;
    }
    return text;
}

// The id in a memory name, or 0 when `name` is not one.
uint32_t ParseId(const char* name)
{
    const char* rest = SkipLiteral(name, kPrefix);
    rest = SkipLiteral(rest ? rest : name, kTag);
    if (!rest || !std::isdigit(static_cast<unsigned char>(*rest)))
        return 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(rest, &end, 10);
    if (std::strcmp(end, ">") != 0 || id == 0 || id > UINT32_MAX)
        return 0;
    return static_cast<uint32_t>(id);
}
} // namespace

bool IsMemoryName(const char* name)
{
    return ParseId(name) != 0;
}

bool ReadMemoryPicture(const char* name, Picture* out)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    const MemoryPicture* pic = r.pictures.Lookup(ParseId(name));
    if (!pic)
    {
        Reject(name, "no such memory picture");
        return false;
    }
    unsigned char* block = AllocPixels(pic->width, pic->height, pic->channels);
    std::memcpy(block, pic->pixels.data(), pic->pixels.size());
    out->Adopt(pic->width, pic->height, pic->channels, block);
    return true;
}

void DropMemoryPictures()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (uint32_t id = 1; id <= r.lastId; ++id)
        delete r.pictures.Release(id);
}

} // namespace ostrel

extern "C" int zvOstrelMakeMemName(const void* pixels, int width, int height, int bytesPerPixel, char* name,
                                   int nameSize)
{
    if (!pixels)
        return 0;
    unsigned char* copy = zvOstrelMakeBlankMemName(width, height, bytesPerPixel, name, nameSize);
    if (!copy)
        return 0;
    std::memcpy(copy, pixels, static_cast<size_t>(width) * height * bytesPerPixel);
    return 1;
}

extern "C" unsigned char* zvOstrelMakeBlankMemName(int width, int height, int bytesPerPixel, char* name,
                                                   int nameSize)
{
    using namespace ostrel;
    if (!name || nameSize < 1 || (bytesPerPixel != kGrey && bytesPerPixel != kBgra) ||
        !CheckDimensions(width, height, "zvOstrelMakeMemName"))
        return nullptr;

    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    char made[64];
    std::snprintf(made, sizeof made, "%s%u>", kTag, r.lastId + 1);
    if (std::strlen(made) >= static_cast<size_t>(nameSize))
        return nullptr;

    const size_t bytes = static_cast<size_t>(width) * height * bytesPerPixel;
    MemoryPicture* pic = new MemoryPicture{width, height, bytesPerPixel, std::vector<unsigned char>(bytes)};
    r.lastId = r.pictures.Register(pic);
    zvCopyName(name, made, static_cast<size_t>(nameSize));
    return pic->pixels.data();
}

extern "C" int zvOstrelDropMemName(const char* name)
{
    using namespace ostrel;
    if (!name)
        return 0;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    MemoryPicture* pic = r.pictures.Release(ParseId(name));
    delete pic;
    return pic ? 1 : 0;
}

extern "C" int zvOstrelMemNameCount(void)
{
    using namespace ostrel;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return static_cast<int>(r.pictures.LiveCount());
}
