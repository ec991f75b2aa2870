// Engine object records: values right after construction / reset, the header accessors' checks,
// and the box and opacity refresh of the mesh header.
#include "renderer-shared/colision.h"
#include "renderer-shared/decal.h"
#include "renderer-shared/dummy.h"
#include "renderer-shared/entity.h"
#include "renderer-shared/flare.h"
#include "renderer-shared/light.h"
#include "renderer-shared/mesh.h"
#include "renderer-shared/particle.h"
#include "renderer-shared/projector.h"
#include "renderer-shared/shadow_emiter.h"
#include "support/expect_vector.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Puts the engine's records through construction, Reset, their checked accessors, their box and
// opacity refresh and their release, comparing plain field values. A typical check first writes
// values that differ from the defaults, then calls Reset, so that a field left alone by Reset
// shows up. Tests that lend a stack array to a record set its table pointer back to null before
// the record goes out of scope. The release test instead hands heap tables over through
// OwnAllocated and OwnsMesh, and counts heap blocks around the records' lifetime.
bool IsIdentity(const c_MATRIX& m)
{
    // Indexes 0, 5, 10 and 15 are the diagonal of a flat 4x4 matrix. The comparison is exact,
    // which suits values that were assigned and not computed.
    for (int i = 0; i < 16; ++i)
        if (m.m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
            return false;
    return true;
}
} // namespace

