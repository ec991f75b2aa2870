// The intro's scenes, pictures and pack (see intro_data.h). Frames run at 30 per second; the
// scene's keyframer spans 0..600 and the title scene's 0..300, past the last frame the intro's
// timeline sets in each.
#include "intro_data.h"

#include "picture_writer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float PI = 3.14159265f;

// Position and scale keys use a, b, c as x, y, z; rotation keys hold an angle in radians in a and
// the axis in b, c, d.
c_TDS_KEY Key(uint32_t frame, float a, float b = 0, float c = 0, float d = 0)
{
    return c_TDS_KEY{frame, {a, b, c, d}};
}

c_TDS_TRACK Track(std::vector<c_TDS_KEY> keys, uint16_t flags = 0)
{
    return c_TDS_TRACK{flags, std::move(keys)};
}

// Takes the mesh by value and returns it with one position key at frame 0, which callers may
// replace with a longer track. The parent is an index into the scene's meshes, -1 for none; a
// child's position is an offset from its parent.
c_TDS_MESH Placed(c_TDS_MESH m, const std::string& material, c_TDS_V3 at, int parent = -1)
{
    m.material = material;
    m.position = Track({Key(0, at.x, at.y, at.z)});
    m.parent = parent;
    return m;
}

// The plane circles the target at 24 units up, once every 300 frames, counter-clockwise seen
// from above; its heading turns with it (keys of +30 degrees about y).
c_TDS_V3 PlaneAt(float frame)
{
    // Frame 0 gives (40, 24, 0) and frame 75, a quarter turn, about (0, 24, 40).
    float a = frame / 300.0f * 2 * PI;
    return {40 * std::cos(a), 24, 40 * std::sin(a)};
}

// Finds the first mesh of that name, so a parent must be pushed before its children look it up. A
// name not found gives -1, which is also the value for no parent.
int Index(const c_TDS_SCENE& s, const std::string& name)
{
    for (size_t i = 0; i < s.meshes.size(); ++i)
        if (s.meshes[i].name == name)
            return (int)i;
    return -1;
}

c_TDS_CAMERA Camera(const std::string& name, c_TDS_V3 from, c_TDS_V3 to, float lens)
{
    c_TDS_CAMERA c;
    c.name = name;
    c.position = from;
    c.target = to;
    c.lens = lens;
    return c;
}

