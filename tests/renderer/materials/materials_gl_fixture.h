// GL material tests: the driver tests' window and driver, an engine over the driver's services,
// a material manager, the two maps the render pool would hold, and a snapshot of the GL state
// that every material's End calls must leave.
#pragma once

#include "renderer/driver/gl_driver.h"
#include "renderer/pool/render_engine_services.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"
#include "renderer/materials/materials_menager.h"
#include "renderer/vantel_local.h"
#include "support/fatal_trap.h"
#include "support/temp_dir.h"
#include "tests/renderer/driver/driver_fixture.h"
#include "tools/script_writer/script_writer.h"

#include <cmath>
#include <functional>
#include <memory>

// The library's services without a render pool (the tests draw themselves); the material
// group is the engine's own manager.
class MaterialGlServices : public c_RENDER_ENGINE_SERVICES
{
  public:
    std::vector<c_ENTITY*> queued;
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE*) override { return nullptr; }
    void PoolAdd(c_ENTITY* e, int, int) override { queued.push_back(e); }
    void ShowLoadingProgress(const char*, int) override {}
};

// The GL state a material's End calls leave, as far as the materials touch it.
struct s_GL_STATE
{
    std::vector<int> enables; // per unit 0, 1: the capabilities below
    int depthMask, matrixMode, activeTexture, clientActiveTexture, blendSrc, blendDst, polygonMode[2];
    int colourControl, alphaFunc, envMode[2];
    float alphaRef, colour[4], normal[3], texCoord[2][4], material[4][4], shininess;
    float textureMatrix[2][16];

    static s_GL_STATE Read()
    {
        s_GL_STATE s;
        const GLenum caps[] = {GL_LIGHTING,      GL_FOG,           GL_CULL_FACE,    GL_COLOR_MATERIAL,
                               GL_BLEND,         GL_ALPHA_TEST,    GL_TEXTURE_2D,   GL_TEXTURE_GEN_S,
                               GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &s.activeTexture);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &s.clientActiveTexture);
        for (int unit = 0; unit < 2; ++unit)
        {
            zglActiveTextureARB(GL_TEXTURE0_ARB + unit);
            for (GLenum cap : caps)
                s.enables.push_back(glIsEnabled(cap));
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode[unit]);
            glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.texCoord[unit]);
            glGetFloatv(GL_TEXTURE_MATRIX, s.textureMatrix[unit]);
        }
        zglActiveTextureARB(GLenum(s.activeTexture));
        glGetIntegerv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
        glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &s.colourControl);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
        glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        glGetFloatv(GL_CURRENT_NORMAL, s.normal);
        const GLenum colours[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
        for (int i = 0; i < 4; ++i)
            glGetMaterialfv(GL_FRONT, colours[i], s.material[i]);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &s.shininess);
        return s;
    }

    // The neutral state of the material interface.
    static s_GL_STATE Neutral()
    {
        s_GL_STATE s;
        s.enables.assign(22, 0);
        s.depthMask = 1;
        s.matrixMode = GL_MODELVIEW;
        s.activeTexture = s.clientActiveTexture = GL_TEXTURE0_ARB;
        s.blendSrc = GL_SRC_ALPHA;
        s.blendDst = GL_ONE_MINUS_SRC_ALPHA;
        s.polygonMode[0] = s.polygonMode[1] = GL_FILL;
        s.colourControl = GL_SINGLE_COLOR;
        s.alphaFunc = GL_GREATER;
        s.alphaRef = 0.0f;
        s.envMode[0] = s.envMode[1] = GL_MODULATE;
        const float c[4] = {1, 1, 1, 1}, n[3] = {0, 0, 1}, t[4] = {0, 0, 0, 1};
        std::copy(c, c + 4, s.colour);
        std::copy(n, n + 3, s.normal);
        for (auto& unit : s.texCoord)
            std::copy(t, t + 4, unit);
        const float m[4][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
        for (int i = 0; i < 4; ++i)
            std::copy(m[i], m[i] + 4, s.material[i]);
        s.shininess = 0;
        for (auto& matrix : s.textureMatrix)
        {
            const c_MATRIX identity;
            std::copy(identity.m, identity.m + 16, matrix);
        }
        return s;
    }
};

