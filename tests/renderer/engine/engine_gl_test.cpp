// The scene engine on a real GL driver: flare visibility read from the depth buffer, and a
// projector texture and a shadow buffer created by the real texture cache.
#include "renderer/library/render_engine_services.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/engine/render_engine.h"
#include "renderer/driver/texmap.h"
#include "tests/renderer/engine/engine_gl_fixture.h"

#include <memory>
#include <vector>

namespace
{
// The engine's services without a render pool or materials.
class GlServices : public c_RENDER_ENGINE_SERVICES
{
  public:
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE*) override { return nullptr; }
    void PoolAdd(c_ENTITY*, int, int) override {}
    void PoolDrawFlareEntity(c_ENTITY*) override {}
    unsigned MaterialLoad(const char*, int) override { return 0; }
    int MaterialDeleteByName(const char*) override { return 0; }
    int MaterialRelease(unsigned) override { return 0; }
    c_MATERIAL_INTERFACE* MaterialLookup(unsigned) override { return nullptr; }
    void ShowLoadingProgress(const char*, int) override {}
};

class EngineGlTest : public EngineGlTestBase<GlServices>
{
  protected:
    // Clears depth to the far plane and, when asked, draws a quad at NDC depth -0.5 over the
    // centre of the window (identity matrices: NDC = world).
    void PrepareDepth(int occluded)
    {
        c_GLDRIVER::RestoreBaseState();
        glViewport(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
        SetIdentityView();
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
        if (occluded)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_ALWAYS);
            glBegin(GL_QUADS);
            glVertex3f(-0.5f, -0.5f, -0.5f);
            glVertex3f(0.5f, -0.5f, -0.5f);
            glVertex3f(0.5f, 0.5f, -0.5f);
            glVertex3f(-0.5f, 0.5f, -0.5f);
            glEnd();
            glDisable(GL_DEPTH_TEST);
        }
        glFinish();
    }
};

} // namespace

TEST_F(EngineGlTest, FlareFadesByWhatTheDepthBufferShows)
{
    c_FLARE* flare = engine->AllocFlare();
    flare->Size = 0.1f;
    flare->Position = c_VECTOR(0, 0, 0, 1); // NDC depth 0: behind the occluder at -0.5
    engine->SpawnFlare(flare);
    c_FLARE* outside = engine->AllocFlare();
    outside->Position = c_VECTOR(2, 0, 0, 1); // beyond the right edge of the view
    engine->SpawnFlare(outside);

    PrepareDepth(0);
    engine->FrameTime = 1000;
    engine->UpdateFlares();
    engine->FrameTime = 1500;
    engine->UpdateFlares();
    EXPECT_NEAR(0.5f, flare->Intensity, 1e-3f);
    EXPECT_EQ(FLARE_FADE_IN, flare->FadeState);
    EXPECT_EQ(0.0f, outside->Intensity);
    EXPECT_EQ(0u, outside->FadeMark); // never seen

    PrepareDepth(1);
    engine->FrameTime = 1600;
    engine->UpdateFlares();
    EXPECT_EQ(FLARE_FADE_OUT, flare->FadeState);
    engine->FrameTime = 1800;
    engine->UpdateFlares();
    EXPECT_LT(flare->Intensity, 0.5f);
    engine->FreeFlare(flare);
    engine->FreeFlare(outside);
}

TEST_F(EngineGlTest, ProjectorTextureAndShadowBufferAreCreatedForReal)
{
    std::vector<unsigned int> pixels(16 * 16, 0xFF336699u);
    char name[ZV_NAME_SIZE];
    ASSERT_NE(0, zvOstrelMakeMemName(pixels.data(), 16, 16, 4, name, sizeof name));
    c_PROJECTOR* projector = engine->AllocProjector();
    projector->SetBaseName(0, name);
    engine->SpawnProjector(projector);
    c_SHADOW_EMITER* emiter = engine->AllocShadowEmiter();
    emiter->SizeCode = 3;
    engine->SpawnShadowEmiter(emiter);

    engine->UpdateProjectorTextures();
    engine->UpdateShadowTextures();
    c_TEXMAP* picture = engine->projectorContainer->GetNthExtra(0).Texture2D;
    c_TEXMAP* buffer = engine->shadowContainer->GetNthExtra(0).Texture2D;
    ASSERT_NE(nullptr, picture);
    ASSERT_NE(nullptr, buffer);
    EXPECT_TRUE(glIsTexture(picture->glName));
    EXPECT_EQ(16, picture->width);
    EXPECT_TRUE(glIsTexture(buffer->glName));
    EXPECT_EQ(256, buffer->width);
    EXPECT_EQ(256, buffer->height);
    const unsigned pictureName = picture->glName;
    engine->FreeProjector(projector); // unspawning gives the texture back to the cache
    EXPECT_FALSE(glIsTexture(pictureName));
    engine->FreeShadowEmiter(emiter);
    EXPECT_TRUE(driver->textures.IsEmpty());
}
