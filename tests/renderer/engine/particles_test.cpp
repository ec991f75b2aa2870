// Particle systems: allocation, the generated mesh and its reuse, and squares that face the camera
// in world space whatever the camera and the system's own matrix, on the plain and SIMD paths.
#include "engine_fixture.h"

#include <cmath>
#include <vector>

namespace
{
// A look-at view matrix (world to eye) for an eye looking at a target with an up direction.
c_MATRIX LookAt(c_VECTOR eye, c_VECTOR target, c_VECTOR up)
{
    c_VECTOR f(eye.x - target.x, eye.y - target.y, eye.z - target.z, 0);
    f.Normalize();
    c_VECTOR s(up.y * f.z - up.z * f.y, up.z * f.x - up.x * f.z, up.x * f.y - up.y * f.x, 0);
    s.Normalize();
    const c_VECTOR u(f.y * s.z - f.z * s.y, f.z * s.x - f.x * s.z, f.x * s.y - f.y * s.x, 0);
    c_MATRIX m;
    const c_VECTOR rows[3] = {s, u, f};
    for (int r = 0; r < 3; ++r)
    {
        m.At(r, 0) = rows[r].x;
        m.At(r, 1) = rows[r].y;
        m.At(r, 2) = rows[r].z;
        m.At(r, 3) = -(rows[r].x * eye.x + rows[r].y * eye.y + rows[r].z * eye.z);
    }
    return m;
}
} // namespace

