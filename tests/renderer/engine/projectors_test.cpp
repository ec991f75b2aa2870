// Projector and shadow-emitter textures against a recording fake of the texture cache: reuse while
// nothing changes, replacement when names, options, sizes or the type change, release on unspawn.
#include "engine_fixture.h"

TEST_F(EngineTest, SpotProjectorKeepsItsTextureUntilItChanges)
{
    c_PROJECTOR* p = engine->AllocProjector();
    p->SetBaseName(0, "spot.png");
    // This option reaches the texture cache as black=1 in the log line below.
    p->Stenciled = 1;
    engine->SpawnProjector(p);
    engine->UpdateProjectorTextures();
    // Lowers the flag raised by the spawn, so the next update meets a projector that is not marked
    // as changed.
    engine->projectorContainer->ClearUpdateFlags();
    ASSERT_EQ((std::vector<std::string>{"load2d spot.png repeat=0 black=1 size=0"}), services.textureLog);
    c_TEXMAP* texture = engine->projectorContainer->GetNthExtra(0).Texture2D;
    EXPECT_EQ(0, texture->doNotShare);
    EXPECT_EQ(1, texture->compress);
    EXPECT_EQ(0, texture->mipmap);
    engine->UpdateProjectorTextures(); // unchanged: kept
    p->UpdateFlag = 1;                 // flagged but equal: still kept
    engine->UpdateProjectorTextures();
    EXPECT_EQ(1u, services.textureLog.size());
    // Any difference in the options counts, and the value arrives at the cache as plain on or off:
    // 5 becomes repeat=1.
    p->NoClamp = 5;
    engine->UpdateProjectorTextures();
    // One load from the start, then a delete and a load for the replacement. The old texture goes
    // before the new one is made.
    ASSERT_EQ(3u, services.textureLog.size());
    EXPECT_EQ("delete2d 100", services.textureLog[1]);
    EXPECT_EQ("load2d spot.png repeat=1 black=1 size=0", services.textureLog[2]);
    p->SetBaseName(0, "SPOT.PNG"); // file names compare without case
    engine->UpdateProjectorTextures();
    EXPECT_EQ(3u, services.textureLog.size());
    engine->UnspawnProjector(p);
    EXPECT_EQ(0, services.liveTextures);
    engine->SpawnProjector(p);
    engine->UpdateProjectorTextures();
    EXPECT_EQ(1, services.liveTextures);
    // The projector is still spawned here, so freeing it must also give its texture back.
    engine->FreeProjector(p);
    EXPECT_EQ(0, services.liveTextures);
}

TEST_F(EngineTest, AProjectorThatChangesTypeReleasesTheTextureOfItsOldType)
{
    c_PROJECTOR* p = engine->AllocProjector();
    // All six names are set up front: the spot type loads a single 2D texture, and the cube after
    // the type change can use every side.
    for (int side = 0; side < 6; ++side)
        p->SetBaseName(side, ("side" + std::to_string(side) + ".png").c_str());
    engine->SpawnProjector(p);
    engine->UpdateProjectorTextures();
    EXPECT_NE(nullptr, engine->projectorContainer->GetNthExtra(0).Texture2D);
    p->Type = PR_TYPE_OMNI;
    p->UpdateFlag = 1;
    engine->UpdateProjectorTextures();
    // A slot holds the texture of one type at a time. The 2D texture must be gone once the cube
    // exists, so the live count stays at 1.
    EXPECT_EQ(nullptr, engine->projectorContainer->GetNthExtra(0).Texture2D);
    ASSERT_NE(nullptr, engine->projectorContainer->GetNthExtra(0).Cube);
    EXPECT_EQ(1, services.liveTextures);
    EXPECT_EQ("loadcube side0.png size=0", services.textureLog.back());
    // For a cube every side matters, so a new alpha picture on side 4 alone replaces the texture.
    // The count of 1 shows that the old cube was released.
    p->SetAlphaName(4, "mask.png");
    engine->UpdateProjectorTextures();
    EXPECT_EQ(1, services.liveTextures);
    EXPECT_EQ("mask.png", std::string(engine->projectorContainer->GetNthExtra(0).Cube->alphaName[4]));
    // A value that is neither of the two types ends in a fatal instead of falling back to one of
    // them.
    p->Type = 3;
    p->UpdateFlag = 1;
    EXPECT_FATAL(engine->UpdateProjectorTextures(), "Unknown Projector type !");
    p->Type = PR_TYPE_SPOT;
    // The slot still belongs to the old type, so the update has to create a new texture, and the
    // fake now refuses to. The old one was released beforehand, which leaves no live texture after
    // the failure.
    services.failTextureLoads = 1;
    EXPECT_FATAL(engine->UpdateProjectorTextures(), "Cannot create texture asociated with Projector !");
    EXPECT_EQ(0, services.liveTextures);
    engine->FreeProjector(p);
}

