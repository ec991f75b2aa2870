// c_IMAGE: picture and frame-animation loading, frame choice, texture scroll and the blit.
#include "magazine/article/image.h"

#include "magazine/article/article_owner.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <strings.h>
#include <vector>

namespace
{
// Loads a single GUI texture or the frames named by a picture script, turns a time in milliseconds
// into a frame index and a texture shift, and draws the result as a four-cornered quad through the
// owner's renderer. Draw and DrawEx only settle size and texture coordinates; Blit does the
// placing, fading and drawing for both. CheckFiles runs the same script reader as the constructor
// but loads no texture, so a picture can be tested before it is built. The cover is separate
// shared state: LoadCover fills it, ShowCover runs its clock and FreeCover releases it.
const char TEXTURE_FOLDER[] = "data/textures/";
const char COVER_FILE[] = "pellan_cover.png";
constexpr double COVER_SECONDS = 5.0;

// The cover lives for the program's start only.
struct s_COVER
{
    uint32_t texture = 0;
    bool started = false;
    uint32_t start = 0;
} cover;
bool IsPictureScript(const char* file)
{
    char extension[16];
    std::snprintf(extension, sizeof extension, ".%s", "ani");
    return HasExtension(file, extension);
}

// What lies at the picture `file` below the texture folder (one of hubrik.h's ZV_PATH_*; a name
// too long for a path is missing).
int TextureState(const char* file)
{
    char path[ZV_NAME_SIZE], resolved[ZV_NAME_SIZE];
    // snprintf returns the length it wanted to write, so a result that reaches the buffer size
    // means the path was cut.
    if (!file || std::snprintf(path, sizeof path, "%s%s", TEXTURE_FOLDER, file) >= int(sizeof path))
        return ZV_PATH_MISSING;
    return zvCheckPath(path, resolved, sizeof resolved);
}

// Reads the picture script `file` below the texture folder and hands each frame's name to
// `frame` in order, stopping at the first it refuses; false then. A missing script or key and a
// count below 1 are fatal.
bool ReadPictureScript(const char* file, int* frameCount, int* frequency,
                       const std::function<bool(const char*)>& frame)
{
    char path[ZV_NAME_SIZE];
    zvJoinName(path, sizeof path, TEXTURE_FOLDER, file);
    c_SCRIPT_PARSER script(path, PARSER_READ, PARSER_TEXT);
    script.GetInt("NumOfFrames", frameCount, 1);
    script.GetInt("Frequency", frequency, 1);
    // Every later use needs one frame at least: the constructor measures frames[0] and FrameAt
    // takes a remainder by the count.
    if (*frameCount < 1)
        ZV_FATAL("Picture script [%s] has no frames !", path);
    for (int i = 0; i < *frameCount; ++i)
    {
        char key[32], name[ZV_NAME_SIZE];
        // Keys count from 0, so a count of 3 reads Frame_0, Frame_1 and Frame_2.
        std::snprintf(key, sizeof key, "%s%i", "Frame_", i);
        script.GetString(key, name, sizeof name, 1);
        if (!frame(name))
            return false;
    }
    return true;
}
} // namespace

int HasExtension(const char* name, const char* extension)
{
    if (!name || !*name || !extension || !*extension)
        return 0;
    const size_t n = std::strlen(name), e = std::strlen(extension);
    // A name no longer than the extension is compared whole, which keeps the pointer inside it.
    // "a.ANI" against ".ani" compares the last four characters and matches.
    const char* tail = n > e ? name + n - e : name;
    return strcasecmp(tail, extension) == 0 ? 1 : 0;
}

