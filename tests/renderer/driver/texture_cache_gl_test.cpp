// The texture and cube-map caches on a real context: sharing and reference counts, white images,
// what reaches the GL texture (layout, alpha rules, mipmap levels) and the cube-map checks.
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/mipmap_builder.h"
#include "renderer/driver/texmap.h"
#include "renderer/driver/driver_local.h"

#include "tests/renderer/driver/driver_fixture.h"
#include "support/fatal_trap.h"

#include <GL/glext.h>

#include <gtest/gtest.h>

namespace
{
// A 4 x 4 picture: black in the corner, one nearly black texel, colours elsewhere, opaque.
std::vector<unsigned int> SamplePixels()
{
    std::vector<unsigned int> p(16);
    // The largest product is 15 * 0x0F0A05 = 0xE1964B, which still fits in 24 bits, so the colour
    // does not spill into the alpha byte and each texel stays opaque.
    for (int i = 0; i < 16; ++i)
        p[size_t(i)] = 0xFF000000u | unsigned(i * 0x0F0A05);
    p[0] = 0xFF000000u;
    p[1] = 0xFF000001u;
    return p;
}

// Reads level 0 back as 0xAARRGGBB values, the layout SamplePixels writes (BGRA bytes on a
// little-endian machine). width and height must be the texture's real size: glGetTexImage writes
// the whole level and knows nothing of the vector's length. The texture stays bound afterwards.
std::vector<unsigned int> TexturePixels(GLuint name, int width, int height)
{
    std::vector<unsigned int> out(size_t(width) * size_t(height));
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// A cube face can be queried but not bound, so for a face target the whole cube map is bound
// first. A level that was not defined reports width 0, which is how a gap in the mipmap chain
// would show.
GLint LevelWidth(GLenum target, GLuint name, int level)
{
    GLint w = 0;
    glBindTexture(target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP_ARB, name);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
    return w;
}

void Name(c_TEXMAP& t, const std::string& base)
{
    zvCopyName(t.baseName, base.c_str(), ZV_NAME_SIZE);
}
} // namespace

TEST_F(DriverTest, EqualRequestsShareOneTextureUntilTheLastRelease)
{
    const std::string picture = MemoryPicture(SamplePixels(), 4, 4);
    c_TEXMAP a, b;
    Name(a, picture);
    Name(b, picture);
    ASSERT_EQ(1, driver->LoadTexmap(&a));
    ASSERT_EQ(1, driver->LoadTexmap(&b));
    EXPECT_NE(0u, a.glName);
    EXPECT_EQ(a.glName, b.glName);
    EXPECT_EQ(4, b.width);
    EXPECT_EQ(SOLIDITY_SOLID, b.solidity);
    EXPECT_TRUE(log.Has("Texture with BaseMap: [" + picture + "] and AlphaMap: [] is referenced"));
    ASSERT_EQ(1, driver->textures.Count());
    c_GLDRIVER::c_TEXMAP_RECORD* record = driver->FindTexmapByName(picture.c_str());
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(2, record->refCount);

    const GLuint name = a.glName;
    driver->DeleteTexmap(&a);
    EXPECT_EQ(0u, a.glName); // the reference went back once
    EXPECT_EQ(1, record->refCount);
    EXPECT_TRUE(glIsTexture(name));
    a.Reset(); // must not drop b's reference
    driver->DeleteTexmap(&a);
    EXPECT_EQ(1, record->refCount);
    EXPECT_TRUE(glIsTexture(name));

    b.Reset();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_TRUE(driver->textures.IsEmpty());
    EXPECT_EQ(0, ZV_CHECK_GL());
}

TEST_F(DriverTest, DoNotShareAndOtherOptionsGetTexturesOfTheirOwn)
{
    const std::string picture = MemoryPicture(SamplePixels(), 4, 4);
    c_TEXMAP first, own, faded, later;
    Name(first, picture);
    Name(own, picture);
    Name(faded, picture);
    Name(later, picture);
    // own differs from first in the sharing flag alone, faded in the alpha factor alone, so each
    // shows that its one field is enough to prevent sharing.
    own.doNotShare = 1;
    faded.alphaFactor = 0.5f;
    ASSERT_EQ(1, driver->LoadTexmap(&first));
    ASSERT_EQ(1, driver->LoadTexmap(&own));
    ASSERT_EQ(1, driver->LoadTexmap(&faded));
    EXPECT_NE(first.glName, own.glName);
    EXPECT_NE(first.glName, faded.glName);
    EXPECT_EQ(SOLIDITY_BLENDED, faded.solidity);
    EXPECT_EQ(3, driver->textures.Count());
    ASSERT_EQ(1, driver->LoadTexmap(&later));
    EXPECT_EQ(first.glName, later.glName); // the first equal cached record
    // The lookup goes by name without the options, so first, own and faded match; it returns the
    // earliest record and logs the duplicate.
    EXPECT_EQ(first.glName, driver->FindTexmapByName(picture.c_str())->texmap.glName);
    EXPECT_TRUE(
        log.Has("WARNING::c_GLDRIVER::FindTexmapByName -- duplicated name found [" + picture + "] !"));
    EXPECT_EQ(nullptr, driver->FindTexmapByName("nothing.png"));
}

TEST_F(DriverTest, AMissingPictureFailsWithoutCachingAnything)
{
    c_TEXMAP t;
    Name(t, "no/such/picture.png");
    EXPECT_EQ(0, driver->LoadTexmap(&t));
    EXPECT_EQ(0u, t.glName);
    EXPECT_TRUE(driver->textures.IsEmpty());
    EXPECT_TRUE(log.Has("Cannot preload picture [no/such/picture.png] as texmap"));
    EXPECT_EQ(0, driver->LoadTexmap(nullptr));
    c_TEXMAP sizeless; // a white image needs a size
    EXPECT_EQ(0, driver->LoadTexmap(&sizeless));
    EXPECT_FATAL(driver->DeleteTexmap(nullptr), "Cannot delete texture !");
    c_TEXMAP stranger;
    // A name the cache did not hand out is fatal, unlike a name of 0, which DeleteTexmap accepts
    // quietly in the sharing test.
    stranger.glName = 12345;
    EXPECT_FATAL(driver->DeleteTexmap(&stranger), "Cannot delete texture !");
    stranger.glName = 0;
}

TEST_F(DriverTest, WhiteImagesAreRoundedAndSharedOnlyAtTheirSize)
{
    c_TEXMAP a, b, c;
    // 300 rounds up to 512 and 200 to 256, so a and b become 512 x 256. c asks for 256 x 200 and
    // becomes 256 x 256: the height agrees but the width does not, so it gets a texture of its
    // own.
    a.width = b.width = 300;
    a.height = b.height = 200;
    c.width = 256;
    c.height = 200;
    ASSERT_EQ(1, driver->LoadTexmap(&a));
    EXPECT_EQ(512, a.width);
    EXPECT_EQ(256, a.height);
    EXPECT_EQ(512, LevelWidth(GL_TEXTURE_2D, a.glName, 0));
    // By now a reads 512 x 256 while b still asks for 300 x 200; the match must succeed even
    // though the two callers' records differ.
    ASSERT_EQ(1, driver->LoadTexmap(&b));
    EXPECT_EQ(a.glName, b.glName);
    ASSERT_EQ(1, driver->LoadTexmap(&c));
    EXPECT_NE(a.glName, c.glName);
    EXPECT_EQ(256, c.width);
    EXPECT_EQ(256, c.height);
    c_TEXMAP plain;
    plain.width = plain.height = 2;
    // Texture compression may alter texel values, so it is switched off where exact values are
    // compared.
    plain.compress = 0;
    ASSERT_EQ(1, driver->LoadTexmap(&plain));
    for (unsigned int p : TexturePixels(plain.glName, 2, 2))
        EXPECT_EQ(0xFFFFFFFFu, p);
}

TEST_F(DriverTest, UploadedTexelsFollowTheBlackAndAlphaRules)
{
    const std::vector<unsigned int> pixels = SamplePixels();
    c_TEXMAP t;
    Name(t, MemoryPicture(pixels, 4, 4));
    t.compress = 0;
    t.blackIsTransparent = 1;
    ASSERT_EQ(1, driver->LoadTexmap(&t));
    EXPECT_EQ(SOLIDITY_SOLID, t.solidity);
    const std::vector<unsigned int> texels = TexturePixels(t.glName, 4, 4);
    EXPECT_EQ(0u, texels[0]);          // black became transparent
    EXPECT_EQ(0xFF000001u, texels[1]); // (0, 0, 1) stays opaque
    EXPECT_EQ(pixels[7], texels[7]);   // 0xAARRGGBB reaches the texture unchanged

    // A 2 x 2 alpha map tiled over the picture; only 0 and 255 with black-is-transparent: solid.
    c_TEXMAP masked;
    Name(masked, t.baseName);
    zvCopyName(masked.alphaName, MemoryGrey({0, 255, 255, 0}, 2, 2).c_str(), ZV_NAME_SIZE);
    masked.compress = 0;
    masked.blackIsTransparent = 1;
    ASSERT_EQ(1, driver->LoadTexmap(&masked));
    EXPECT_EQ(SOLIDITY_SOLID, masked.solidity);
    const std::vector<unsigned int> m = TexturePixels(masked.glName, 4, 4);
    // The mask value is byte (y % 2) * 2 + x % 2 of the map, which is 255 exactly when x + y is
    // odd: (1, 0) reads byte 1 = 255 and (1, 1) reads byte 3 = 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ((x + y) % 2 ? 255u : 0u, m[size_t(y) * 4 + x] >> 24) << x << "," << y;
    // Texel 5 lies at (1, 1), where the mask is 0, yet its colour 0x4B3219 survives: the alpha map
    // replaces alpha and leaves the colour alone.
    EXPECT_EQ(pixels[5] & 0xFFFFFFu, m[5] & 0xFFFFFFu);

    // The factor is clamped in the caller's record: -0.3 stores 0 and every alpha 0.
    c_TEXMAP clear;
    Name(clear, t.baseName);
    clear.compress = 0;
    clear.alphaFactor = -0.3f;
    ASSERT_EQ(1, driver->LoadTexmap(&clear));
    EXPECT_EQ(0.0f, clear.alphaFactor);
    EXPECT_EQ(SOLIDITY_BLENDED, clear.solidity);
    EXPECT_EQ(0u, TexturePixels(clear.glName, 4, 4)[9] >> 24);
    c_TEXMAP bright;
    bright.alphaFactor = 1.7f;
    bright.width = bright.height = 4;
    ASSERT_EQ(1, driver->LoadTexmap(&bright));
    EXPECT_EQ(1.0f, bright.alphaFactor);
}

TEST_F(DriverTest, APictureWithItsOwnPartialAlphaIsBlended)
{
    std::vector<unsigned int> pixels = SamplePixels();
    // A single texel of alpha 128 among opaque ones is enough to make the whole texture blended,
    // and the picture's alpha must reach the texture as it is.
    pixels[3] = 0x80FFFFFFu;
    c_TEXMAP t;
    Name(t, MemoryPicture(pixels, 4, 4));
    t.compress = 0;
    ASSERT_EQ(1, driver->LoadTexmap(&t));
    EXPECT_EQ(SOLIDITY_BLENDED, t.solidity);
    EXPECT_EQ(0x80FFFFFFu, TexturePixels(t.glName, 4, 4)[3]);
}

TEST_F(DriverTest, GreyFormatsAndMissingAlphaMaps)
{
    c_TEXMAP grey;
    Name(grey, MemoryGrey({1, 2, 3, 4}, 2, 2));
    grey.format = GL_LUMINANCE;
    grey.compress = 0;
    ASSERT_EQ(1, driver->LoadTexmap(&grey));
    EXPECT_EQ(SOLIDITY_SOLID, grey.solidity);
    // Rows of three bytes are read tight (an alignment of 4 would read past the picture).
    c_TEXMAP narrow;
    // Read tight, the second row starts at byte 3, so texel 3 is 40. With an alignment of 4 it
    // would start at byte 4 and texel 3 would be 50.
    Name(narrow, MemoryGrey({10, 20, 30, 40, 50, 60}, 3, 2));
    narrow.format = GL_LUMINANCE;
    narrow.compress = 0;
    ASSERT_EQ(1, driver->LoadTexmap(&narrow));
    unsigned char texels[6] = {};
    glBindTexture(GL_TEXTURE_2D, narrow.glName);
    // The read-back must be tight too: with an alignment of 4 the second row would land on bytes 4
    // to 6, one past the end of texels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels);
    EXPECT_EQ(40, texels[3]);
    EXPECT_EQ(60, texels[5]);
    c_TEXMAP alpha;
    alpha.format = GL_ALPHA;
    alpha.width = alpha.height = 8;
    ASSERT_EQ(1, driver->LoadTexmap(&alpha));
    EXPECT_EQ(SOLIDITY_UNKNOWN, alpha.solidity);

    c_TEXMAP unmasked;
    Name(unmasked, MemoryPicture(SamplePixels(), 4, 4));
    // A missing alpha map is logged and the load still succeeds, whereas a missing base picture
    // makes it fail.
    zvCopyName(unmasked.alphaName, "no-mask.png", ZV_NAME_SIZE);
    ASSERT_EQ(1, driver->LoadTexmap(&unmasked));
    EXPECT_TRUE(log.Has("Cannot preload picture [no-mask.png] as texmap alpha"));

    c_TEXMAP rgb;
    rgb.format = GL_RGB;
    rgb.width = rgb.height = 4;
    EXPECT_FATAL(driver->LoadTexmap(&rgb), "!::TODO::!");
    c_TEXMAP shortColour;
    shortColour.type = GL_UNSIGNED_SHORT;
    shortColour.width = shortColour.height = 4;
    EXPECT_FATAL(driver->LoadTexmap(&shortColour), "!::TODO::!");
    c_TEXMAP compressedOwn;
    compressedOwn.width = compressedOwn.height = 4;
    // compress is left at its default, and the fatal error shows that this default is on. An
    // explicit internal format is allowed once compression is off, so the same record loads below
    // and the format reaches GL.
    compressedOwn.hasInternalFormat = 1;
    compressedOwn.internalFormat = GL_RGBA8;
    EXPECT_FATAL(driver->LoadTexmap(&compressedOwn), "Compressed texture cannot have internal format !");
    compressedOwn.compress = 0;
    ASSERT_EQ(1, driver->LoadTexmap(&compressedOwn));
    GLint internal = 0;
    glBindTexture(GL_TEXTURE_2D, compressedOwn.glName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(GL_RGBA8, internal);
}

TEST_F(DriverTest, MipmappedTexturesGetEveryLevel)
{
    c_TEXMAP t;
    t.width = 256;
    t.height = 64;
    t.mipmap = 1;
    t.compress = 0;
    ASSERT_EQ(1, driver->LoadTexmap(&t));
    // A side of 256 halves eight times before it reaches 1, which gives nine levels, 0 to 8.
    const int widths[] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
    for (int level = 0; level < 9; ++level)
        EXPECT_EQ(widths[level], LevelWidth(GL_TEXTURE_2D, t.glName, level)) << level;
    GLint h = 0;
    // The height gets to 1 at level 6 (64 >> 6) while the width is still 4, and must stay at 1 as
    // the width goes on halving. The query works on the texture LevelWidth left bound.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(1, h);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, minFilter);

    // MipmapMaker straight: a 1 x 1 bitmap-type picture goes up without resampling.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    unsigned char one = 0;
    MipmapMaker(GL_TEXTURE_2D, GL_LUMINANCE, 1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, &one);
    EXPECT_EQ(1, LevelWidth(GL_TEXTURE_2D, name, 0));
    glDeleteTextures(1, &name);
    EXPECT_EQ(0, ZV_CHECK_GL());
}

TEST_F(DriverTest, DestroyingTheDriverReleasesEveryTextureOnce)
{
    c_TEXMAP a, b;
    a.width = a.height = b.width = b.height = 8;
    // a and b are equal, so they share one texture with a count of 2; destroying the driver must
    // delete it whatever the count.
    ASSERT_EQ(1, driver->LoadTexmap(&a));
    ASSERT_EQ(1, driver->LoadTexmap(&b));
    const GLuint name = a.glName;
    c_TEXMAP_CUBEMAP cube;
    for (int i = 0; i < 6; ++i)
        cube.width[i] = cube.height[i] = 16;
    ASSERT_EQ(1, driver->LoadTexmapCubemap(&cube));
    delete driver;
    driver = nullptr;
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(nullptr, glDriver);
    // Records that outlive the driver keep their names until reset; nothing is released twice.
    a.Reset();
    b.Reset();
    cube.Reset();
    EXPECT_EQ(0u, b.glName);
    EXPECT_EQ(0, ZV_CHECK_GL());
}

TEST_F(DriverTest, CubeMapsShareAndCheckTheirSides)
{
    c_TEXMAP_CUBEMAP a, b;
    for (int i = 0; i < 6; ++i)
        a.width[i] = a.height[i] = b.width[i] = b.height[i] = 32;
    a.compress = b.compress = 0;
    ASSERT_EQ(1, driver->LoadTexmapCubemap(&a));
    ASSERT_EQ(1, driver->LoadTexmapCubemap(&b));
    EXPECT_EQ(a.glName, b.glName);
    EXPECT_TRUE(log.Has("Cubemap is referenced, filenames below:"));
    EXPECT_TRUE(log.Has("Side: [5] Base: [] Alpha: []"));
    // Negative Z is the last of the six faces in GL's order, side 5, so this shows that the upload
    // got to the end.
    EXPECT_EQ(32, LevelWidth(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB, a.glName, 0));
    const GLuint name = a.glName;
    a.Reset();
    EXPECT_TRUE(glIsTexture(name));
    b.Reset();
    EXPECT_FALSE(glIsTexture(name));

    c_TEXMAP_CUBEMAP uneven;
    for (int i = 0; i < 6; ++i)
        uneven.width[i] = uneven.height[i] = 256;
    // Side 3 stays square, so the check for square sides cannot be what fails here; the sizes
    // differ between sides.
    uneven.width[3] = uneven.height[3] = 128;
    uneven.compress = 0;
    EXPECT_FATAL(driver->LoadTexmapCubemap(&uneven),
                 "HW_LIMITATION::All cubemap sides must have same size !");
    EXPECT_EQ(0u, uneven.glName);

    c_TEXMAP_CUBEMAP flat;
    for (int i = 0; i < 6; ++i)
    {
        // The opposite case: the six sides agree with each other, but 64 x 32 is not square.
        flat.width[i] = 64;
        flat.height[i] = 32;
    }
    flat.compress = 0;
    EXPECT_FATAL(driver->LoadTexmapCubemap(&flat),
                 "HW_LIMITATION::All cubemap sides must have same X and Y dimensions !");

    c_TEXMAP_CUBEMAP pictures;
    const std::string side = MemoryPicture(SamplePixels(), 4, 4);
    for (int i = 0; i < 6; ++i)
        zvCopyName(pictures.baseName[i], side.c_str(), ZV_NAME_SIZE);
    pictures.alphaFactor = 0.5f;
    ASSERT_EQ(1, driver->LoadTexmapCubemap(&pictures));
    EXPECT_EQ(SOLIDITY_BLENDED, pictures.solidity);
    EXPECT_TRUE(log.Has("WARNING::CubeMap texture will be compressed -- possible problems !"));
    // The second argument is the side, 0 to 5. An unknown name gives null, while side 6 is out of
    // range and fatal.
    EXPECT_NE(nullptr, driver->FindTexmapCubemapByName(side.c_str(), 2));
    EXPECT_EQ(nullptr, driver->FindTexmapCubemapByName("other.png", 2));
    EXPECT_FATAL(driver->FindTexmapCubemapByName(side.c_str(), 6), "");
    EXPECT_EQ(0, ZV_CHECK_GL());
}