TEST_F(EngineTest, ShadowBuffersFollowTheSizeCode)
{
    c_SHADOW_EMITER* e = engine->AllocShadowEmiter();
    engine->SpawnShadowEmiter(e);
    engine->UpdateShadowTextures();
    c_TEXMAP* buffer = engine->shadowContainer->GetNthExtra(0).Texture2D;
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(128, buffer->width);
    // Each emitter needs a buffer of its own, so the texture must not be shared with another user
    // of the cache.
    EXPECT_EQ(1, buffer->doNotShare);
    EXPECT_EQ(0, buffer->linear);
    EXPECT_EQ(0, buffer->repeat);
    EXPECT_EQ(1, buffer->hasInternalFormat);
    EXPECT_EQ(0x804B, buffer->internalFormat); // GL_INTENSITY8
    EXPECT_EQ(0x1909, buffer->format);         // GL_LUMINANCE
    e->UpdateFlag = 1;
    engine->UpdateShadowTextures(); // same size: kept
    EXPECT_EQ(1u, services.textureLog.size());
    // Size code 3 stands for 256 texels. The buffer is made anew at that width and the 128 one is
    // released, so one texture stays alive.
    e->SizeCode = 3;
    engine->UpdateShadowTextures();
    EXPECT_EQ(256, engine->shadowContainer->GetNthExtra(0).Texture2D->width);
    EXPECT_EQ(1, services.liveTextures);
    // Only the type changes, so the cube takes over the 256 size and replaces the 2D buffer.
    e->Type = SH_TYPE_OMNI;
    engine->UpdateShadowTextures();
    EXPECT_EQ("loadcube  size=256", services.textureLog.back());
    EXPECT_EQ(1, services.liveTextures);
    e->SizeCode = 6;
    EXPECT_FATAL(engine->UpdateShadowTextures(), "Unsupported ShadowEmiter shadowbuffer size !");
    // The size has to be valid again, or the next update could stop at the size check instead of
    // the type check under test.
    e->SizeCode = 2;
    e->Type = 0;
    EXPECT_FATAL(engine->UpdateShadowTextures(), "Unknown ShadowEmiter type !");
    // Puts a valid type back before the unspawn, which then has to release whatever texture the
    // failed updates left.
    e->Type = SH_TYPE_SPOT;
    engine->UnspawnShadowEmiter(e);
    EXPECT_EQ(0, services.liveTextures);
    engine->FreeShadowEmiter(e);
}

// Which changes of a flagged spot projector keep its texture and which make a new one.
TEST_F(EngineTest, ProjectorOptionsDecideWhetherTheTextureIsKept)
{
    struct Case
    {
        const char* change;
        std::function<void(c_PROJECTOR*)> apply;
        // Used as a number in the log check: 1 stands for two new log lines, 0 for none.
        int replaced;
    };
    // A spot projector uses side 0 only, so a name on side 3 changes nothing. Names also compare
    // equal when just the slash direction differs, while a factor of 0.9996 is close enough to the
    // starting one to keep the texture.
    const Case cases[] = {
        {"alpha factor within the tolerance", [](c_PROJECTOR* p) { p->AlphaFactor = 0.9996f; }, 0},
        {"alpha factor beyond it", [](c_PROJECTOR* p) { p->AlphaFactor = 0.9f; }, 1},
        {"do not share", [](c_PROJECTOR* p) { p->UniqueTexture = 1; }, 1},
        {"black is transparent", [](c_PROJECTOR* p) { p->Stenciled = 1; }, 1},
        {"another alpha picture", [](c_PROJECTOR* p) { p->SetAlphaName(0, "mask.png"); }, 1},
        {"a name of an unused cube side", [](c_PROJECTOR* p) { p->SetBaseName(3, "other.png"); }, 0},
        {"the same name with '\\'", [](c_PROJECTOR* p) { p->SetBaseName(0, "maps\\spot.png"); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        // A new projector for each case keeps the changes from adding up.
        c_PROJECTOR* p = engine->AllocProjector();
        p->SetBaseName(0, "maps/spot.png");
        engine->SpawnProjector(p);
        engine->UpdateProjectorTextures();
        // The log keeps growing over all cases, so each one counts from its own starting length.
        const size_t before = services.textureLog.size();
        c.apply(p);
        p->UpdateFlag = 1;
        engine->UpdateProjectorTextures();
        EXPECT_EQ(before + 2 * c.replaced, services.textureLog.size()); // a delete and a load
        EXPECT_EQ(1, services.liveTextures);
        // A kept texture may still carry the earlier factor, so the two need to agree only within
        // the tolerance.
        EXPECT_NEAR(p->AlphaFactor, engine->projectorContainer->GetNthExtra(0).Texture2D->alphaFactor,
                    ZV_EPSILON);
        // Also releases the texture, so the live count starts from zero in the next case.
        engine->FreeProjector(p);
    }
}
