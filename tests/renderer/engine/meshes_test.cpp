// Mesh operations: allocation rules, refresh, copy, smooth and flat normals, morph endpoints and
// matrix-palette skinning, on the plain path and (where it exists) the SIMD path.
#include "engine_fixture.h"

#include <cmath>

namespace
{
// Compares each component on its own, so a failure names the one that is off. The default
// tolerance suits positions; callers checking normalised vectors pass a looser one, because those
// go through an approximate inverse square root.
void ExpectVector(const c_VECTOR& v, float x, float y, float z, float w, float tol = 1e-5f)
{
    EXPECT_NEAR(x, v.x, tol);
    EXPECT_NEAR(y, v.y, tol);
    EXPECT_NEAR(z, v.z, tol);
    EXPECT_NEAR(w, v.w, tol);
}
} // namespace

class MeshTest : public EngineTest, public testing::WithParamInterface<int>
{
  protected:
    // The setting is written before the test body runs, so each TEST_P below runs once with 0 and
    // once with 1 and never picks a path itself.
    MeshTest() { vantelPreSettings.UseSimd = GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(PlainAndSimd, MeshTest, testing::Values(0, 1));

TEST_F(EngineTest, MeshAllocationRules)
{
    // ALLOC_EXTERNAL is the case where zero vertexes are accepted: the engine hands out a record
    // with no vertex table, already flagged for update.
    c_MESH* external = engine->AllocMesh(0, 0, 0, 0, ALLOC_EXTERNAL);
    EXPECT_EQ(1, external->UpdateFlag);
    EXPECT_EQ(ALLOC_EXTERNAL, external->AllocPlace);
    EXPECT_EQ(nullptr, external->VertexesTab);
    EXPECT_FATAL(engine->AllocMesh(0, 3, 1, 1, ALLOC_RAM),
                 "Cannot create mesh with [3] faces and [0] vertexes !");
    // The one record counted here is the external mesh, which takes a slot although it owns no
    // vertex table.
    EXPECT_EQ(1, engine->meshAllocator->AllocatedCount()); // the failed call took nothing

    c_MESH* mesh = engine->AllocMesh(4, 6, 1, 0, ALLOC_AGP);
    EXPECT_EQ(4, mesh->NumOfVertexes);
    EXPECT_EQ(6, mesh->NumOfFaces);
    EXPECT_NE(nullptr, mesh->FacesTab);
    EXPECT_NE(nullptr, mesh->MappingsTab);
    EXPECT_EQ(nullptr, mesh->ColorsTab);
    // Sixteen bytes is one vertex of four floats and also the boundary that aligned SSE loads and
    // stores require.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(mesh->VertexesTab) % 16);
    // A negative face count is taken as zero instead of being refused: -2 gives NumOfFaces 0 and
    // no index table, while the colour table asked for is still allocated.
    c_MESH* noFaces = engine->AllocMesh(3, -2, 0, 1, ALLOC_RAM);
    EXPECT_EQ(0, noFaces->NumOfFaces);
    EXPECT_EQ(nullptr, noFaces->FacesTab);
    EXPECT_NE(nullptr, noFaces->ColorsTab);

    EXPECT_FATAL(engine->FreeMesh(nullptr), "Cannot remove NULL mesh !");
    // A record on the stack never came from the pool, so FreeMesh must recognise it by address and
    // refuse it.
    c_MESH stray;
    EXPECT_FATAL(engine->FreeMesh(&stray), "Cannot remove mesh not allocated by engine !");
    // OwnAllocated blocks the free without changing the allocation. The flag is lowered afterwards
    // so that the next call really frees the mesh, and only then can the second free hit the
    // "already free" check.
    mesh->OwnAllocated = 1;
    EXPECT_FATAL(engine->FreeMesh(mesh), "Cannot remove 'own allocated' mesh !");
    mesh->OwnAllocated = 0;
    engine->FreeMesh(mesh);
    EXPECT_FATAL(engine->FreeMesh(mesh), "This mesh is already free !");
    EXPECT_FATAL(engine->ExplicitMeshUpdate(nullptr), "Cannot update NULL mesh !");
}

TEST_F(EngineTest, ExplicitUpdateDecidesOpacityAndClearsTheFlag)
{
    c_MESH* mesh = engine->AllocMesh(2, 0, 0, 1, ALLOC_RAM);
    // Two vertexes with four floats each make eight values; the alphas sit at [3] and [7]. With
    // every alpha at 1 the mesh counts as opaque.
    for (int i = 0; i < 8; ++i)
        mesh->ColorsTab[i] = 1.0f;
    engine->ExplicitMeshUpdate(mesh);
    EXPECT_EQ(1, mesh->Opaque);
    EXPECT_EQ(0, mesh->UpdateFlag);
    // This is the alpha of the last vertex, so the scan has to reach the end of the table, and
    // even 0.999 is enough to lose opacity.
    mesh->ColorsTab[7] = 0.999f;
    // Writing straight into the table raises no flag, and the first update has already run, so the
    // colours are marked dirty by hand.
    mesh->ColorsDirty = 1;
    engine->ExplicitMeshUpdate(mesh);
    EXPECT_EQ(0, mesh->Opaque);
}

TEST_P(MeshTest, CopyNeedsMatchingMeshesAndCopiesEveryTable)
{
    c_MESH* source = engine->AllocMesh(12, 6, 1, 1, ALLOC_RAM);
    c_MESH* target = engine->AllocMesh(12, 6, 1, 1, ALLOC_RAM);
    c_MESH* noColours = engine->AllocMesh(12, 6, 1, 0, ALLOC_RAM);
    // 12 vertexes of 4 floats are 48 values. Each position gets its own value, so a short or
    // shifted copy shows up in the comparisons below.
    for (int i = 0; i < 48; ++i)
        source->VertexesTab[i] = source->NormalsTab[i] = source->ColorsTab[i] = source->MappingsTab[i] =
            0.5f * i;
    // The indices run from 11 down to 6, all valid for 12 vertexes and different from a simple
    // ascending order.
    for (int i = 0; i < 6; ++i)
        source->FacesTab[i] = 11 - i;
    source->DecalSpawn = 1;
    source->Opaque = 1;
    source->UpdateFlag = 0;
    EXPECT_FATAL(engine->CopyMeshFast(noColours, source), "");
    EXPECT_FATAL(engine->CopyMeshFast(source, source), "Cannot copy to self !");
    // One vertex fewer (11 against 12) is enough to make the pair incompatible, even with equal
    // faces and the same set of tables.
    c_MESH* other = engine->AllocMesh(11, 6, 1, 1, ALLOC_RAM);
    EXPECT_FATAL(engine->CopyMeshFast(other, source), "Cannot copy incompatible meshes !");
    engine->CopyMeshFast(target, source);
    // Sizes are in bytes: 12 vertexes of 16 bytes for the float tables, and 6 indices of 4 bytes
    // for the faces.
    EXPECT_EQ(0, std::memcmp(target->VertexesTab, source->VertexesTab, 12 * 16));
    EXPECT_EQ(0, std::memcmp(target->ColorsTab, source->ColorsTab, 12 * 16));
    EXPECT_EQ(0, std::memcmp(target->MappingsTab, source->MappingsTab, 12 * 16));
    EXPECT_EQ(0, std::memcmp(target->FacesTab, source->FacesTab, 6 * 4));
    EXPECT_EQ(1, target->DecalSpawn);
    EXPECT_EQ(1, target->Opaque);
    EXPECT_EQ(0, target->UpdateFlag); // the source was not updated
    EXPECT_EQ(0, target->BBoxDirty);
}

TEST_P(MeshTest, FlatAndSmoothNormals)
{
    // Without an index table, each run of three vertexes is one triangle. Here the edges (1,0,0)
    // and (0,1,0) have the cross product (0,0,1), so this winding must give +z on all three
    // corners.
    c_MESH* flat = engine->AllocMesh(3, 0, 0, 0, ALLOC_RAM);
    flat->SetVertex(0, 0, 0, 0, 1);
    flat->SetVertex(1, 1, 0, 0, 1);
    flat->SetVertex(2, 0, 1, 0, 1);
    engine->CalculateSoftMeshNormals(flat);
    for (int i = 0; i < 3; ++i)
        ExpectVector(flat->GetNormal(i), 0, 0, 1, 0, 2e-3f);

    // Two triangles of a folded quad: the shared edge's normals lean half way, the others are flat.
    c_MESH* smooth = engine->AllocMesh(4, 6, 0, 0, ALLOC_RAM);
    smooth->SetVertex(0, 0, 0, 0, 1);
    smooth->SetVertex(1, 1, 0, 0, 1);
    smooth->SetVertex(2, 0, 1, 0, 1);
    smooth->SetVertex(3, 0, 0, 1, 1);
    // The triangle 0,1,2 has the normal (0,0,1) and 0,2,3 has (1,0,0). Vertexes 0 and 2 belong to
    // both, so their sum (1,0,1) normalises to (0.707, 0, 0.707); vertexes 1 and 3 keep the normal
    // of their single triangle.
    const unsigned idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        smooth->SetIndex(i, idx[i]);
    engine->CalculateSoftMeshNormals(smooth);
    const float h = std::sqrt(0.5f);
    ExpectVector(smooth->GetNormal(1), 0, 0, 1, 0, 2e-3f);
    ExpectVector(smooth->GetNormal(3), 1, 0, 0, 0, 2e-3f);
    ExpectVector(smooth->GetNormal(0), h, 0, h, 0, 2e-3f);
    ExpectVector(smooth->GetNormal(2), h, 0, h, 0, 2e-3f);

    // NumOfFaces counts indices, not triangles, so 4 leaves an incomplete triangle and is refused.
    // The count is lowered by hand; the table itself still holds six entries.
    smooth->NumOfFaces = 4;
    EXPECT_FATAL(engine->CalculateSoftMeshNormals(smooth), "Degenerated mesh !");
    // The count must be a multiple of three again, or the next call would stop at the
    // "Degenerated" check and never look at the index values.
    smooth->NumOfFaces = 6;
    smooth->SetIndex(5, 4); // names a vertex the mesh does not have
    EXPECT_FATAL(engine->CalculateSoftMeshNormals(smooth),
                 "Mesh in [CalculateSoftMeshNormals] has vertex index [4] at [5] outside its [4] vertexes !");
    // Without indices the same rule applies to the vertex count: 4 is not a multiple of three.
    c_MESH* four = engine->AllocMesh(4, 0, 0, 0, ALLOC_RAM);
    EXPECT_FATAL(engine->CalculateSoftMeshNormals(four), "Degenerated mesh !");
}

TEST_P(MeshTest, MorphGivesExactlyTheEndMeshesAtAndBeyondTheEnds)
{
    const int n = 16; // long enough for the SIMD path
    c_MESH* from = engine->AllocMesh(n, 0, 1, 1, ALLOC_RAM);
    c_MESH* to = engine->AllocMesh(n, 0, 1, 1, ALLOC_RAM);
    c_MESH* out = engine->AllocMesh(n, 0, 1, 1, ALLOC_RAM);
    for (int i = 0; i < 4 * n; ++i)
    {
        // Most of these values have no exact binary form, so computing from + (to - from) * t at t
        // = 1 could miss the end by a rounding step. The byte comparisons below therefore demand
        // the end mesh itself and not a close result.
        from->VertexesTab[i] = from->NormalsTab[i] = from->ColorsTab[i] = from->MappingsTab[i] =
            0.1f * i + 0.3f;
        to->VertexesTab[i] = to->NormalsTab[i] = to->ColorsTab[i] = to->MappingsTab[i] = 1.7f - 0.37f * i;
    }
    // A factor above 1 is held at the far end. NaN compares false with every number, so it needs a
    // defined outcome too, and here it gives the same mesh as 1.
    for (float t : {1.0f, 1.5f, NAN})
    {
        engine->MorphMesh(out, from, to, t);
        EXPECT_EQ(0, std::memcmp(out->VertexesTab, to->VertexesTab, 16 * n)) << t;
        EXPECT_EQ(0, std::memcmp(out->ColorsTab, to->ColorsTab, 16 * n)) << t;
        EXPECT_EQ(0, std::memcmp(out->MappingsTab, to->MappingsTab, 16 * n)) << t;
    }
    // Below the range the result is held at the first mesh, again bit for bit.
    engine->MorphMesh(out, from, to, -1.0f);
    EXPECT_EQ(0, std::memcmp(out->NormalsTab, from->NormalsTab, 16 * n));
    engine->MorphMesh(out, from, to, 0.25f);
    // Float 0 goes from 0.3 to 1.7, so a quarter of the way is 0.3 + 1.4 * 0.25 = 0.65. The
    // positions have moved, so the bounding box must be marked dirty.
    EXPECT_NEAR(0.3f + (1.7f - 0.3f) * 0.25f, out->VertexesTab[0], 1e-6f);
    EXPECT_EQ(1, out->BBoxDirty);
    c_MESH* shorter = engine->AllocMesh(n - 1, 0, 0, 0, ALLOC_RAM);
    EXPECT_FATAL(engine->MorphMesh(out, from, shorter, 0.5f),
                 "Cannot morph meshes witch diffrent VertexCount !");
    // The output may not double as the first input.
    EXPECT_FATAL(engine->MorphMesh(out, out, to, 0.5f), "");
}

TEST_P(MeshTest, VertexBlendingMatchesAReferenceSkin)
{
    const int n = 8;
    c_MESH* mesh = engine->AllocMesh(n, 0, 0, 0, ALLOC_RAM);
    alignas(16) c_MATRIX palette[2];
    // Only m[12] is written, so this relies on a new c_MATRIX being the identity. Storage is
    // column by column, with the translation in m[12] to m[14].
    palette[0].m[12] = 10.0f; // a translation by 10 in x
    palette[1].Identity();    // a quarter turn about z, then up by 4
    // The first column (0,1) is where the x axis goes and the second (-1,0) is where y goes, so a
    // point (x,0,0) ends up at (0,x,0), and at (0,x,4) once the lift is added.
    palette[1].m[0] = 0;
    palette[1].m[1] = 1;
    palette[1].m[4] = -1;
    palette[1].m[5] = 0;
    palette[1].m[14] = 4.0f;
    int counts[n];
    // Each vertex has room for two influences. The pointer tables below refer to these stack rows,
    // so the rows must live until the blending call returns.
    float w[n][2];
    int ix[n][2];
    float* weights[n];
    int* indices[n];
    for (int i = 0; i < n; ++i)
    {
        mesh->SetVertex(i, 1.0f + i, 0, 0, 1);
        mesh->SetNormal(i, 1, 0, 0, 0);
        // Vertex 7 is tested first because it is odd and would otherwise get two influences. The
        // result is one for 0, 2, 4 and 6, two for 1, 3 and 5, and none for 7.
        counts[i] = i == 7 ? 0 : (i % 2 ? 2 : 1);
        w[i][0] = i % 2 ? 0.5f : 1.0f;
        // Even vertexes receive this second weight as well, but their count is 1, so a path that
        // reads past the count would give a wrong position.
        w[i][1] = 0.5f;
        ix[i][0] = 0;
        ix[i][1] = 1;
        weights[i] = w[i];
        indices[i] = ix[i];
    }
    engine->MeshVertexBlending(mesh, palette, 2, counts, weights, indices);
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE(i);
        // Blending overwrites the mesh in place, so the original x is worked out again from i. For
        // i = 1, x is 2 and the expected blend is (6, 1, 2).
        const float x = 1.0f + i;
        if (i == 7)
            ExpectVector(mesh->GetVertex(i), x, 0, 0, 1); // no influences: untouched
        else if (i % 2 == 0)
        {
            ExpectVector(mesh->GetVertex(i), x + 10, 0, 0, 1);
            // The normal has w = 0, so the translation by 10 must leave it alone.
            ExpectVector(mesh->GetNormal(i), 1, 0, 0, 0, 2e-3f);
        }
        else
        {
            // 0.5 × (x + 10, 0, 0) + 0.5 × (0, x, 4); normal 0.5 × (1, 0, 0) + 0.5 × (0, 1, 0), normalised
            ExpectVector(mesh->GetVertex(i), 0.5f * (x + 10), 0.5f * x, 2, 1);
            const c_VECTOR nrm = mesh->GetNormal(i);
            EXPECT_NEAR(std::sqrt(0.5f), nrm.x, 2e-3f);
            EXPECT_NEAR(std::sqrt(0.5f), nrm.y, 2e-3f);
            EXPECT_NEAR(0.0f, nrm.z, 2e-3f);
        }
    }
    EXPECT_EQ(1, mesh->BBoxDirty);
}

// Counts that loaders take from files: a table whose size in bytes does not fit the vertex
// memory's int sizes would be allocated short (the multiplication wraps), so such counts are
// refused before anything is taken.
TEST_F(EngineTest, CountsWhoseTablesCannotBeSizedAreRefused)
{
    struct Case
    {
        int vertexes, faces;
        const char* message;
    };
    // At 16 bytes per vertex, 0x10000001 needs 0x100000010 bytes, which wraps to 16 in 32 bits,
    // and 0x08000000 needs 0x80000000, one more than the largest int. At 4 bytes per index,
    // 0x40000001 wraps to 4.
    const Case cases[] = {
        {0x10000001, 0, "Cannot create mesh with [0] faces and [268435457] vertexes !"},
        {0x08000000, 0, "Cannot create mesh with [0] faces and [134217728] vertexes !"},
        {3, 0x40000001, "Cannot create mesh with [1073741825] faces and [3] vertexes !"},
    };
    for (const Case& c : cases)
        EXPECT_FATAL(engine->AllocMesh(c.vertexes, c.faces, 1, 1, ALLOC_RAM), c.message);
    // This count is also far above the particle budget, but the message is the one without the "in
    // use" part, so the size check comes first.
    EXPECT_FATAL(engine->AllocParticle(0x10000001, 1), "Cannot alloc particles with [268435457] entries !");
    EXPECT_EQ(0, engine->meshAllocator->AllocatedCount());
    EXPECT_EQ(0, engine->particleAllocator->AllocatedCount());
}

TEST_F(EngineTest, SkinAndMeshIndexChecksForLoaders)
{
    int counts[2] = {1, 2};
    int a[1] = {0}, b[2] = {1, 2};
    int* indices[2] = {a, b};
    // Palette indices must be below the matrix count. The largest one used is 2, so three matrices
    // pass, and returning without a fatal is the whole check.
    c_RENDER_ENGINE::CheckSkinIndices(2, counts, indices, 3, "scene.framer");
    // With two matrices, index 2 is the first value out of range. Vertex 0 uses only index 0, so
    // the report names vertex 1.
    EXPECT_FATAL(c_RENDER_ENGINE::CheckSkinIndices(2, counts, indices, 2, "scene.framer"),
                 "Skin in [scene.framer] has palette index [2] of vertex [1] outside its [2] matrices !");
    b[0] = -1;
    EXPECT_FATAL(c_RENDER_ENGINE::CheckSkinIndices(2, counts, indices, 3, "scene.framer"),
                 "Skin in [scene.framer] has palette index [-1] of vertex [1] outside its [3] matrices !");
    c_MESH* mesh = engine->AllocMesh(3, 3, 0, 0, ALLOC_RAM);
    mesh->SetIndex(2, 3);
    EXPECT_FATAL(c_RENDER_ENGINE::CheckMeshIndices(mesh, "level.oct"),
                 "Mesh in [level.oct] has vertex index [3] at [2] outside its [3] vertexes !");
    // The highest index is now 2, the last of the three vertexes, so the same check lets the mesh
    // through.
    mesh->SetIndex(2, 2);
    c_RENDER_ENGINE::CheckMeshIndices(mesh, "level.oct");
}

// The SIMD routines take over only for longer tables, so the two paths are compared on a mesh long
// enough for them, with a degenerate triangle, a tiny one below the normalising threshold and (for
// the index table) a vertex that no triangle names.
TEST_F(EngineTest, SimdNormalsEqualThePlainOnes)
{
    const int n = 24;
    c_MESH* flat[2];
    c_MESH* smooth[2];
    // Both paths get their own meshes filled with the same data, since calculating normals writes
    // into the mesh.
    for (int simd = 0; simd < 2; ++simd)
    {
        flat[simd] = engine->AllocMesh(n, 0, 0, 0, ALLOC_RAM);
        // 24 vertexes make 8 flat triangles. The indexed mesh has one triangle fewer, 7 with 21
        // indices.
        smooth[simd] = engine->AllocMesh(n, 3 * (n / 3 - 1), 0, 0, ALLOC_RAM);
        for (int i = 0; i < n; ++i)
        {
            const float x = std::sin(0.7f * i) * (1.0f + i), y = std::cos(1.3f * i) * 2.0f, z = 0.25f * i;
            flat[simd]->SetVertex(i, x, y, z, 1);
            smooth[simd]->SetVertex(i, x, y, z, 1);
        }
        for (int k = 0; k < 3; ++k)
        {
            // Vertexes 3 to 5 collapse to one point, so triangle 1 has a zero normal. Vertexes 6
            // to 8 form a right triangle with legs of 0.01, whose cross product has length 0.0001
            // and square 1e-8.
            flat[simd]->SetVertex(3 + k, 1, 1, 1, 1);                               // degenerate: zero area
            flat[simd]->SetVertex(6 + k, 0.01f * (k == 1), 0.01f * (k == 2), 0, 1); // |n|² below 0.0005
        }
        for (int t = 0; t < n / 3 - 1; ++t)
            for (int k = 0; k < 3; ++k)
                smooth[simd]->SetIndex(3 * t + k, (unsigned)((5 * t + 7 * k) % (n - 1))); // vertex n-1 unused
    }
    for (int simd = 0; simd < 2; ++simd)
    {
        vantelPreSettings.UseSimd = simd;
        engine->CalculateSoftMeshNormals(flat[simd]);
        engine->CalculateSoftMeshNormals(smooth[simd]);
    }
    // The loop leaves the setting at 1; it goes back to the plain path for the rest of the test.
    vantelPreSettings.UseSimd = 0;
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE(i);
        // In each pair, element 0 was calculated on the plain path and element 1 on the SIMD path.
        for (c_MESH** pair : {flat, smooth})
        {
            const c_VECTOR plain = pair[0]->GetNormal(i), simd = pair[1]->GetNormal(i);
            // The plain path's one-step fast inverse square root and the SSE estimate differ by
            // well under 0.3 percent.
            ExpectVector(simd, plain.x, plain.y, plain.z, plain.w, 3e-3f);
        }
    }
    // Vertex 3 lies in the collapsed triangle and vertex 7 in the tiny one. Both must come out as
    // zero vectors, since dividing by a zero length would give NaN. The last indexed vertex
    // gathers no normal at all and stays zero as well.
    ExpectVector(flat[0]->GetNormal(3), 0, 0, 0, 0);
    ExpectVector(flat[0]->GetNormal(7), 0, 0, 0, 0);
    ExpectVector(smooth[0]->GetNormal(n - 1), 0, 0, 0, 0);
}