c_IMAGE::c_IMAGE(c_ARTICLE_OWNER* owner_, const char* file, int sizeX_, int sizeY_, int scrollU_,
                 int scrollV_, int, int clamp, int blendMode_, int blackIsTransparent, uint32_t colour_)
    : owner(owner_), colour(colour_), sizeX(sizeX_), sizeY(sizeY_), scrollU(scrollU_), scrollV(scrollV_),
      blendMode(blendMode_)
{
    if (!owner)
        ZV_FATAL_NOMSG();
    c_RENDER_SEAM& r = owner->Renderer();
    if (IsPictureScript(file))
    {
        // Frames are kept as they load, so a count the script cannot back allocates nothing.
        std::vector<uint32_t> loaded;
        // The count and frequency go straight into the members, which is what FrameAt and the
        // destructor work from later.
        ReadPictureScript(file, &frameCount, &frequency,
                          [&](const char* frame)
                          {
                              loaded.push_back(r.LoadGUITexture(frame, blackIsTransparent, clamp, 1));
                              return true;
                          });
        frames = static_cast<uint32_t*>(ZV_MALLOC(sizeof(uint32_t) * loaded.size()));
        std::copy(loaded.begin(), loaded.end(), frames);
    }
    else
    {
        // A plain picture keeps the member defaults of one frame and frequency 0, so FrameAt gives
        // 0 and the destructor releases one texture.
        frames = static_cast<uint32_t*>(ZV_MALLOC(sizeof(uint32_t)));
        frames[0] = r.LoadGUITexture(file, blackIsTransparent, clamp, 1);
    }
    // Sizes can be asked for only once the first texture is loaded. Later frames of another size
    // are drawn stretched to this one.
    if (sizeX < 1)
        sizeX = r.GetGuiTextureSizeX(frames[0]);
    if (sizeY < 1)
        sizeY = r.GetGuiTextureSizeY(frames[0]);
}

int c_IMAGE::CheckFiles(const char* file)
{
    int state = TextureState(file);
    if (state != ZV_PATH_FILE || !IsPictureScript(file))
        return state;
    int count = 0, frequency = 0;
    ReadPictureScript(file, &count, &frequency,
                      [&](const char* frame)
                      {
                          // Refusing a frame stops the reader, so state keeps the result of the
                          // first bad frame; after a full pass it is still ZV_PATH_FILE.
                          state = TextureState(frame);
                          return state == ZV_PATH_FILE;
                      });
    return state;
}

c_IMAGE::~c_IMAGE()
{
    // The renderer is reached through the owner, so the owner must outlive its pictures.
    c_RENDER_SEAM& r = owner->Renderer();
    for (int i = 0; i < frameCount; ++i)
        r.DeleteGUITexture(frames[i]);
    ZV_FREE(frames);
}

int c_IMAGE::FrameAt(uint32_t time) const
{
    if (frequency == 0)
        return 0;
    // With 100 ms per frame and 4 frames, time 950 gives step 9 and frame 1. The unsigned
    // arithmetic keeps the index from going negative at large times.
    return static_cast<int>((time / static_cast<uint32_t>(frequency)) % static_cast<uint32_t>(frameCount));
}

