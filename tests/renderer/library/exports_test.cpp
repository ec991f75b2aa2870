// The export table before create: the exports that must have their argument refuse NULL with
// "NULL parameter !", every other export does nothing and returns 0 or NULL, and the
// pre-settings act only while the library is not created. No GL is touched.
#include "renderer/library/vantel.h"
#include "renderer/library/library_local.h"

#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
void Flip() {}

// The assertion in SetUp keeps a test's body from running if an earlier one left the library
// marked as created. TearDown resets vantelPreSettings only, not the flip procedure, which is
// stored in vantel. The vector v serves both as a valid argument and as an address to pass off as
// other records.
class ExportsBeforeCreate : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(0, vantel.initialised); }
    void TearDown() override { vantelPreSettings = c_VANTEL_PRESETTINGS(); }
    c_VECTOR v;
    char name[8] = "x";
};

TEST_F(ExportsBeforeCreate, NullArgumentsThatAreFatal)
{
    // The calls are stored as lambdas so that none runs while the table is built; each runs later
    // inside its own EXPECT_FATAL. Where an export takes several required pointers, a row nulls
    // one of them and keeps the other required ones valid, so the error can only come from that
    // argument.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Create", [] { Vantel_Create(640, 480, nullptr); }},
        {"LoadMaterial", [] { Vantel_LoadMaterial(nullptr); }},
        {"DeleteMaterial", [] { Vantel_DeleteMaterial(nullptr); }},
        {"LoadGUITexture", [] { Vantel_LoadGUITexture(nullptr, 0, 0, 0); }},
        {"SetCamera eye", [&] { Vantel_SetCamera(nullptr, &v, &v, 60, 1, 100, 1); }},
        {"SetCamera target", [&] { Vantel_SetCamera(&v, nullptr, &v, 60, 1, 100, 1); }},
        {"SetCamera up", [&] { Vantel_SetCamera(&v, &v, nullptr, 60, 1, 100, 1); }},
        {"SetFog", [] { Vantel_SetFog(nullptr, 1, 2); }},
        {"SetClearColor", [] { Vantel_SetClearColor(nullptr); }},
        {"SpawnDecal position", [&] { Vantel_SpawnDecal(nullptr, &v, 1, 0, 0, 1); }},
        {"SpawnDecal normal", [&] { Vantel_SpawnDecal(&v, nullptr, 1, 0, 0, 1); }},
        {"CastRay start", [&] { Vantel_CastRay(nullptr, &v, 1, nullptr, &v, &v, &v); }},
        {"CastRay direction", [&] { Vantel_CastRay(&v, nullptr, 1, nullptr, &v, &v, &v); }},
        {"OutText", [&] { Vantel_OutText(nullptr, 0, 0, &v); }},
        {"OutTextFree", [&] { Vantel_OutTextFree(nullptr, 0, 0, 1, 1, &v); }},
        {"AddConsoleLine", [] { Vantel_AddConsoleLine(nullptr); }},
        {"ReplaceConsoleLine", [] { Vantel_ReplaceConsoleLine(nullptr); }},
    };
    for (const auto& [what, call] : calls)
    {
        // Every row fails at the same source line with the same message, so only this trace tells
        // which export was at fault.
        SCOPED_TRACE(what);
        EXPECT_FATAL(call(), "NULL parameter !");
    }
}