// ---- pictures ----
uint32_t Rgb(int r, int g, int b)
{
    // The clamp must come before the shifts, or a channel outside 0 to 255 would spill into its
    // neighbours. The painters rely on it: adding grain to a bright red of 251 can reach 266,
    // which is stored as 255.
    auto c = [](int v) { return (uint32_t)std::clamp(v, 0, 255); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// A small integer hash: texture grain without any random state.
int Grain(int x, int y, int salt)
{
    // The sums are unsigned so that overflow wraps in a defined way, and the same texel and salt
    // give the same grain on every run.
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The mask keeps five bits, 0 to 31, so the result runs from -16 to 15; painters that halve it
    // get -8 to 7.
    return (int)((h ^ (h >> 16)) & 31) - 16;
}

std::vector<uint8_t> Sun()
{
    return zvWriteJpeg(zvPaintImage(256, 256,
                                    [](int x, int y)
                                    {
                                        // The glow is centred on texel (170, 70) and reaches zero
                                        // 128 texels away; the core has a radius of 0.18 * 128,
                                        // about 23 texels.
                                        float dx = (x - 170) / 128.0f, dy = (y - 70) / 128.0f;
                                        float d = std::sqrt(dx * dx + dy * dy);
                                        float glow = std::max(0.0f, 1.0f - d);
                                        float core = d < 0.18f ? 1.0f : 0.0f;
                                        // Red falls linearly, green with the square and blue with
                                        // the cube, so the glow reddens outwards. At half the
                                        // distance the colour is (140, 50, 11).
                                        return Rgb((int)(255 * std::max(glow * 1.1f, core)),
                                                   (int)(200 * glow * glow + 55 * core),
                                                   (int)(90 * glow * glow * glow));
                                    }),
                       90);
}

std::vector<uint8_t> Ground()
{
    return zvWriteJpeg(zvPaintImage(128, 128,
                                    [](int x, int y)
                                    {
                                        // Squares of 32 texels alternate, four along each side;
                                        // the even number lets the pattern continue when the
                                        // picture is tiled.
                                        int field = ((x / 32) + (y / 32)) % 2;
                                        int g = Grain(x, y, 1);
                                        return field ? Rgb(70 + g, 110 + g, 40 + g / 2)
                                                     : Rgb(95 + g, 90 + g, 50 + g / 2);
                                    }),
                       85);
}

std::vector<uint8_t> Wall()
{
    return zvWriteJpeg(
        zvPaintImage(128, 128,
                     [](int x, int y)
                     {
                         // Each 32-texel tile has one window, columns 9 to 23 and rows 11 to 25,
                         // 15 texels each way, so the picture holds 16 windows.
                         bool window = (x % 32) > 8 && (x % 32) < 24 && (y % 32) > 10 && (y % 32) < 26;
                         int g = Grain(x, y, 2) / 2;
                         return window ? Rgb(40, 60 + g, 110 + g) : Rgb(170 + g, 160 + g, 150 + g);
                     }),
        85);
}

std::vector<uint8_t> Sky()
{
    // The colour runs from (20, 40, 120) in the top row to (62, 167, 247) in the last, within
    // range without clamping.
    return zvWriteJpeg(zvPaintImage(128, 128, [](int, int y) { return Rgb(20 + y / 3, 40 + y, 120 + y); }),
                       85);
}

std::vector<uint8_t> Metal()
{
    return zvWriteBmp(zvPaintImage(64, 64,
                                   [](int x, int y)
                                   {
                                       bool seam = x % 16 == 0 || y % 16 == 0;
                                       int g = Grain(x, y, 3) / 2;
                                       return seam ? Rgb(60, 60, 70) : Rgb(150 + g, 155 + g, 165 + g);
                                   }));
}

// 62 texels wide: BMP rows of 186 bytes, padded to 188.
std::vector<uint8_t> Target()
{
    return zvWriteBmp(zvPaintImage(62, 62,
                                   [](int x, int y)
                                   {
                                       // 30.5 is the middle of columns 0 to 61. The rings are 5
                                       // texels wide and the even ones are red, so the bull's-eye
                                       // is red out to a distance of 5.
                                       float d = std::hypot(x - 30.5f, y - 30.5f);
                                       return ((int)(d / 5) % 2) ? Rgb(230, 230, 230) : Rgb(210, 30, 30);
                                   }));
}

std::vector<uint8_t> Wing()
{
    return zvWritePng(
        zvPaintImage(64, 64, [](int x, int) { return (x / 8) % 2 ? Rgb(200, 20, 30) : Rgb(240, 240, 240); }));
}

// Bright at the middle rows, darker towards the poles, with a grain of flicker.
std::vector<uint8_t> Fire()
{
    return zvWritePng(zvPaintImage(64, 64,
                                   [](int x, int y)
                                   {
                                       // f is 0.9875 at the two middle rows and 0.2125 at the
                                       // first and last, so red falls from about 251 to 54 before
                                       // grain; the powers of f make green and blue fall faster.
                                       float f = 1.0f - std::fabs(y - 31.5f) / 40.0f;
                                       int g = Grain(x, y, 4);
                                       return Rgb((int)(255 * f) + g, (int)(170 * f * f) + g,
                                                  (int)(40 * f * f * f));
                                   }));
}

// 16 bits per channel: the loader reduces it to 8 bits.
std::vector<uint8_t> Shock()
{
    return zvWritePng(zvPaintImage(64, 64,
                                   [](int x, int y)
                                   {
                                       float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
                                       // Brightness peaks at d = 0.7, about 22 texels out, and
                                       // reaches zero 0.25 to either side, at 0.45 and 0.95. The
                                       // middle of each edge has d = 0.98, so the ring ends inside
                                       // the picture there.
                                       float f = std::max(0.0f, 1.0f - std::fabs(d - 0.7f) * 4);
                                       return Rgb((int)(200 * f), (int)(220 * f), (int)(255 * f));
                                   }),
                      true);
}

// Interlaced.
std::vector<uint8_t> Logo()
{
    return zvWritePng(zvPaintImage(128, 64,
                                   [](int x, int y)
                                   {
                                       bool bar =
                                           (y > 12 && y < 24) || (y > 40 && y < 52) || (x > 56 && x < 72);
                                       return bar ? Rgb(255, 200, 40) : Rgb(30 + x / 4, 20, 60 + y);
                                   }),
                      false, true);
}

std::vector<uint8_t> Black()
{
    return zvWritePng(zvPaintImage(64, 64, [](int, int) { return 0u; }));
}
} // namespace

c_TDS_SCENE zvIntroScene()
{
    c_TDS_SCENE s;
    s.startFrame = 0;
    s.endFrame = 600;
    // Meshes refer to these materials by name, and the picture names must match entries of
    // zvIntroPackFiles.
    s.materials = {
        {"Ground", "ground.jpg"},
        {"Wall", "wall.jpg"},
        {"Metal", "metal.bmp"},
        {"Wing", "wing.png"},
        {"Target", "target.bmp"},
        {"Fire", "fire.png", {1, 0.6f, 0.2f}, 0.1f, true},
        {"Shock", "shock.png", {0.8f, 0.9f, 1}, 0.3f, true},
    };
    s.meshes.push_back(Placed(TdsGrid("Ground", 400, 10), "Ground", {0, 0, 0}));
    // The targets.
    s.meshes.push_back(Placed(TdsBox("Box09", 6, 10, 6), "Wall", {-12, 5, 4}));
    s.meshes.push_back(Placed(TdsBox("Box10", 8, 6, 8), "Wall", {10, 3, -6}));
    s.meshes.push_back(Placed(TdsBox("Box11", 5, 14, 5), "Wall", {2, 7, 12}));
    s.meshes.push_back(Placed(TdsCylinder("Cylinder02", 3, 16, 12), "Metal", {-4, 8, -12}));
    for (auto [name, at] :
         {std::pair{"Wir1", c_TDS_V3{18, 14, 10}}, std::pair{"Wir2", c_TDS_V3{-20, 14, -4}}})
    {
        c_TDS_MESH rotor = Placed(TdsBox(name, 1, 12, 0.5f), "Metal", at);
        // A turbine rotor: keys of +7 rad every 20 frames, beyond a turn each.
        std::vector<c_TDS_KEY> keys;
        // A rotation key's angle counts from the key before it, so the first is 0 and the 30 that
        // follow add up to 210 rad by frame 600.
        for (uint32_t f = 0; f <= 600; f += 20)
            keys.push_back(Key(f, f == 0 ? 0.0f : 7.0f, 0, 0, 1));
        rotor.rotation = Track(keys);
        s.meshes.push_back(rotor);
    }
    s.meshes.push_back(Placed(TdsCylinder("Tnt03", 1, 3, 8), "Metal", {6, 1.5f, 6}));
    s.meshes.push_back(Placed(TdsBox("Lotki03", 2.4f, 0.3f, 2.4f), "Wing", {6, 3.1f, 6}));
    s.meshes.push_back(Placed(TdsRing("Circle3", 6, 9, 24), "Target", {0, 0.1f, 0}));

    // The plane: a fuselage that flies the circle, with wings, propeller and rockets as children.
    c_TDS_MESH body = TdsBox("Kadlub", 2, 2, 10);
    body.material = "Metal";
    std::vector<c_TDS_KEY> path, heading;
    // 25 frames are a twelfth of the 300-frame circle, so position and heading both step by 30
    // degrees. Changing one step alone would turn the nose off the path. At frame 0 the plane
    // moves along +z, the way the fuselage points, so the heading starts at 0.
    for (uint32_t f = 0; f <= 600; f += 25)
    {
        c_TDS_V3 p = PlaneAt((float)f);
        path.push_back(Key(f, p.x, p.y, p.z));
        heading.push_back(Key(f, f == 0 ? 0.0f : -PI / 6, 0, 1, 0));
    }
    body.position = Track(path);
    body.rotation = Track(heading);
    s.meshes.push_back(body);
    // The lookup has to follow the push of the fuselage; the wings, propeller and rockets below
    // all hang on this index.
    int plane = Index(s, "Kadlub");
    s.meshes.push_back(Placed(TdsBox("Skrzydlo05", 16, 0.6f, 3), "Wing", {0, 0, 0}, plane));
    s.meshes.push_back(Placed(TdsBox("Skrzydlo6", 18, 0.6f, 3.4f), "Metal", {0, 0.2f, 0}, plane));
    c_TDS_MESH prop = Placed(TdsBox("Wirnik23", 0.4f, 6, 0.4f), "Metal", {0, 0, 5.4f}, plane);
    std::vector<c_TDS_KEY> spin;
    // A full turn every 10 frames is three turns a second at 30 frames per second. It works
    // because the angles are relative; as absolute angles, 0 and a full turn would be the same
    // pose.
    for (uint32_t f = 0; f <= 600; f += 10)
        spin.push_back(Key(f, f == 0 ? 0.0f : 2 * PI, 0, 0, 1));
    prop.rotation = Track(spin);
    s.meshes.push_back(prop);
    // Two salvos of rockets leave the wings forward (the fuselage's +z), each with its flame.
    const struct
    {
        const char* rocket;
        const char* flame;
        float x;
        uint32_t start, end;
    } rockets[] = {{"Rck1", "Rcw1", -5, 260, 330},
                   {"Rck2", "Rcw2", 5, 260, 330},
                   {"Rck3", "Rcw3", -6, 495, 560},
                   {"Rck4", "Rcw4", 6, 495, 560}};
    for (const auto& r : rockets)
    {
        c_TDS_MESH rocket = Placed(TdsCylinder(r.rocket, 0.3f, 3, 8), "Metal", {r.x, -0.8f, 0}, plane);
        // The cylinder stands along y, so a quarter turn about x lays it along the fuselage's z
        // axis.
        rocket.rotation = Track({Key(0, PI / 2, 1, 0, 0)});
        // This replaces the single key set by Placed. The keys are offsets from the plane: the
        // first salvo covers 140 units in 70 frames, 2 units a frame.
        rocket.position = Track({Key(r.start, r.x, -0.8f, 0), Key(r.end, r.x, -0.8f, 140)});
        s.meshes.push_back(rocket);
        // The index is taken between the two pushes, while the rocket is still the last mesh. The
        // flame then sits at -2 on the rocket's own length axis, just past its end at -1.5.
        int parent = (int)s.meshes.size() - 1;
        c_TDS_MESH flame = Placed(TdsSphere(r.flame, 0.7f, 4, 6), "Fire", {0, -2, 0}, parent);
        // The first and last keys are equal, so the 20-frame flicker can repeat without a jump.
        flame.scale = Track({Key(0, 1, 2.5f, 1), Key(10, 1.3f, 3.5f, 1.3f), Key(20, 1, 2.5f, 1)}, 3);
        s.meshes.push_back(flame);
    }
    // The bomb falls from the plane's place at frame 370 onto the target by frame 416.
    c_TDS_V3 drop = PlaneAt(370);
    // The bomb has no parent, so its keys are scene positions and the plane's later motion does
    // not carry it along. Frame 370 is 84 degrees into the second circle, about (4.2, 24, 39.8).
    c_TDS_MESH bomb = Placed(TdsCylinder("Tnt01", 0.8f, 3, 8), "Metal", drop);
    bomb.position = Track({Key(370, drop.x, drop.y, drop.z), Key(416, 0, 1, 0)});
    s.meshes.push_back(bomb);
    // The index argument is worked out before push_back adds the fins, so it still points at the
    // bomb.
    s.meshes.push_back(Placed(TdsBox("Lotki04", 2, 0.3f, 2), "Wing", {0, 1.8f, 0}, (int)s.meshes.size() - 1));
    // Shock waves and the explosion.
    for (auto [name, y, from, to] :
         {std::tuple{"Circle01", 0.3f, 416u, 451u}, std::tuple{"Circle02", 0.6f, 420u, 451u}})
    {
        c_TDS_MESH ring = Placed(TdsRing(name, 2, 3, 24), "Shock", {0, y, 0});
        // Only x and z grow, so the ring stays flat while its outer radius goes from 1.5 to 36.
        // The first ring starts at 416, the frame in which the bomb lands.
        ring.scale = Track({Key(from, 0.5f, 1, 0.5f), Key(to, 12, 1, 12)});
        s.meshes.push_back(ring);
    }
    // Four rings stand 3 units apart in height and spread together, their outer radius growing
    // from 2.5 to 15.
    for (auto [name, y] : {std::pair{"Circle04", 2.0f}, std::pair{"Circle05", 5.0f},
                           std::pair{"Circle06", 8.0f}, std::pair{"Circle7", 11.0f}})
    {
        c_TDS_MESH ring = Placed(TdsRing(name, 1.5f, 2.5f, 20), "Shock", {0, y, 0});
        ring.scale = Track({Key(430, 1, 1, 1), Key(459, 6, 1, 6)});
        s.meshes.push_back(ring);
    }
    for (int i = 1; i <= 6; ++i)
    {
        // The balls leave 60 degrees apart and each ends 2 units higher than the one before: ball
        // 1 ends near (7, 8, 12.1), ball 6 at height 18.
        float a = (float)i / 6 * 2 * PI;
        c_TDS_MESH ball = Placed(TdsSphere("Expl" + std::to_string(i), 2, 6, 8), "Fire", {0, 2, 0});
        ball.position =
            Track({Key(437, 0, 2, 0), Key(550, 14 * std::cos(a), 6 + 2.0f * i, 14 * std::sin(a))});
        // With a mesh radius of 2, the ball swells from 0.6 to 6 by frame 480 and shrinks to 3 by
        // frame 550.
        ball.scale = Track({Key(437, 0.3f, 0.3f, 0.3f), Key(480, 3, 3, 3), Key(550, 1.5f, 1.5f, 1.5f)});
        s.meshes.push_back(ball);
    }

    c_TDS_V3 centre{0, 4, 0};
    s.cameras.push_back(Camera("Camera01", {70, 30, -60}, centre, 35));
    c_TDS_CAMERA c2 = Camera("Camera02", {-50, 12, 40}, centre, 28);
    // The first key repeats the camera's plain position, so the two must be changed together.
    c2.position_track = Track({Key(0, -50, 12, 40), Key(250, 10, 20, 55)});
    s.cameras.push_back(c2);
    c_TDS_CAMERA c3 = Camera("Camera03", {0, 60, -70}, centre, 35);
    std::vector<c_TDS_KEY> follow;
    // These are the same 25-frame steps as the fuselage's path, so the camera's target matches the
    // plane at each key and its track must follow any change to that path.
    for (uint32_t f = 0; f <= 600; f += 25)
    {
        c_TDS_V3 p = PlaneAt((float)f);
        follow.push_back(Key(f, p.x, p.y, p.z));
    }
    c3.target_track = Track(follow);
    s.cameras.push_back(c3);
    s.cameras.push_back(Camera("Camera04", {45, 18, 45}, centre, 50));
    s.cameras.push_back(Camera("Camera05", {-30, 6, -30}, {0, 10, 0}, 24));
    s.cameras.push_back(Camera("Camera06", {0, 30, 50}, {0, 6, 0}, 35));
    c_TDS_CAMERA c7 = Camera("Camera07", {35, 8, -20}, centre, 28);
    c7.position_track = Track({Key(370, 35, 8, -20), Key(595, 25, 40, -45)});
    s.cameras.push_back(c7);
    c_TDS_LIGHT sun;
    sun.name = "Sun";
    sun.position = {100, 150, -80};
    sun.colour = {1, 0.95f, 0.8f};
    s.lights.push_back(sun);
    return s;
}

c_TDS_SCENE zvIntroRScene()
{
    c_TDS_SCENE s;
    s.startFrame = 0;
    s.endFrame = 300;
    s.materials = {{"Sky", "sky.jpg"},
                   {"Logo", "logo.png"},
                   {"Metal", "metal.bmp"},
                   {"Fire", "fire.png", {1, 1, 1}, 0, true}};
    c_TDS_MESH back = Placed(TdsBox("Back", 160, 100, 1), "Sky", {0, 0, 60});
    s.meshes.push_back(back);
    c_TDS_MESH title = Placed(TdsBox("Title", 24, 12, 1), "Logo", {0, 9, 10});
    // The angles are relative, so the title swings to 0.3 rad at frame 150 and then back through 0
    // to -0.3 at frame 300.
    title.rotation = Track({Key(0, 0, 0, 1, 0), Key(150, 0.3f, 0, 1, 0), Key(300, -0.6f, 0, 1, 0)});
    s.meshes.push_back(title);
    for (auto [name, x, turn] : {std::tuple{"Lose1", -9.0f, 7.0f}, std::tuple{"Lose2", 9.0f, -7.0f}})
    {
        // The std::string makes == compare the text; name is a plain character pointer, and
        // comparing it with the literal directly would compare addresses.
        c_TDS_MESH shape =
            Placed(TdsBox(name, 6, 6, 6), name == std::string("Lose1") ? "Metal" : "Fire", {x, -5, 10});
        std::vector<c_TDS_KEY> keys;
        // The two shapes turn in opposite directions, 7 rad every 30 frames, about the tilted axis
        // (0.6, 0.8, 0), which has length 1.
        for (uint32_t f = 0; f <= 300; f += 30)
            keys.push_back(Key(f, f == 0 ? 0.0f : turn, 0.6f, 0.8f, 0));
        shape.rotation = Track(keys);
        s.meshes.push_back(shape);
    }
    c_TDS_CAMERA c1 = Camera("Camera01", {0, 0, -40}, {0, 0, 10}, 35);
    c1.position_track = Track({Key(0, 0, 0, -45), Key(300, 0, 2, -32)});
    s.cameras.push_back(c1);
    return s;
}

std::vector<c_PACK_FILE> zvIntroPackFiles()
{
    std::vector<c_PACK_FILE> files = {
        {"fire.png", Fire()},     {"ground.jpg", Ground()}, {"h_slince.jpg", Sun()},
        {"logo.png", Logo()},     {"metal.bmp", Metal()},   {"music.xm", zvGenRoundModule()},
        {"s_black.png", Black()}, {"shock.png", Shock()},   {"sky.jpg", Sky()},
        {"target.bmp", Target()}, {"wall.jpg", Wall()},     {"wing.png", Wing()},
    };
    // The list already stands in byte order ("s_black.png" before "shock.png", as '_' sorts below
    // 'h'); the sort keeps that true wherever a new entry is added.
    std::sort(files.begin(), files.end(),
              [](const c_PACK_FILE& a, const c_PACK_FILE& b) { return a.name < b.name; });
    return files;
}

std::vector<c_GEN_FILE> zvIntroShippedFiles()
{
    std::vector<c_GEN_FILE> out = {{"data/intro/scene.3ds", TdsWrite(zvIntroScene())},
                                   {"data/intro/rscene.3ds", TdsWrite(zvIntroRScene())}};
    // The pictures and music are made once, so the loose files and the pack hold the same bytes in
    // the same order.
    std::vector<c_PACK_FILE> pack = zvIntroPackFiles();
    for (const c_PACK_FILE& f : pack)
        out.push_back({"data/intro/pack/" + f.name, f.bytes});
    out.push_back({"Kestra.dna", zvWritePack(pack)});
    return out;
}
