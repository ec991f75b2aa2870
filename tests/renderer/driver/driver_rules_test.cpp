// Driver rules that need no GL context: light parameters and their clamps, the light limit, the
// console's scrolling and cuts, the texture sharing rule and the cube-map side helpers.
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/texmap.h"
#include "renderer/driver/driver_local.h"

#include "renderer-shared/light.h"

#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Feeds hand-made lights, console buffers and texture records to the driver's plain helpers and
// compares what they fill in or return. Spot builds the light that the light cases then alter,
// ComputeLightParams or DefaultLightParams turns a light or an index into a c_GL_LIGHT_PARAMS, and
// ExpectVector compares its four-float members. The console cases keep the line count and the line
// array themselves and pass them to each call. Input that the helpers refuse is expected to stop
// in the fatal path, which EXPECT_FATAL traps.
c_LIGHT Spot(float exponent, float angle)
{
    c_LIGHT l;
    l.Type = LT_TYPE_SPOT;
    l.Position = c_VECTOR(1, 2, 3, 1);
    // Direction is the point aimed at, not a vector: (1, 2, -1) minus Position (1, 2, 3) is (0, 0,
    // -4), at unit length (0, 0, -1).
    l.Direction = c_VECTOR(1, 2, -1, 1);
    l.Exponent = exponent;
    l.Angle = angle;
    return l;
}

// v must point to four floats. The last one matters as much as the others, because OpenGL takes a
// light position with w = 1 as a point and with w = 0 as a direction.
void ExpectVector(float x, float y, float z, float w, const float* v)
{
    EXPECT_FLOAT_EQ(x, v[0]);
    EXPECT_FLOAT_EQ(y, v[1]);
    EXPECT_FLOAT_EQ(z, v[2]);
    EXPECT_FLOAT_EQ(w, v[3]);
}
} // namespace

TEST(HardwareLights, SpotExponentAndCutOffAreHeldToWhatGlAccepts)
{
    // The rows lie above both limits, below both, inside them and exactly on them, so the limits
    // themselves must pass unchanged.
    const struct
    {
        float exponent, angle, glExponent, glCutoff;
    } cases[] = {{300, 120, 128, 90}, {-4, -10, 0, 0}, {64, 45, 64, 45}, {128, 90, 128, 90}};
    for (const auto& c : cases)
    {
        const c_LIGHT l = Spot(c.exponent, c.angle);
        c_GL_LIGHT_PARAMS p;
        ComputeLightParams(&l, &p);
        EXPECT_FLOAT_EQ(c.glExponent, p.exponent) << c.exponent;
        EXPECT_FLOAT_EQ(c.glCutoff, p.cutoff) << c.angle;
        ExpectVector(0, 0, -1, 0, p.spotDirection); // aims from (1, 2, 3) at (1, 2, -1)
        ExpectVector(1, 2, 3, 1, p.position);
    }
}

TEST(HardwareLights, EachTypeSetsItsPositionConeAndAttenuation)
{
    c_LIGHT l = Spot(10, 30);
    l.ConstAtt = 2;
    l.LinAtt = 0.5f;
    l.QuadAtt = 0.25f;
    l.Diffuse = c_VECTOR(0.1f, 0.2f, 0.3f, 0.4f);
    // p is reused for all types, so a field that one call left unwritten would keep the value of
    // the type before it.
    c_GL_LIGHT_PARAMS p;

    // The light's exponent 10 and angle 30 are ignored here; a cutoff of 180 is OpenGL's value for
    // a light without a cone.
    l.Type = LT_TYPE_OMNI;
    ComputeLightParams(&l, &p);
    ExpectVector(0, 0, -1, 0, p.spotDirection);
    EXPECT_FLOAT_EQ(0, p.exponent);
    EXPECT_FLOAT_EQ(180, p.cutoff);
    EXPECT_FLOAT_EQ(0.5f, p.linear);
    ExpectVector(0.1f, 0.2f, 0.3f, 0.4f, p.diffuse);

    // The cone is fixed at 90 degrees with exponent 0, whatever Angle and Exponent say.
    l.Type = LT_TYPE_SPOT90;
    ComputeLightParams(&l, &p);
    EXPECT_FLOAT_EQ(0, p.exponent);
    EXPECT_FLOAT_EQ(90, p.cutoff);
    ExpectVector(0, 0, -1, 0, p.spotDirection);

    // Position itself becomes the direction, marked by w = 0. The attenuation 2, 0.5, 0.25 is
    // replaced by 1, 0, 0, which leaves the light undimmed.
    l.Type = LT_TYPE_DIRECTIONAL;
    ComputeLightParams(&l, &p);
    ExpectVector(1, 2, 3, 0, p.position);
    EXPECT_FLOAT_EQ(180, p.cutoff);
    EXPECT_FLOAT_EQ(1, p.constant);
    EXPECT_FLOAT_EQ(0, p.linear);
    EXPECT_FLOAT_EQ(0, p.quadratic);

    l.Type = 5;
    EXPECT_FATAL(ComputeLightParams(&l, &p), "Unknown light type !");
    // A zeroed Type must not pass for one of the known types.
    l.Type = 0;
    EXPECT_FATAL(ComputeLightParams(&l, &p), "Unknown light type !");
}