TEST(Records, ResetRestoresTheAllocationValuesOfEveryKind)
{
    c_LIGHT light;
    light.Range = 5;
    light.Type = LT_TYPE_SPOT;
    light.Angle = 3;
    light.ConstAtt = 0;
    light.LinAtt = light.QuadAtt = 2;
    light.Diffuse = c_VECTOR(1, 1, 1, 1);
    light.Reset();
    EXPECT_FLOAT_EQ(1e8f, light.Range);
    EXPECT_EQ(0, light.UpdateFlag);
    EXPECT_EQ(LT_TYPE_OMNI, light.Type);
    EXPECT_FLOAT_EQ(180.0f, light.Angle);
    EXPECT_FLOAT_EQ(0.0f, light.Exponent);
    EXPECT_FLOAT_EQ(1.0f, light.ConstAtt);
    EXPECT_FLOAT_EQ(0.0f, light.LinAtt);
    EXPECT_FLOAT_EQ(0.0f, light.QuadAtt);
    ExpectVector(light.GetDiffuse(), 0, 0, 0, 0);

    c_MESH mesh;
    mesh.BBoxMin.x = 3;
    mesh.NumOfFaces = 3;
    mesh.Reset();
    EXPECT_EQ(1, mesh.BBoxDirty);
    EXPECT_EQ(1, mesh.ColorsDirty);
    // One sum checks four flags at once. This holds as long as none can be negative, since
    // opposite signs would cancel out.
    EXPECT_EQ(0, mesh.OwnAllocated + mesh.ColisionSolid + mesh.DecalSpawn + mesh.Opaque);
    EXPECT_EQ(ALLOC_RAM, mesh.AllocPlace);
    // The reset box is as wide as possible, w included. It is the opposite of the inverted box
    // that __RecalcBBox leaves when there are no vertices.
    ExpectVector(mesh.BBoxMin, -1e8f, -1e8f, -1e8f, -1e8f);
    ExpectVector(mesh.BBoxMax, 1e8f, 1e8f, 1e8f, 1e8f);
    EXPECT_EQ(0, mesh.NumOfVertexes + mesh.NumOfFaces);
    EXPECT_EQ(nullptr, mesh.VertexesTab);
    EXPECT_EQ(nullptr, mesh.FacesTab);

    c_ENTITY entity;
    // Element 3 is off the diagonal, so IsIdentity would fail if Reset left this value in place.
    entity.Matrix.m[3] = 2;
    entity.AlphaFactor = 1;
    entity.Reset();
    EXPECT_TRUE(IsIdentity(entity.Matrix));
    EXPECT_EQ(nullptr, entity.Mesh);
    EXPECT_EQ(0u, entity.Material);
    EXPECT_FLOAT_EQ(0.0f, entity.AlphaFactor);

    c_FLARE flare;
    flare.FadeState = FLARE_STEADY;
    flare.FadeMark = 9;
    flare.Reset();
    EXPECT_EQ(FLARE_FADE_IN, flare.FadeState);
    EXPECT_EQ(0u, flare.FadeMark);
    EXPECT_FLOAT_EQ(0.0f, flare.Intensity);

    c_PROJECTOR projector;
    // Slot 5 is the last one the index check accepts, so this shows that the clearing reaches the
    // end of the names.
    projector.SetBaseName(5, "x.png");
    projector.Type = PR_TYPE_OMNI;
    projector.Reset();
    EXPECT_EQ(PR_TYPE_SPOT, projector.Type);
    EXPECT_FLOAT_EQ(45.0f, projector.Angle);
    EXPECT_FLOAT_EQ(1.0f, projector.Near);
    EXPECT_FLOAT_EQ(1024.0f, projector.Far);
    EXPECT_FLOAT_EQ(1.0f, projector.AlphaFactor);
    EXPECT_EQ(1, projector.BlendMode);
    EXPECT_EQ(0,
              projector.UniqueTexture + projector.NoClamp + projector.Stenciled + projector.RangeAttenuated);
    EXPECT_STREQ("", projector.GetBaseName(5));
    EXPECT_TRUE(IsIdentity(projector.Matrix));

    c_SHADOW_EMITER emiter;
    emiter.SizeCode = 5;
    emiter.Type = SH_TYPE_OMNI;
    emiter.Reset();
    EXPECT_EQ(SH_TYPE_SPOT, emiter.Type);
    EXPECT_EQ(2, emiter.SizeCode);
    EXPECT_FLOAT_EQ(45.0f, emiter.Angle);
    EXPECT_FLOAT_EQ(1024.0f, emiter.Far);
    EXPECT_FLOAT_EQ(0.0f, emiter.ZBias);

    c_PARTICLE particle;
    particle.NumParticles = 3;
    particle.Reset();
    EXPECT_EQ(0, particle.NumParticles);
    EXPECT_EQ(nullptr, particle.PositionArray);
    ExpectVector(particle.BBoxMin, -1e8f, -1e8f, -1e8f, -1e8f);
    EXPECT_TRUE(IsIdentity(particle.Matrix));

    c_DUMMY dummy;
    dummy.SetName("Box01");
    dummy.ID = 4;
    dummy.Reset();
    EXPECT_STREQ("", dummy.Name);
    EXPECT_EQ(0u, dummy.ID);
    EXPECT_EQ(nullptr, dummy.Matrix);

    c_DECAL decal;
    decal.EndTime = 10;
    decal.Fade = 1;
    decal.Reset();
    EXPECT_EQ(0u, decal.EndTime);
    EXPECT_FLOAT_EQ(0.0f, decal.Fade);

    c_DROPMARKER marker;
    marker.AlphaFactor = 1;
    marker.Reset();
    EXPECT_FLOAT_EQ(0.0f, marker.AlphaFactor);

    // These two are never reset here: the null buffers must come from construction alone.
    c_CDETINFO det;
    c_PATHDEF path;
    EXPECT_EQ(nullptr, det.Buffer1);
    EXPECT_EQ(nullptr, det.Buffer2);
    EXPECT_EQ(nullptr, path.Buffer);
}