// The exports without a result have nothing to compare: returning at all is their check. Those
// with a result are gathered in a table and compared with 0. Arguments that the previous test
// showed to be fatal when null are non-null here, so what is exercised is the check for a created
// library and not the one for null.
TEST_F(ExportsBeforeCreate, EveryOtherExportDoesNothing)
{
    c_MATRIX m;
    // Calls that would reach the driver, the engine or a manager: any of them would crash or end
    // the run on the missing objects.
    Vantel_Destroy();
    Vantel_Render(10);
    Vantel_DiscardStates();
    Vantel_SetBackground(1);
    Vantel_ResetRendercache();
    // The texture name is a real string, so this call gets past any null check; once the library
    // is created the same call ends in a fatal error.
    Vantel_RenderToTexture(0, name, 1);
    Vantel_RenderToTextureCubemap(0, name, 1, 0);
    Vantel_CopyToTexture(name, 1);
    Vantel_CopyToTextureCubemap(name, 1, 9);
    Vantel_ClearDepth(1);
    Vantel_ClearViewPort(&v);
    Vantel_ResizeViewPort(0, 0);
    // Takes a printf-style format with its arguments, unlike the replacing export below, which is
    // given a plain line here.
    Vantel_AddConsoleLine("%s", "no driver yet");
    Vantel_ReplaceConsoleLine("line");
    Vantel_ClearConsole();
    Vantel_RenderConsole();
    Vantel_SetTextSize(10, 10);
    Vantel_OutText(name, 0, 0, &v);
    Vantel_OutTextFree(name, 0, 0, 1, 1, &v);
    Vantel_DeleteGUITexture(1);
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1, 0, 1);
    Vantel_BlittGuiTextureFree(0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1);
    Vantel_BlittGuiTextureSwirl(0, 0, 1, 1, 1, 0, 1, 0, 1, 1);
    Vantel_DrawGuiLine(0, 0, 1, 1, 0xFFFFFFFF, 0, 1);
    Vantel_SetGuiClippingWindow(0, 0, 0, 0, 1);
    Vantel_AdvFontApiAddTesselator(name);
    Vantel_AdvFontApiRemoveTesselator(name);
    Vantel_AdvFontApiRemoveFont(1);
    Vantel_AdvFontApiFlushFontCache();
    Vantel_AdvFontApiClearFontCache();
    Vantel_AdvFontApiScaleFactors(0, 0);
    Vantel_AdvFontApiTransformationMatrix(m);
    Vantel_AdvFontApiWindowSize(0, 0, 0, 0);
    // Null is accepted here, unlike in the exports of the previous test, and stays accepted after
    // create as well.
    Vantel_SpawnEntity(nullptr);
    // A c_VECTOR is no mesh: the pointer is good only for being non-null, and an export that read
    // through it would read a wrong record. The casts further down work the same way.
    Vantel_FreeMesh(reinterpret_cast<c_MESH*>(&v));
    // The times 200 and 100 are refused as degenerated once the library is created. That nothing
    // happens here shows that the created check comes before the check of the values.
    Vantel_SpawnDecal(&v, &v, 1, 0, 200, 100);
    Vantel_ExplicitOcttreeSet(5);
    Vantel_ExplicitDeleteOcttree(5);
    Vantel_HideOcttree();
    Vantel_HideROAMS();
    Vantel_SetLightState(0);
    Vantel_SetFog(&v, 1, 2);
    Vantel_SetClearColor(&v);
    Vantel_SetCamera(&v, &v, &v, 60, 1, 100, 1);
    Vantel_DeleteMaterial(name);
    Vantel_CalculateSoftMeshNormals(reinterpret_cast<c_MESH*>(&v));
    // The rest of the table, each with a record that the engine would have to reach through.
    auto* mesh = reinterpret_cast<c_MESH*>(&v);
    Vantel_ExplicitMeshUpdate(mesh);
    Vantel_CopyMeshFast(mesh, mesh);
    Vantel_MorphMesh(mesh, mesh, mesh, 0.5f);
    // One-element tables, so that the pointers to pointers handed over below are valid at each
    // level.
    int counts = 1, index = 0, *indices = &index;
    float weight = 1, *weights = &weight;
    Vantel_MeshVertexBlending(mesh, &m, 1, &counts, &weights, &indices);
    Vantel_DeleteEntity(reinterpret_cast<c_ENTITY*>(&v));
    Vantel_UnspawnEntity(reinterpret_cast<c_ENTITY*>(&v));
    Vantel_SpawnLight(reinterpret_cast<c_LIGHT*>(&v));
    Vantel_UnspawnLight(reinterpret_cast<c_LIGHT*>(&v));
    Vantel_FreeLight(reinterpret_cast<c_LIGHT*>(&v));
    Vantel_SpawnProjector(reinterpret_cast<c_PROJECTOR*>(&v));
    Vantel_UnspawnProjector(reinterpret_cast<c_PROJECTOR*>(&v));
    Vantel_FreeProjector(reinterpret_cast<c_PROJECTOR*>(&v));
    Vantel_SpawnShadowEmiter(reinterpret_cast<c_SHADOW_EMITER*>(&v));
    Vantel_UnspawnShadowEmiter(reinterpret_cast<c_SHADOW_EMITER*>(&v));
    Vantel_FreeShadowEmiter(reinterpret_cast<c_SHADOW_EMITER*>(&v));
    Vantel_SpawnParticle(reinterpret_cast<c_PARTICLE*>(&v));
    Vantel_UnspawnParticle(reinterpret_cast<c_PARTICLE*>(&v));
    Vantel_FreeParticle(reinterpret_cast<c_PARTICLE*>(&v));
    Vantel_SpawnFlare(reinterpret_cast<c_FLARE*>(&v));
    Vantel_UnspawnFlare(reinterpret_cast<c_FLARE*>(&v));
    Vantel_FreeFlare(reinterpret_cast<c_FLARE*>(&v));
    Vantel_SpawnDropMarker(reinterpret_cast<c_DROPMARKER*>(&v));
    Vantel_UnspawnDropMarker(reinterpret_cast<c_DROPMARKER*>(&v));
    Vantel_FreeDropMarker(reinterpret_cast<c_DROPMARKER*>(&v));
    Vantel_SpawnDummy(reinterpret_cast<c_DUMMY*>(&v));
    Vantel_UnspawnDummy(reinterpret_cast<c_DUMMY*>(&v));
    Vantel_DeleteDummy(reinterpret_cast<c_DUMMY*>(&v));
    Vantel_FreeCDetInfo(reinterpret_cast<c_CDETINFO*>(&v));
    Vantel_FreePathSpline(reinterpret_cast<c_PATHDEF*>(&v));
    Vantel_UnhideOcttree();
    Vantel_UnhideROAMS();
    Vantel_SetFogState(1);
    Vantel_SetClearColorState(1);

    // The initialiser makes all these calls at once, in the order listed, before any result is
    // checked. Pointer results are reduced to "is not null", so 0 means null for them and one type
    // holds every row. Some arguments, such as the zero sizes of AllocMesh and AllocParticle, are
    // fatal after create, so a 0 here also shows that they are not looked at yet.
    const std::vector<std::pair<const char*, long>> results = {
        {"LoadGUITexture", long(Vantel_LoadGUITexture(name, 0, 0, 0))},
        {"GetGuiTextureSizeX", Vantel_GetGuiTextureSizeX(1)},
        {"GetViewPortSizeX", Vantel_GetViewPortSizeX()},
        {"CreateFont", long(Vantel_AdvFontApiCreateFont(name, 12, 12, 0, 0, 0, 0))},
        {"IsTesselatorExist", Vantel_AdvFontApiIsTesselatorExist(name)},
        {"OutText", Vantel_AdvFontApiOutText(1, name, 0, 0, 0xFFFFFFFF, 0, 0, 0)},
        {"SizeOfStringX", Vantel_AdvFontApiSizeOfStringX(1, name, 0, 0)},
        {"PointInside", Vantel_AdvFontApiPointInside(1, name, 0, 0, 0, 0, 0, 0, 0)},
        {"AllocEntity", long(Vantel_AllocEntity() != nullptr)},
        {"AllocMesh", long(Vantel_AllocMesh(0, 12, 0, 0, ALLOC_VRAM) != nullptr)},
        {"AllocParticle", long(Vantel_AllocParticle(0, 0) != nullptr)},
        {"FreeMeshExist", Vantel_FreeMeshExist()},
        {"FindDummyByName", long(Vantel_FindDummyByName(name) != nullptr)},
        {"LoadMaterial", long(Vantel_LoadMaterial(name))},
        {"GetCurrentOcttree", long(Vantel_GetCurrentOcttree())},
        {"ExplicitOcttreeLoad", long(Vantel_ExplicitOcttreeLoad(name))},
        {"DetectColision", Vantel_DetectColision(reinterpret_cast<c_COLISIONITEM*>(&v), &v, 1, nullptr)},
        {"CastRay", Vantel_CastRay(&v, &v, 1, nullptr, &v, &v, &v)},
        {"GetGuiTextureSizeY", Vantel_GetGuiTextureSizeY(1)},
        {"GetViewPortSizeY", Vantel_GetViewPortSizeY()},
        {"SizeOfStringY", Vantel_AdvFontApiSizeOfStringY(1, name, 0, 0)},
        {"MaxLenOfStringX", Vantel_AdvFontApiMaxLenOfStringX(1, name, 0, 0, 100)},
        {"AllocLight", long(Vantel_AllocLight() != nullptr)},
        {"AllocProjector", long(Vantel_AllocProjector() != nullptr)},
        {"AllocShadowEmiter", long(Vantel_AllocShadowEmiter() != nullptr)},
        {"AllocFlare", long(Vantel_AllocFlare() != nullptr)},
        {"AllocDropMarker", long(Vantel_AllocDropMarker() != nullptr)},
        {"AllocDummy", long(Vantel_AllocDummy() != nullptr)},
        {"FindDummyByID", long(Vantel_FindDummyByID(3) != nullptr)},
        {"FreeEntityExist", Vantel_FreeEntityExist()},
        {"FreeLightExist", Vantel_FreeLightExist()},
        {"FreeProjectorExist", Vantel_FreeProjectorExist()},
        {"FreeShadowEmiterExist", Vantel_FreeShadowEmiterExist()},
        {"FreeParticleExist", Vantel_FreeParticleExist()},
        {"FreeFlareExist", Vantel_FreeFlareExist()},
        {"FreeDropMarkerExist", Vantel_FreeDropMarkerExist()},
        {"FreeDummyExist", Vantel_FreeDummyExist()},
        {"CalcSilhouette", long(Vantel_CalcSilhouette(mesh, &v, &v, &v, 0, 0, 0, 0) != nullptr)},
        {"DetectDetailedColision", long(Vantel_DetectDetailedColision(reinterpret_cast<c_COLISIONITEM*>(&v),
                                                                      mesh, &v, 1, nullptr) != nullptr)},
        {"FindPath", long(Vantel_FindPath(reinterpret_cast<c_COLISIONITEM*>(&v), &v) != nullptr)},
        {"CastRay without outputs", Vantel_CastRay(&v, &v, 1, nullptr, nullptr, nullptr, nullptr)},
    };
    // An expectation rather than an assertion, so one run reports every export that answered
    // something else, each by name.
    for (const auto& [what, result] : results)
        EXPECT_EQ(0, result) << what;
}