// Lists the differences of two states ("" when equal).
inline std::string Differences(const s_GL_STATE& a, const s_GL_STATE& b)
{
    std::string out;
    const char* caps[] = {"LIGHTING",   "FOG",   "CULL_FACE", "COLOR_MATERIAL", "BLEND", "ALPHA_TEST",
                          "TEXTURE_2D", "GEN_S", "GEN_T",     "GEN_R",          "GEN_Q"};
    for (size_t i = 0; i < a.enables.size(); ++i)
        if (a.enables[i] != b.enables[i])
            out += std::string(" unit") + std::to_string(i / 11) + ":" + caps[i % 11];
    auto differs = [](const float* x, const float* y, int n)
    {
        for (int i = 0; i < n; ++i)
            if (std::fabs(x[i] - y[i]) > 1e-5f)
                return true;
        return false;
    };
    if (a.depthMask != b.depthMask)
        out += " depthMask";
    if (a.matrixMode != b.matrixMode)
        out += " matrixMode";
    if (a.activeTexture != b.activeTexture || a.clientActiveTexture != b.clientActiveTexture)
        out += " activeUnit";
    if (a.blendSrc != b.blendSrc || a.blendDst != b.blendDst)
        out += " blendFunc";
    if (a.polygonMode[0] != b.polygonMode[0] || a.polygonMode[1] != b.polygonMode[1])
        out += " polygonMode";
    if (a.colourControl != b.colourControl)
        out += " colourControl";
    if (a.alphaFunc != b.alphaFunc || a.alphaRef != b.alphaRef)
        out += " alphaFunc";
    for (int u = 0; u < 2; ++u)
    {
        if (a.envMode[u] != b.envMode[u])
            out += " envMode" + std::to_string(u);
        if (differs(a.texCoord[u], b.texCoord[u], 4))
            out += " texCoord" + std::to_string(u);
        if (differs(a.textureMatrix[u], b.textureMatrix[u], 16))
            out += " textureMatrix" + std::to_string(u);
    }
    if (differs(a.colour, b.colour, 4))
        out += " colour";
    if (differs(a.normal, b.normal, 3))
        out += " normal";
    for (int i = 0; i < 4; ++i)
        if (differs(a.material[i], b.material[i], 4))
            out += " material" + std::to_string(i);
    if (a.shininess != b.shininess)
        out += " shininess";
    return out;
}

class MaterialsGlTest : public DriverTest
{
  protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        if (HasFatalFailure())
            return;
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        manager = engine->Materials;
        rangeMap = LoadMap(MemoryGrey(Ramp(256), 256, 1), 256, 1);
        radialMap = LoadMap(MemoryGrey(Radial(64), 64, 64), 64, 64);
        engine->RangeMap = rangeMap.get();
        engine->RadialMap = radialMap.get();
        white = MemoryPicture(std::vector<unsigned>(16 * 16, 0xFFFFFFFFu), 16, 16);
        c_GLDRIVER::RestoreBaseState();
        glViewport(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
        SetIdentityView();
    }
    void TearDown() override
    {
        engine.reset();
        rangeMap.reset();
        radialMap.reset();
        DriverTest::TearDown();
    }

    static std::vector<unsigned char> Ramp(int n)
    {
        std::vector<unsigned char> g(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            g[size_t(i)] = (unsigned char)i;
        return g;
    }
    // Intensity rising with the distance from the centre, 255 from the edge of the inscribed circle.
    static std::vector<unsigned char> Radial(int n)
    {
        std::vector<unsigned char> g(size_t(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                const float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
                const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy) * 2.1f);
                g[size_t(y) * n + x] = (unsigned char)(d * 255.0f);
            }
        return g;
    }
    // A private, clamped GL_INTENSITY8 grey map, as the render pool loads its maps.
    std::unique_ptr<c_TEXMAP> LoadMap(const std::string& name, int, int)
    {
        auto t = std::make_unique<c_TEXMAP>();
        zvCopyName(t->baseName, name.c_str(), sizeof t->baseName);
        zvCopyName(t->alphaName, name.c_str(), sizeof t->alphaName);
        t->hasInternalFormat = 1;
        t->internalFormat = GL_INTENSITY8;
        t->doNotShare = 1;
        t->compress = 0;
        t->mipmap = 0;
        t->repeat = 0;
        t->linear = 1;
        t->alphaFactor = 1.0f;
        t->format = GL_LUMINANCE;
        t->type = GL_UNSIGNED_BYTE;
        EXPECT_EQ(1, driver->LoadTexmap(t.get()));
        return t;
    }

    c_MATERIAL_INTERFACE* Material(const std::string& name, int type,
                                   const std::function<void(c_SCRIPT_WRITER&)>& keys = {})
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TypeID", type);
        if (keys)
            keys(w);
        const std::string path = dir.File(name);
        w.WriteText(path);
        return manager->Load(path.c_str(), 0);
    }

    static void SetIdentityView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // A quad over NDC x0..x1, y0..y1 at depth 0 with texture coordinates 0..1, facing the viewer.
    static void Quad(float x0, float y0, float x1, float y1)
    {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glTexCoord2f(0, 0), glVertex3f(x0, y0, 0);
        glTexCoord2f(1, 0), glVertex3f(x1, y0, 0);
        glTexCoord2f(1, 1), glVertex3f(x1, y1, 0);
        glTexCoord2f(0, 1), glVertex3f(x0, y1, 0);
        glEnd();
    }
    // The pixel at window (x, y) from the bottom-left.
    static uint32_t Pixel(int x, int y) { return zvgl::ReadPixels(x, y, 1, 1)[0]; }
    static int Red(uint32_t p) { return int((p >> 16) & 255); }
    static int Green(uint32_t p) { return int((p >> 8) & 255); }
    static int Blue(uint32_t p) { return int(p & 255); }

    MaterialGlServices services;
    TempDir dir;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    c_MATERIALS_MENAGER* manager = nullptr; // the engine's
    std::unique_ptr<c_TEXMAP> rangeMap, radialMap;
    std::string white;
};