TEST(Records, AccessorsStopOutsideTheirTablesWithTheConditionText)
{
    // Four floats per vertex make room for vertices 0 to 3, so index 4 is the first one outside.
    // NormalsTab and MappingsTab stay null, which makes even the valid index 0 fail for them.
    float table[4 * 4] = {};
    unsigned faces[6] = {};
    c_MESH mesh;
    mesh.NumOfVertexes = 4;
    mesh.NumOfFaces = 6;
    mesh.VertexesTab = table;
    mesh.FacesTab = faces;
    float colors[4 * 2] = {};
    c_PARTICLE particle;
    particle.NumParticles = 2;
    // The array serves as positions, while ColorArray stays null. SetColor(0, ...) therefore fails
    // on the missing table and not on its index.
    particle.PositionArray = colors;
    c_PROJECTOR projector;
    c_DUMMY dummy;
    struct Case
    {
        const char* what;
        // The call is stored and not made while the table is built, so that the fatal error is
        // raised inside EXPECT_FATAL. The lambdas capture by reference and need the records above
        // to stay alive.
        std::function<void()> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"vertex == count", [&] { mesh.SetVertex(4, 0, 0, 0, 0); },
         "i >= 0 && i < NumOfVertexes && VertexesTab"},
        {"vertex -1", [&] { mesh.GetVertex(-1); }, "i >= 0 && i < NumOfVertexes && VertexesTab"},
        {"no normals", [&] { mesh.SetNormal(0, 0, 0, 1, 0); }, "i >= 0 && i < NumOfVertexes && NormalsTab"},
        {"no mappings", [&] { mesh.SetMapping(0, 0, 0, 0, 0); },
         "i >= 0 && i < NumOfVertexes && MappingsTab"},
        {"index == count", [&] { mesh.SetIndex(6, 0); }, "i >= 0 && i < NumOfFaces && FacesTab"},
        {"particle == count", [&] { particle.SetPosition(2, 0, 0, 0); },
         "i >= 0 && i < NumParticles && PositionArray"},
        {"no particle colours", [&] { particle.SetColor(0, 0, 0, 0, 0); },
         "i >= 0 && i < NumParticles && ColorArray"},
        {"projector side 6", [&] { projector.SetBaseName(6, "a"); }, "idx >= 0 && idx <= 5"},
        {"projector side -1", [&] { projector.GetAlphaName(-1); }, "idx >= 0 && idx <= 5"},
        {"null dummy name", [&] { dummy.SetName(nullptr); }, "_name != 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The expected message is the text of the failed condition, so rewording a check in an
        // accessor means changing its row here.
        EXPECT_FATAL(c.call(), c.message);
    }
    // Indexes 3 and 5 are the last valid ones and must be accepted, which pins the upper bound
    // from the inside as well.
    mesh.SetVertex(3, 1, 2, 3, 1);
    mesh.SetIndex(5, 3);
    EXPECT_EQ(3u, mesh.GetIndex(5));
    EXPECT_FLOAT_EQ(2.0f, mesh.GetVertex(3).y);
    EXPECT_EQ(1, mesh.UpdateFlag);
    mesh.VertexesTab = nullptr; // the tables are the test's own
    mesh.FacesTab = nullptr;
    particle.PositionArray = nullptr;
}

TEST(Records, MeshRefreshWidensTheBoxAndDecidesOpacity)
{
    // The vertices are (0, 0, 0), (1, 2, 0) and (0.5, 0, 3), each with w = 1. Their raw box runs
    // from (0, 0, 0) to (1, 2, 3), and the refresh moves each side out by 0.0005.
    float v[4 * 3] = {0, 0, 0, 1, 1, 2, 0, 1, 0.5f, 0, 3, 1};
    float c[4 * 3] = {1, 1, 1, 1, 0, 0, 0, 1, 0.2f, 0.2f, 0.2f, 1};
    c_MESH mesh;
    mesh.NumOfVertexes = 3;
    mesh.VertexesTab = v;
    mesh.ColorsTab = c;
    mesh.RefreshBBox(0);
    // The w of the vertices is not gathered: it keeps the inverted start value, 1e8 in the minimum
    // and -1e8 in the maximum.
    ExpectVector(mesh.BBoxMin, -0.0005f, -0.0005f, -0.0005f, 1e8f);
    ExpectVector(mesh.BBoxMax, 1.0005f, 2.0005f, 3.0005f, -1e8f);
    EXPECT_EQ(0, mesh.BBoxDirty);
    mesh.RefreshOpacity();
    EXPECT_EQ(1, mesh.Opaque);
    // Element 7 is the alpha of the second colour (1 * 4 + 3). A drop of 0.001 is already enough
    // to lose opacity once the colours are looked at again.
    c[7] = 0.999f;
    mesh.RefreshOpacity(); // ColorsDirty was cleared: the alpha change is not looked at
    EXPECT_EQ(1, mesh.Opaque);
    // Writing straight into the table does not raise the flag, so whoever does that has to set it.
    mesh.ColorsDirty = 1;
    mesh.RefreshOpacity();
    EXPECT_EQ(0, mesh.Opaque);

    v[0] = -7; // without BBoxDirty the box is kept unless forced
    mesh.RefreshBBox(0);
    EXPECT_FLOAT_EQ(-0.0005f, mesh.BBoxMin.x);
    mesh.RefreshBBox(1);
    EXPECT_FLOAT_EQ(-7.0005f, mesh.BBoxMin.x);

    mesh.NumOfVertexes = 0; // an empty mesh is never culled
    mesh.RefreshBBox(1);
    ExpectVector(mesh.BBoxMin, -1e8f, -1e8f, -1e8f, -1e8f);
    ExpectVector(mesh.BBoxMax, 1e8f, 1e8f, 1e8f, 1e8f);
    // Opaque returns from 0 to 1 although the test has not raised ColorsDirty again: without
    // vertices the mesh counts as opaque.
    mesh.RefreshOpacity();
    EXPECT_EQ(1, mesh.Opaque);

    c_MESH empty;
    empty.__RecalcBBox(); // the raw box of nothing stays inverted
    ExpectVector(empty.BBoxMin, 1e8f, 1e8f, 1e8f, 1e8f);
    ExpectVector(empty.BBoxMax, -1e8f, -1e8f, -1e8f, -1e8f);
    mesh.VertexesTab = mesh.ColorsTab = nullptr;
}