TEST(HardwareLights, ASpotAimedAtItsOwnPositionHasNoDirection)
{
    c_LIGHT l = Spot(1, 1);
    // Target minus position is now a zero vector. Dividing it by its length 0 would give NaN,
    // which these comparisons reject, so the zero vector has to come through as it is.
    l.Direction = l.Position;
    c_GL_LIGHT_PARAMS p;
    ComputeLightParams(&l, &p);
    ExpectVector(0, 0, 0, 0, p.spotDirection);
}

TEST(HardwareLights, DefaultsAreOpenGlsOwn)
{
    c_GL_LIGHT_PARAMS p;
    // OpenGL starts light 0 with white diffuse and specular and the other lights with black, so
    // the defaults depend on the index.
    DefaultLightParams(0, &p);
    ExpectVector(1, 1, 1, 1, p.diffuse);
    ExpectVector(1, 1, 1, 1, p.specular);
    ExpectVector(0, 0, 1, 0, p.position);
    DefaultLightParams(3, &p);
    ExpectVector(0, 0, 0, 1, p.diffuse);
    ExpectVector(0, 0, 0, 1, p.ambient);
    ExpectVector(0, 0, -1, 0, p.spotDirection);
    EXPECT_FLOAT_EQ(180, p.cutoff);
    EXPECT_FLOAT_EQ(1, p.constant);
}

TEST(HardwareLights, TheLightLimitIsCutTo32AndZeroIsFatal)
{
    // Only a value above 32 is cut; 8 and 32 itself come back unchanged.
    EXPECT_EQ(32, CheckedMaxLights(64));
    EXPECT_EQ(8, CheckedMaxLights(8));
    EXPECT_EQ(32, CheckedMaxLights(32));
    EXPECT_FATAL(CheckedMaxLights(0), "");
}