void c_IMAGE::Blit(uint32_t time, int x, int y, int width, int height, float u0, float v0, float u1, float v1,
                   float alpha, int useMatrix)
{
    const float* w = owner->GuiWindow;
    const float x0 = w[0] + static_cast<float>(x) * owner->FontScaleX;
    const float y0 = w[1] + static_cast<float>(y) * owner->FontScaleY;
    const float x1 = x0 + static_cast<float>(width) * owner->FontScaleX;
    const float y1 = y0 + static_cast<float>(height) * owner->FontScaleY;
    // The corners run around the quad in the same order as the texture pairs in st below; changing
    // one order alone would twist the picture.
    c_VECTOR corners[4] = {c_VECTOR(x0, y0, 0.0f, 1.0f), c_VECTOR(x1, y0, 0.0f, 1.0f),
                           c_VECTOR(x1, y1, 0.0f, 1.0f), c_VECTOR(x0, y1, 0.0f, 1.0f)};
    if (useMatrix)
        for (c_VECTOR& c : corners)
            owner->GuiMatrix.TransformPoint(&c, &c);

    float du = 0.0f, dv = 0.0f;
    // The scroll is reduced to less than one picture size in double before it is narrowed, so it
    // stays exact enough however large the time grows. With scrollU 10 and sizeX 64, 10 seconds
    // give 100 mod 64 = 36, a shift of 0.5625. A negative speed gives a negative shift.
    const double seconds = static_cast<double>(time) * 0.001;
    if (scrollU != 0 && sizeX != 0)
        du = static_cast<float>(std::fmod(seconds * scrollU, static_cast<double>(sizeX)) / sizeX);
    if (scrollV != 0 && sizeY != 0)
        dv = static_cast<float>(std::fmod(seconds * scrollV, static_cast<double>(sizeY)) / sizeY);

    float fade;
    // Blending takes the alpha byte, the other mode the mean of the three colour bytes (765 is 3 *
    // 255). Colour 0x80FF0000 fades to about 0.50 when blended and to 0.33 otherwise.
    if (blendMode == 0)
        fade = static_cast<float>(colour >> 24) / 255.0f;
    else
        fade =
            static_cast<float>(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 765.0f;

    const float st[4][2] = {{u0 + du, v0 + dv}, {u1 + du, v0 + dv}, {u1 + du, v1 + dv}, {u0 + du, v1 + dv}};
    float quad[16];
    for (int i = 0; i < 4; ++i)
    {
        quad[4 * i + 0] = corners[i].x;
        quad[4 * i + 1] = corners[i].y;
        quad[4 * i + 2] = st[i][0];
        quad[4 * i + 3] = st[i][1];
    }
    owner->Renderer().BlittGuiTextureFree(quad, alpha * fade, blendMode, frames[FrameAt(time)]);
}

void c_IMAGE::Draw(uint32_t time, int x, int y, float alpha, int flipX, int flipY)
{
    // Mirroring swaps the texture coordinates and leaves the corners alone, so the picture keeps
    // its place.
    const float u0 = flipX ? 1.0f : 0.0f, u1 = flipX ? 0.0f : 1.0f;
    const float v0 = flipY ? 1.0f : 0.0f, v1 = flipY ? 0.0f : 1.0f;
    Blit(time, x, y, sizeX, sizeY, u0, v0, u1, v1, alpha, 1);
}

void c_IMAGE::DrawEx(uint32_t time, int x, int y, int width, int height, int texWidth, int texHeight,
                     float alpha, int useMatrix, float uOffset, float vOffset)
{
    // The span is a fraction of the picture's own size: 32 over a sizeX of 64 gives 0.5. A zero on
    // either side selects the full span and avoids a division by zero.
    const float uSpan = texWidth && sizeX ? static_cast<float>(texWidth) / static_cast<float>(sizeX) : 1.0f;
    const float vSpan = texHeight && sizeY ? static_cast<float>(texHeight) / static_cast<float>(sizeY) : 1.0f;
    Blit(time, x, y, width < 1 ? sizeX : width, height < 1 ? sizeY : height, uOffset, vOffset,
         uOffset + uSpan, vOffset + vSpan, alpha, useMatrix);
}

void LoadCover(c_RENDER_SEAM& renderer)
{
    // Clearing the state also rearms the clock for the next ShowCover. It forgets an earlier
    // handle without releasing it, so FreeCover has to come before a second load.
    cover = s_COVER{};
    cover.texture = renderer.LoadGUITexture(COVER_FILE, 0, 0, 0);
}

int ShowCover(c_RENDER_SEAM& renderer, uint32_t time)
{
    // The clock starts with the first showing, so loading time does not shorten it. A flag marks
    // the start because 0 is a valid time.
    if (!cover.started)
    {
        cover.started = true;
        cover.start = time;
    }
    const c_VECTOR black(0.0f, 0.0f, 0.0f, 0.0f);
    renderer.ClearViewPort(&black);
    renderer.DiscardStates();
    renderer.BlittGuiTexture(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, cover.texture);
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 4744 it is 5000, which ends the showing.
    return static_cast<double>(time - cover.start) * 0.001 >= COVER_SECONDS ? 1 : 0;
}

void FreeCover(c_RENDER_SEAM& renderer)
{
    // The state is cleared afterwards, so a second call finds handle 0 and deletes nothing.
    if (cover.texture)
        renderer.DeleteGUITexture(cover.texture);
    cover = s_COVER{};
}