TEST_F(ExportsBeforeCreate, PreSettingsActOnlyWhileNotCreated)
{
    Vantel_PRE_EnableSIMD();
    // Off and then on, so that the 1 checked below comes from the enabling call whatever the
    // default is. It is switched off again further down to show the other direction.
    Vantel_PRE_DisableNVVAR();
    Vantel_PRE_EnableNVVAR();
    EXPECT_EQ(1, vantelPreSettings.nvVertexArrayRange);
    Vantel_PRE_DisableTexCompresion();
    Vantel_PRE_DisableNVVAR();
    Vantel_PRE_SetRendererType(HW_TYPE_ATI);
    EXPECT_EQ(1, vantelPreSettings.UseSimd);
    EXPECT_EQ(0, vantelPreSettings.textureCompression);
    EXPECT_EQ(0, vantelPreSettings.nvVertexArrayRange);
    EXPECT_EQ(HW_TYPE_ATI, vantelPreSettings.rendererType);
    // Stored in vantel and not in vantelPreSettings, so the fixture does not reset it; the test
    // does that itself before it ends.
    Vantel_PRE_SetFlippProc(Flip);
    EXPECT_EQ(&Flip, vantel.flipProcedure);
    // Only the flag is set; no driver or engine exists behind it, so nothing but pre-setting calls
    // may follow until it is cleared.
    vantel.initialised = 1; // as while created: the pre-settings are ignored
    Vantel_PRE_SetFlippProc(nullptr);
    EXPECT_EQ(&Flip, vantel.flipProcedure);
    // These two calls would turn UseSimd to 0 and textureCompression to 1 if they took effect; the
    // last two expectations still find 1 and 0.
    Vantel_PRE_DisableSIMD();
    Vantel_PRE_EnableTexCompresion();
    // Cleared before the flip procedure is reset, since that call would be ignored otherwise, and
    // a flag left at 1 would stop the next test in SetUp.
    vantel.initialised = 0;
    Vantel_PRE_SetFlippProc(nullptr);
    EXPECT_EQ(1, vantelPreSettings.UseSimd);
    EXPECT_EQ(0, vantelPreSettings.textureCompression);
}

TEST_F(ExportsBeforeCreate, UnknownRendererTypeStopsBeforeAnyGlCall)
{
    // The cast passes a value that the renderer choice in create does not accept. TearDown
    // restores the type with the other pre-settings.
    Vantel_PRE_SetRendererType(static_cast<_c_VANTEL_HW_TYPE>(4));
    char level[] = "none";
    EXPECT_FATAL(Vantel_Create(640, 480, level), "Unknown renderer !");
    // A null driver shows that create stopped before it made one, which matters because this
    // program opens no GL window.
    EXPECT_EQ(nullptr, vantel.driver);
}
} // namespace