TEST(Console, LinesScrollWhenFullAndReplaceRewritesTheNextSlot)
{
    int count = 0;
    char lines[32][ZV_NAME_SIZE] = {};
    // Fills slots 0 to 31 without scrolling, so the next added line is the first that has to push
    // one out.
    for (int i = 0; i < 32; ++i)
        ConsoleAddLine(&count, lines, ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(32, count);
    ConsoleAddLine(&count, lines, "line 32"); // the 33rd drops the first
    EXPECT_EQ(32, count);
    EXPECT_STREQ("line 1", lines[0]);
    EXPECT_STREQ("line 32", lines[31]);
    ConsoleReplaceLine(count, lines, "progress");
    EXPECT_STREQ("progress", lines[31]);
    EXPECT_STREQ("line 31", lines[30]);
    ConsoleAddLine(&count, lines, nullptr); // scrolls in an empty line
    EXPECT_STREQ("", lines[31]);
    EXPECT_STREQ("progress", lines[30]);
}

TEST(Console, ReplaceBeforeFullWritesAfterTheLastLineAndLongTextsAreCut)
{
    int count = 0;
    char lines[32][ZV_NAME_SIZE] = {};
    ConsoleAddLine(&count, lines, "first");
    // With count 1 the text goes to slot 1, just after the last line. The count does not grow, so
    // the second call hits the same slot and the next added line takes it over.
    ConsoleReplaceLine(count, lines, "loading 10%");
    ConsoleReplaceLine(count, lines, "loading 20%");
    EXPECT_EQ(1, count);
    EXPECT_STREQ("loading 20%", lines[1]);
    ConsoleAddLine(&count, lines, ""); // an empty text adds an empty line over the progress
    EXPECT_EQ(2, count);
    EXPECT_STREQ("", lines[1]);

    const std::string longText(3000, 'x');
    // The count is 2, so the text goes to slot 2, cut to 1023 characters to leave room for the
    // terminating zero.
    ConsoleAddLine(&count, lines, longText.c_str());
    EXPECT_EQ(1023u, std::string(lines[2]).size());
    ConsoleAddLine(&count, lines, "short"); // no leftovers of the long line behind the new text
    EXPECT_STREQ("short", lines[3]);
}

TEST(TextureRecords, DefaultsAndTheSharingRule)
{
    c_TEXMAP cached, request;
    EXPECT_EQ(0u, cached.glName);
    EXPECT_EQ(1, cached.compress);
    EXPECT_EQ(GL_BGRA, cached.format);
    EXPECT_EQ(SOLIDITY_UNKNOWN, cached.solidity);
    EXPECT_FLOAT_EQ(1.0f, cached.alphaFactor);
    // The two names differ only in letter case and in the kind of slash, and must still count as
    // one picture.
    zvCopyName(cached.baseName, "Walls/Brick.png", ZV_NAME_SIZE);
    zvCopyName(request.baseName, "walls\\brick.PNG", ZV_NAME_SIZE);
    cached.width = cached.height = 256;
    EXPECT_EQ(1, cached.IsSameAs(&request)); // names by fnamecmp; sizes of pictures do not matter

    request.doNotShare = 1;
    EXPECT_EQ(0, cached.IsSameAs(&request));
    EXPECT_EQ(1, request.IsSameAs(&cached)); // only the request's own flag counts
    request.doNotShare = 0;

    request.alphaFactor = 0.5f;
    EXPECT_EQ(0, cached.IsSameAs(&request));
    request.alphaFactor = 1.0f;
    zvCopyName(request.alphaName, "mask.png", ZV_NAME_SIZE);
    EXPECT_EQ(0, cached.IsSameAs(&request));
    request.alphaName[0] = '\0';
    // Each option is raised by one and put back, so exactly one field differs at every comparison.
    // The check after the loop shows that the records match again. An int option added to the
    // sharing rule belongs in this list.
    for (int c_TEXMAP::*option : {&c_TEXMAP::compress, &c_TEXMAP::blackIsTransparent, &c_TEXMAP::mipmap,
                                  &c_TEXMAP::linear, &c_TEXMAP::repeat, &c_TEXMAP::format, &c_TEXMAP::type,
                                  &c_TEXMAP::hasInternalFormat, &c_TEXMAP::internalFormat})
    {
        request.*option += 1;
        EXPECT_EQ(0, cached.IsSameAs(&request));
        request.*option -= 1;
    }
    EXPECT_EQ(1, cached.IsSameAs(&request));
}

TEST(TextureRecords, WhiteImagesShareOnlyAtTheSameSize)
{
    // Neither record is given a picture name, so no file fixes the size and the sides take part in
    // the comparison: 512 x 256 matches itself but not 512 x 512.
    c_TEXMAP cached, request;
    cached.width = 512;
    cached.height = 256;
    request.width = 512;
    request.height = 256;
    EXPECT_EQ(1, cached.IsSameAs(&request));
    request.height = 512;
    EXPECT_EQ(0, cached.IsSameAs(&request));

    c_TEXMAP_CUBEMAP cube, cubeRequest;
    for (int i = 0; i < 6; ++i)
        cube.width[i] = cube.height[i] = cubeRequest.width[i] = cubeRequest.height[i] = 64;
    EXPECT_EQ(1, cube.IsSameAs(&cubeRequest));
    // Only side 4 differs, so comparing the first side alone would not be enough.
    cubeRequest.width[4] = cubeRequest.height[4] = 128;
    EXPECT_EQ(0, cube.IsSameAs(&cubeRequest));
}

TEST(TextureRecords, CopyFromTakesEveryField)
{
    c_TEXMAP a, b;
    zvCopyName(a.baseName, "a.png", ZV_NAME_SIZE);
    zvCopyName(a.alphaName, "b.png", ZV_NAME_SIZE);
    a.width = 8;
    a.height = 4;
    a.solidity = SOLIDITY_BLENDED;
    a.alphaFactor = 0.25f;
    b.CopyFrom(a);
    EXPECT_STREQ("a.png", b.baseName);
    EXPECT_STREQ("b.png", b.alphaName);
    EXPECT_EQ(8, b.width);
    EXPECT_EQ(SOLIDITY_BLENDED, b.solidity);
    EXPECT_EQ(1, b.IsSameAs(&a));
    // Neither record was ever loaded, so Bind has to stop before it needs a context.
    EXPECT_FATAL(b.Bind(), "Texture not loaded !");
}

TEST(CubeMapSides, TargetsDirectionsAndUpVectors)
{
    const float dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The up vector may not be parallel to the viewing direction, so the two y sides use the z
    // axis while the others use -y.
    const float ups[6][3] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
    for (int side = 0; side < 6; ++side)
    {
        // OpenGL numbers the six face targets in a row, in the order +x, -x, +y, -y, +z, -z, so
        // the side is simply added to the first target.
        EXPECT_EQ(GLenum(0x8515 + side), GetCubemapSideTarget(side));
        c_VECTOR d, u;
        GetCubemapSideDirection(&d, side);
        // The helper returns its own first argument, so a call can stand directly inside another
        // call's argument list.
        EXPECT_EQ(&u, GetCubemapSideUp(&u, side));
        EXPECT_EQ(dirs[side][0], d.x);
        EXPECT_EQ(dirs[side][1], d.y);
        EXPECT_EQ(dirs[side][2], d.z);
        EXPECT_EQ(ups[side][0], u.x);
        EXPECT_EQ(ups[side][1], u.y);
        EXPECT_EQ(ups[side][2], u.z);
        EXPECT_EQ(0.0f, u.w);
    }
    c_VECTOR v;
    // Valid sides are 0 to 5; the values tried are the first one past the end, a negative one and
    // one further out.
    EXPECT_FATAL(GetCubemapSideTarget(6), "");
    EXPECT_FATAL(GetCubemapSideDirection(&v, -1), "");
    EXPECT_FATAL(GetCubemapSideUp(&v, 7), "");
}