TEST(Records, ParticleBoxIsNotWidened)
{
    // The positions (1, -2, 3) and (-1, 5, 0) give exactly (-1, -2, 0) to (1, 5, 3), without the
    // mesh's 0.0005 margin. Their w of 0 must not enter the box either.
    float p[4 * 2] = {1, -2, 3, 0, -1, 5, 0, 0};
    c_PARTICLE particle;
    particle.NumParticles = 2;
    particle.PositionArray = p;
    particle.__RecalcBBox();
    ExpectVector(particle.BBoxMin, -1, -2, 0, 1e8f);
    ExpectVector(particle.BBoxMax, 1, 5, 3, -1e8f);
    particle.PositionArray = nullptr;
}

TEST(Records, OwnedTablesAndMeshesAreReleasedWithTheirRecord)
{
    // The count is taken before the inner scope opens and compared after it closes, because the
    // destructors at its end do the releasing.
    const size_t before = zvHeapBlocks();
    {
        c_MESH mesh;
        mesh.OwnAllocated = 1;
        mesh.VertexesTab = static_cast<float*>(ZV_MALLOC(64));
        mesh.FacesTab = static_cast<unsigned*>(ZV_MALLOC(12));
        c_PARTICLE particle;
        particle.OwnAllocated = 1;
        particle.PositionArray = static_cast<float*>(ZV_MALLOC(16));
        c_ENTITY entity;
        // Ownership is a chain here: the entity releases its mesh, and the mesh in turn releases
        // its normals. A broken link would leave a block in the count.
        entity.OwnsMesh = 1;
        entity.Mesh = new c_MESH;
        entity.Mesh->OwnAllocated = 1;
        entity.Mesh->NormalsTab = static_cast<float*>(ZV_MALLOC(16));
    }
    EXPECT_EQ(before, zvHeapBlocks());

    c_MESH vram;
    vram.OwnAllocated = 1;
    vram.AllocPlace = ALLOC_AGP;
    EXPECT_FATAL(vram.ReleaseOwnTables(), "AllocPlace == ALLOC_RAM");
    // With the flag cleared, the destructor has no owned tables to release and cannot run into the
    // same fatal condition.
    vram.OwnAllocated = 0;
}

TEST(Records, ShadowBufferSizeCodes)
{
    // Codes 1 to 5 give 32 shifted left by the code, so the reset value 2 of a shadow emitter
    // means 128. Codes 0 and 6, just outside that range, give 0.
    const int expected[] = {0, 64, 128, 256, 512, 1024, 0};
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(expected[code], ShadowBufferSize(code)) << code;
}