class ParticleTest : public EngineTest, public testing::WithParamInterface<int>
{
  protected:
    ParticleTest() { vantelPreSettings.UseSimd = GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(PlainAndSimd, ParticleTest, testing::Values(0, 1));

TEST_F(EngineTest, ParticleAllocationRules)
{
    EXPECT_FATAL(engine->AllocParticle(0, 0), "Cannot alloc particles with number of entries <= 0 !");
    EXPECT_EQ(0, engine->particleAllocator->AllocatedCount());
    c_PARTICLE* p = engine->AllocParticle(3, 1);
    EXPECT_EQ(3, p->NumParticles);
    EXPECT_EQ(1, p->UpdateFlag);
    EXPECT_NE(nullptr, p->ColorArray);
    p->OwnAllocated = 1;
    EXPECT_FATAL(engine->FreeParticle(p), "Cannot remove 'own allocated' particle !");
    p->OwnAllocated = 0;
    engine->FreeParticle(p);
}

// Counts from scene files share one budget of 262144 particles over every system allocated at a
// time; a count above what is left ends the run before any array exists, and freeing gives room.
TEST_F(EngineTest, ParticleCountsShareOneBudget)
{
    std::vector<c_PARTICLE*> systems;
    for (int i = 0; i < 4; ++i)
        systems.push_back(engine->AllocParticle(65536, 1));
    const size_t bytes = zvHeapBytes();
    EXPECT_FATAL(engine->AllocParticle(1, 1),
                 "Cannot alloc particles with [1] entries, [262144] of [262144] are in use !");
    EXPECT_FATAL(engine->AllocParticle(2000000000 / 16, 0),
                 "Cannot alloc particles with [125000000] entries, [262144] of [262144] are in use !");
    EXPECT_EQ(bytes, zvHeapBytes());
    EXPECT_EQ(4, engine->particleAllocator->AllocatedCount());
    engine->FreeParticle(systems.back());
    systems.back() = engine->AllocParticle(65536, 0);
    for (c_PARTICLE* p : systems)
        engine->FreeParticle(p);
}

TEST_P(ParticleTest, SquaresFaceARotatedCameraInWorldSpace)
{
    const int n = 9; // more than eight centres: the SIMD expansion runs its wide path
    c_PARTICLE* system = engine->AllocParticle(n, 0);
    system->Size = 0.5f;
    for (int i = 0; i < n; ++i)
        system->SetPosition(i, 1.0f * i, -2.0f + i, 0.5f * i);
    // The system itself is turned a quarter about z and moved; the camera looks from an odd angle.
    system->Matrix.m[0] = 0;
    system->Matrix.m[1] = 1;
    system->Matrix.m[4] = -1;
    system->Matrix.m[5] = 0;
    system->Matrix.m[12] = 3;
    engine->Camera.View = LookAt(c_VECTOR(10, -7, 4, 1), c_VECTOR(0, 1, 0, 1), c_VECTOR(0, 0, 1, 0));
    engine->SpawnParticle(system);
    Frame(1);
    c_ENTITY* entity = engine->particlesContainer->GetNthExtra(0).Generated;
    ASSERT_NE(nullptr, entity);
    c_MESH* mesh = entity->Mesh;
    ASSERT_EQ(4 * n, mesh->NumOfVertexes);
    ASSERT_EQ(6 * n, mesh->NumOfFaces);
    EXPECT_EQ(nullptr, mesh->ColorsTab);
    EXPECT_EQ(0, std::memcmp(entity->Matrix.m, system->Matrix.m, sizeof entity->Matrix.m));
    c_MATRIX toEye;
    toEye.Multiply(&engine->Camera.View, &entity->Matrix);
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE(i);
        const c_VECTOR centreLocal = system->GetPosition(i);
        c_VECTOR centre;
        toEye.TransformPoint(&centreLocal, &centre);
        const float expected[4][2] = {{0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
        for (int k = 0; k < 4; ++k)
        {
            const c_VECTOR v = mesh->GetVertex(4 * i + k);
            EXPECT_EQ(1.0f, v.w);
            c_VECTOR eye;
            toEye.TransformPoint(&v, &eye);
            EXPECT_NEAR(centre.x + expected[k][0], eye.x, 1e-4f);
            EXPECT_NEAR(centre.y + expected[k][1], eye.y, 1e-4f);
            EXPECT_NEAR(centre.z, eye.z, 1e-4f);
            const c_VECTOR m = mesh->GetMapping(4 * i + k);
            const float mapping[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            EXPECT_EQ(mapping[k][0], m.x);
            EXPECT_EQ(mapping[k][1], m.y);
            EXPECT_EQ(1.0f, m.w);
        }
        const unsigned base = 4 * i;
        const unsigned want[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(want[k], mesh->GetIndex(6 * i + k));
    }
    // The box is the one a full refresh of the mesh computes.
    const c_VECTOR boxMin = mesh->BBoxMin, boxMax = mesh->BBoxMax;
    mesh->RefreshBBox(1);
    EXPECT_EQ(0, std::memcmp(&boxMin, &mesh->BBoxMin, sizeof boxMin));
    EXPECT_EQ(0, std::memcmp(&boxMax, &mesh->BBoxMax, sizeof boxMax));
    // The normal points back at the camera: the eye-space z axis in the system's space.
    const c_VECTOR normal = mesh->GetNormal(0);
    c_VECTOR world;
    c_MATRIX rotation = entity->Matrix;
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0;
    rotation.TransformPoint(&normal, &world);
    c_MATRIX viewRotation = engine->Camera.View;
    viewRotation.m[12] = viewRotation.m[13] = viewRotation.m[14] = 0;
    c_VECTOR eyeNormal;
    viewRotation.TransformPoint(&world, &eyeNormal);
    EXPECT_NEAR(1.0f, eyeNormal.z, 1e-4f);
    EXPECT_EQ(0.0f, normal.w);
    EXPECT_EQ(0, system->UpdateFlag);
    engine->CollectParticles();
    ASSERT_EQ(1u, services.pool.size());
    EXPECT_EQ(1, services.pool[0].alreadyVisible);
}

TEST_F(EngineTest, ParticleMeshIsKeptUntilItsShapeChanges)
{
    c_PARTICLE* system = engine->AllocParticle(3, 0);
    system->Size = 1;
    engine->SpawnParticle(system);
    Frame(1);
    c_ENTITY* entity = engine->particlesContainer->GetNthExtra(0).Generated;
    c_MESH* mesh = entity->Mesh;
    EXPECT_EQ(12, mesh->NumOfVertexes);
    EXPECT_EQ(18, mesh->NumOfFaces);
    // A camera move alone keeps the mesh and its tables but moves the corners.
    const float before = mesh->GetVertex(0).x;
    engine->Camera.View.Identity();
    engine->Camera.View.m[0] = engine->Camera.View.m[10] = -1; // a half turn about y
    Frame(2);
    EXPECT_EQ(mesh, entity->Mesh);
    EXPECT_FLOAT_EQ(-before, mesh->GetVertex(0).x);
    // Colours make the next update build a new mesh with a colour table.
    system->ColorArray = static_cast<float*>(engine->VertexAlloc(3 * 16, ALLOC_RAM));
    for (int i = 0; i < 3; ++i)
        system->SetColor(i, 1, 0, 0, i == 2 ? 0.5f : 1.0f);
    Frame(3);
    c_MESH* coloured = entity->Mesh;
    ASSERT_NE(nullptr, coloured->ColorsTab);
    EXPECT_EQ(0.5f, coloured->ColorsTab[4 * 11 + 3]); // particle 2's colour on its last corner
    EXPECT_EQ(1.0f, coloured->ColorsTab[4 * 7 + 3]);
    EXPECT_EQ(0, coloured->Opaque);
    EXPECT_EQ(1, engine->meshAllocator->AllocatedCount()); // the old mesh went back
}

TEST_F(EngineTest, CameraLookingDownZGivesAxisAlignedSquares)
{
    c_PARTICLE* system = engine->AllocParticle(1, 0);
    system->Size = 1;
    system->SetPosition(0, 0, 0, 0);
    engine->SpawnParticle(system);
    Frame(1);
    c_MESH* mesh = engine->particlesContainer->GetNthExtra(0).Generated->Mesh;
    const float corners[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(corners[k][0], mesh->GetVertex(k).x);
        EXPECT_FLOAT_EQ(corners[k][1], mesh->GetVertex(k).y);
        EXPECT_FLOAT_EQ(1.0f, std::fabs(mesh->GetNormal(k).z));
    }
}

TEST_F(EngineTest, ASingularSystemMatrixSkipsTheSystemForTheFrame)
{
    c_PARTICLE* system = engine->AllocParticle(1, 0);
    system->Size = 1;
    system->SetPosition(0, 2, 3, 4);
    engine->SpawnParticle(system);
    Frame(1);
    c_MESH* mesh = engine->particlesContainer->GetNthExtra(0).Generated->Mesh;
    const c_VECTOR before = mesh->GetVertex(2);
    std::memset(system->Matrix.m, 0, sizeof system->Matrix.m);
    system->UpdateFlag = 1;
    Frame(2);
    const c_VECTOR after = mesh->GetVertex(2);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_FALSE(std::isnan(after.z));
}
