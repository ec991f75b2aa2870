// The SIMD routines: plain against SSE results, the dispatch edges (7 and 8 elements, one
// unaligned array), the mended counts and degenerate normals, and the copy against memcpy.
#include "renderer/simd/simd.h"
#include "renderer/simd/fast_math.h"
#include "renderer/settings/vantel_settings.h"
#include "renderer/simd/simd_local.h"

#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// 16-byte-aligned c_VECTOR storage; Unaligned() gives the same count starting 4 bytes further.
class Vectors
{
  public:
    // The slack covers what the two views need: Base() may skip up to 15 bytes to reach alignment
    // and Unaligned() 4 more. For n = 8 that is at most 15 + 4 + 128 = 147 of the 176 bytes
    // allocated.
    explicit Vectors(int n) : count(n), bytes(size_t(n + 2) * sizeof(c_VECTOR) + 16, 0) {}
    c_VECTOR* Aligned() { return reinterpret_cast<c_VECTOR*>(Base()); }
    // Still aligned for a float but not for a 16-byte vector load. This view overlaps the aligned
    // one, so a test must be done with the data of one before it writes through the other.
    c_VECTOR* Unaligned() { return reinterpret_cast<c_VECTOR*>(Base() + 4); }
    int count;

  private:
    unsigned char* Base()
    {
        // Rounds up to the next multiple of 16: an address ending in 0x8 becomes 0x17 after the
        // addition and 0x10 after the mask. The result is stable between calls because bytes is
        // never resized.
        return reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(bytes.data()) + 15) &
                                                ~uintptr_t(15));
    }
    std::vector<unsigned char> bytes;
};

// A fixed seed makes the input the same from run to run. The order in which the four d(rng)
// arguments are evaluated is up to the compiler, so a test may compare paths on this data but must
// not expect particular numbers.
void FillRandom(c_VECTOR* v, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    for (int i = 0; i < n; ++i)
        v[i] = c_VECTOR(d(rng), d(rng), d(rng), d(rng));
}

// -777 lies outside the range of FillRandom and cannot be a component of a unit normal, so a slot
// that still holds it was not written.
void FillSentinel(c_VECTOR* v, int n)
{
    for (int i = 0; i < n; ++i)
        v[i] = c_VECTOR(-777.0f, -777.0f, -777.0f, -777.0f);
}

// Stricter than comparing floats: +0 and -0 count as different, and a NaN equals a NaN of the same
// bit pattern. That lets the tests tell apart results that are merely close.
bool SameBits(const c_VECTOR* a, const c_VECTOR* b, int n)
{
    return std::memcmp(a, b, sizeof(c_VECTOR) * size_t(n)) == 0;
}

// Elements that neither path wrote pass too, provided both outputs were given the same sentinel
// beforehand, so callers can compare whole arrays.
void ExpectNear(const c_VECTOR* a, const c_VECTOR* b, int n, float eps, bool withW = true)
{
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(a[i].x, b[i].x, eps) << "vector " << i;
        EXPECT_NEAR(a[i].y, b[i].y, eps) << "vector " << i;
        EXPECT_NEAR(a[i].z, b[i].z, eps) << "vector " << i;
        if (withW)
        {
            EXPECT_NEAR(a[i].w, b[i].w, eps) << "vector " << i;
        }
    }
}

// The unit normals of both paths differ only by the precision of their inverse square roots.
constexpr float NORMAL_EPS = 2e-3f;

// Switches the SIMD setting on for each test and off again afterwards. The setting is a global, so
// leaving it on would carry over into other tests of the same program. Only the SIMD_ entry points
// are shown to need it; the SimdPlain_ and SimdSse_ routines are also called without this fixture.
class Simd : public ::testing::Test
{
  protected:
    void SetUp() override { vantelPreSettings.UseSimd = 1; }
    void TearDown() override { vantelPreSettings.UseSimd = 0; }
};

// Which path the dispatcher should take for a case.
struct Edge
{
    const char* name;
    // Elements as the routine under test counts them: vectors for most of them.
    int count;
    // Moves one array 4 bytes off alignment; the test decides which one, and the others stay
    // aligned.
    bool unaligned;
    // True only when the count is at least 8 and the arrays are all aligned.
    bool sse;
};
// The rows for 7 and 8 sit on both sides of the size limit. The third row has the size for SSE and
// fails on alignment alone. 100 is not a multiple of 3, so the triangle test also meets a leftover
// vertex on a long array.
const Edge edges[] = {
    {"seven aligned", 7, false, false},
    {"eight aligned", 8, false, true},
    {"eight, one unaligned", 8, true, false},
    {"hundred aligned", 100, false, true},
};
} // namespace

TEST_F(Simd, EveryRoutineIsFatalWithTheSettingOff)
{
    // Undoes what SetUp has just done. Nothing has to be restored at the end, as TearDown leaves
    // the setting at 0 anyway.
    vantelPreSettings.UseSimd = 0;
    // b has room for 32 vectors because replicating 8 would write four copies of each.
    Vectors a(8), b(32);
    c_VECTOR box[2];
    c_MATRIX palette;
    int counts[8] = {};
    int indices[3] = {0, 1, 2};
    EXPECT_FATAL(SIMD_CopyMemory(b.Aligned(), a.Aligned(), 16), "");
    EXPECT_FATAL(SIMD_PlanarMapping(a.Aligned(), b.Aligned(), 0, 0, 1, 1, 8), "");
    EXPECT_FATAL(SIMD_FaceNormals(a.Aligned(), b.Aligned(), 8), "");
    EXPECT_FATAL(SIMD_VertexNormals(a.Aligned(), b.Aligned(), indices, 3, 3), "");
    EXPECT_FATAL(SIMD_LerpVectors(a.Aligned(), a.Aligned(), b.Aligned(), 0.5f, 8), "");
    EXPECT_FATAL(SIMD_BoundingBox(a.Aligned(), 8, box), "");
    EXPECT_FATAL(SIMD_FillVectors(b.Aligned(), 8, a.Aligned()), "");
    EXPECT_FATAL(SIMD_ReplicateVectors(b.Aligned(), a.Aligned(), 8), "");
    EXPECT_FATAL(SIMD_ExpandQuads(b.Aligned(), a.Aligned(), 8, &box[0], &box[0], &box[0], &box[0]), "");
    EXPECT_FATAL(SIMD_VertexBlending(a.Aligned(), b.Aligned(), 8, &palette, 1, counts, nullptr, nullptr), "");
}

TEST_F(Simd, FaceNormalsAgreeAndDispatchAtTheEdges)
{
    for (const Edge& e : edges)
    {
        // Names the failing row in the output, since the checks below are shared by all rows.
        SCOPED_TRACE(e.name);
        Vectors v(e.count), viaDispatch(e.count), plain(e.count), sse(e.count);
        c_VECTOR* in = e.unaligned ? v.Unaligned() : v.Aligned();
        FillRandom(in, e.count, 1);
        FillSentinel(viaDispatch.Aligned(), e.count);
        FillSentinel(plain.Aligned(), e.count);
        FillSentinel(sse.Aligned(), e.count);
        Vectors aligned(e.count);
        // The SSE routine is called directly below, without the dispatcher's alignment check, so
        // it needs an aligned copy of the same input. The plain routine gets that copy too, which
        // keeps the three runs comparable.
        std::memcpy(aligned.Aligned(), in, sizeof(c_VECTOR) * size_t(e.count));

        SIMD_FaceNormals(in, viaDispatch.Aligned(), e.count);
        SimdPlain_FaceNormals(aligned.Aligned(), plain.Aligned(), e.count);
        SimdSse_FaceNormals(aligned.Aligned(), sse.Aligned(), e.count);

        // Whole triangles only: 7 and 8 vertexes both give 6, and 100 gives 99.
        const int covered = e.count / 3 * 3;
        ExpectNear(plain.Aligned(), sse.Aligned(), covered, NORMAL_EPS);
        // The tolerance above would accept either path, so the bits are what tie the dispatcher to
        // the expected one. The full count is compared, which includes the sentinels after the
        // last whole triangle.
        EXPECT_TRUE(SameBits(viaDispatch.Aligned(), e.sse ? sse.Aligned() : plain.Aligned(), e.count));
        for (int i = 0; i < covered; ++i)
            EXPECT_NEAR(1.0f,
                        std::sqrt(plain.Aligned()[i].x * plain.Aligned()[i].x +
                                  plain.Aligned()[i].y * plain.Aligned()[i].y +
                                  plain.Aligned()[i].z * plain.Aligned()[i].z),
                        NORMAL_EPS);
        // Vertexes past the last whole triangle are not touched.
        for (int i = covered; i < e.count; ++i)
            EXPECT_EQ(-777.0f, viaDispatch.Aligned()[i].x);
    }
}

TEST_F(Simd, DegenerateTrianglesGiveZeroNormalsOnBothPaths)
{
    Vectors v(9), plain(9), sse(9);
    FillRandom(v.Aligned(), 9, 2);
    // Vertexes 3 to 5 coincide, so both edges and their cross product are zero. Scaling by an
    // inverse length would then risk a NaN or an infinity, which the exact comparisons with 0
    // below would catch.
    v.Aligned()[4] = v.Aligned()[5] = v.Aligned()[3]; // triangle 1 is a point
    SimdPlain_FaceNormals(v.Aligned(), plain.Aligned(), 9);
    SimdSse_FaceNormals(v.Aligned(), sse.Aligned(), 9);
    for (c_VECTOR* out : {plain.Aligned(), sse.Aligned()})
        for (int i = 3; i < 6; ++i)
        {
            EXPECT_EQ(0.0f, out[i].x);
            EXPECT_EQ(0.0f, out[i].y);
            EXPECT_EQ(0.0f, out[i].z);
            EXPECT_EQ(0.0f, out[i].w);
        }
}

TEST_F(Simd, TriangleRoutinesDoNothingForZeroAndUseWholeTriangles)
{
    Vectors v(4), out(4);
    FillRandom(v.Aligned(), 4, 3);
    // Both routines share one signature, so the same checks run on each through a function
    // pointer, with no dispatcher in between.
    for (auto faceNormals : {SimdPlain_FaceNormals, SimdSse_FaceNormals})
    {
        FillSentinel(out.Aligned(), 4);
        faceNormals(v.Aligned(), out.Aligned(), 0);
        // A count of 0 must return before the first write.
        EXPECT_EQ(-777.0f, out.Aligned()[0].x);
        faceNormals(v.Aligned(), out.Aligned(), 4); // one triangle, the fourth vertex is left
        EXPECT_NE(-777.0f, out.Aligned()[2].x);
        EXPECT_EQ(-777.0f, out.Aligned()[3].x);
    }
    int indices[4] = {0, 1, 2, 3};
    for (auto vertexNormals : {SimdPlain_VertexNormals, SimdSse_VertexNormals})
    {
        FillSentinel(out.Aligned(), 4);
        // Four indices make 4 / 3 = 1 triangle, over vertexes 0 to 2. Unlike the face normals,
        // which leave unused slots alone, this routine must write every vertex: number 3 has no
        // triangle and changes from the sentinel to zero.
        vertexNormals(v.Aligned(), out.Aligned(), indices, 4, 4); // index 3 belongs to no triangle
        EXPECT_EQ(0.0f, out.Aligned()[3].x);
        EXPECT_EQ(0.0f, out.Aligned()[3].w);
    }
}

TEST_F(Simd, VertexNormalsAgreeAndWeighByArea)
{
    // A grid of shared vertexes: every vertex normal sums several faces.
    const int side = 6, count = side * side;
    Vectors v(count), plain(count), sse(count), viaDispatch(count);
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> h(-0.5f, 0.5f);
    // The column becomes x and the row becomes z, with a random height in y: vertex 8 of the 6 x 6
    // grid lies at x = 2, z = 1. The slopes differ from face to face, so a normal that missed one
    // of its triangles would come out different.
    for (int i = 0; i < count; ++i)
        v.Aligned()[i] = c_VECTOR(float(i % side), h(rng), float(i / side), 1);
    std::vector<int> indices;
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c)
        {
            // a is the first corner of the cell. For the first cell the two triangles are 0, 6, 1
            // and 1, 6, 7, both with the same winding, so that neighbouring faces add up instead
            // of cancelling.
            const int a = r * side + c;
            indices.insert(indices.end(), {a, a + side, a + 1, a + 1, a + side, a + side + 1});
        }
    // 7 and 8 indices both hold two whole triangles, so the geometry is the same and only the path
    // changes. The third value is the full grid: 25 cells of 6 indices, or 150.
    for (int n : {7, 8, int(indices.size())})
    {
        SCOPED_TRACE(n);
        SimdPlain_VertexNormals(v.Aligned(), plain.Aligned(), indices.data(), n, count);
        SimdSse_VertexNormals(v.Aligned(), sse.Aligned(), indices.data(), n, count);
        SIMD_VertexNormals(v.Aligned(), viaDispatch.Aligned(), indices.data(), n, count);
        ExpectNear(plain.Aligned(), sse.Aligned(), count, NORMAL_EPS);
        // The limit of 8 applies to the number of indices here, not to vertexes or triangles;
        // count is 36 in all three rounds.
        EXPECT_TRUE(SameBits(viaDispatch.Aligned(), n >= 8 ? sse.Aligned() : plain.Aligned(), count));
    }
    // An unaligned output array takes the plain path even with many indices.
    Vectors unaligned(count);
    SIMD_VertexNormals(v.Aligned(), unaligned.Unaligned(), indices.data(), int(indices.size()), count);
    SimdPlain_VertexNormals(v.Aligned(), plain.Aligned(), indices.data(), int(indices.size()), count);
    EXPECT_TRUE(SameBits(unaligned.Unaligned(), plain.Aligned(), count));
    // Upward faces of a flat grid: every normal is (0, 1, 0) or (0, -1, 0) by winding.
    for (int i = 0; i < count; ++i)
        v.Aligned()[i].y = 0;
    // With y at 0 the mesh lies in the xz plane, so the faces have normals along y and their sum
    // must stay on that axis.
    SimdPlain_VertexNormals(v.Aligned(), plain.Aligned(), indices.data(), int(indices.size()), count);
    // Vertex 7 is in row 1, column 1: an inner vertex shared by six triangles. The absolute value
    // leaves the sign, which follows the winding, out of the check.
    EXPECT_NEAR(1.0f, std::fabs(plain.Aligned()[7].y), NORMAL_EPS);
    EXPECT_EQ(0.0f, plain.Aligned()[7].w);
}

// The SSE path takes the triangles in four runs at once: at every triangle count (runs of 0 to 3
// triangles, a remainder of 0 to 3) and with vertices shared between the runs, each normal must
// still sum all of its triangles. An unaligned vertex or normal array goes to the plain path.
TEST_F(Simd, VertexNormalsOfEveryTriangleCountMatchThePlainPath)
{
    std::mt19937 rng(11);
    for (int triangles : {1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 15, 16, 17, 31, 64, 101})
    {
        SCOPED_TRACE(triangles);
        // One triangle gives 3 vertices and 101 give 53. The 3 added are also what lets the redraw
        // loops below finish, since they look for three different indices.
        const int count = triangles / 2 + 3; // few vertices: the runs share most of them
        Vectors v(count), plain(count), sse(count), viaDispatch(count), unaligned(count);
        FillRandom(v.Aligned(), count, unsigned(triangles));
        std::uniform_int_distribution<int> pick(0, count - 1);
        std::vector<int> indices;
        for (int t = 0; t < triangles; ++t)
        {
            const int a = pick(rng);
            int b = pick(rng), c = pick(rng);
            // Redraws until the corners differ, because a triangle with a repeated corner has no
            // area and would add nothing to the sums. b has to be settled before c is checked
            // against it.
            while (b == a)
                b = pick(rng);
            while (c == a || c == b)
                c = pick(rng);
            indices.insert(indices.end(), {a, b, c});
        }
        indices.push_back(0); // an index beyond the last whole triangle belongs to none
        // Three indices a triangle plus the extra one: 1 and 2 triangles give 4 and 7 indices and
        // stay on the plain path, while 3 triangles give 10 and reach the SSE path.
        const int n = int(indices.size());
        SimdPlain_VertexNormals(v.Aligned(), plain.Aligned(), indices.data(), n, count);
        SimdSse_VertexNormals(v.Aligned(), sse.Aligned(), indices.data(), n, count);
        ExpectNear(plain.Aligned(), sse.Aligned(), count, NORMAL_EPS);
        SIMD_VertexNormals(v.Aligned(), viaDispatch.Aligned(), indices.data(), n, count);
        EXPECT_TRUE(SameBits(viaDispatch.Aligned(), n >= 8 ? sse.Aligned() : plain.Aligned(), count));
        std::memcpy(unaligned.Unaligned(), v.Aligned(), sizeof(c_VECTOR) * size_t(count));
        // Writes over the earlier result in viaDispatch, which has been checked by now. Only the
        // vertex array is unaligned here; the grid test above covers an unaligned output.
        SIMD_VertexNormals(unaligned.Unaligned(), viaDispatch.Aligned(), indices.data(), n, count);
        EXPECT_TRUE(SameBits(viaDispatch.Aligned(), plain.Aligned(), count)) << "unaligned vertices";
    }
}

TEST_F(Simd, LerpFillAndReplicateMatchOnEveryPath)
{
    for (const Edge& e : edges)
    {
        SCOPED_TRACE(e.name);
        Vectors from(e.count), to(e.count), out(e.count), expect(e.count);
        // Only the source is moved off alignment; the target and the output stay aligned, so one
        // such array must be enough to turn the dispatcher away from SSE.
        c_VECTOR* a = e.unaligned ? from.Unaligned() : from.Aligned();
        FillRandom(a, e.count, 5);
        FillRandom(to.Aligned(), e.count, 6);
        SIMD_LerpVectors(a, to.Aligned(), out.Aligned(), 0.25f, e.count);
        for (int i = 0; i < e.count; ++i)
        {
            // Repeats the routine's order of operations, (to - from) * t + from. The equivalent
            // from * (1 - t) + to * t could round differently and fail the bit comparison. Since
            // both paths must give these bits, the expected path of the row is not consulted.
            expect.Aligned()[i] = c_VECTOR(
                (to.Aligned()[i].x - a[i].x) * 0.25f + a[i].x, (to.Aligned()[i].y - a[i].y) * 0.25f + a[i].y,
                (to.Aligned()[i].z - a[i].z) * 0.25f + a[i].z, (to.Aligned()[i].w - a[i].w) * 0.25f + a[i].w);
        }
        EXPECT_TRUE(SameBits(out.Aligned(), expect.Aligned(), e.count));

        const c_VECTOR value(1, 2, 3, 4);
        // Reuses the storage of the lerp result, which has already been compared. For the
        // unaligned row it is the output that is moved this time.
        c_VECTOR* fillOut = e.unaligned ? out.Unaligned() : out.Aligned();
        SIMD_FillVectors(fillOut, e.count, &value);
        for (int i = 0; i < e.count; ++i)
            EXPECT_TRUE(SameBits(&fillOut[i], &value, 1));

        // The count passed is that of the input, so the output needs four times the room. Outputs
        // 0 to 3 are copies of vector 0, outputs 4 to 7 of vector 1, hence i / 4 below.
        Vectors quad(4 * e.count);
        SIMD_ReplicateVectors(quad.Aligned(), a, e.count);
        for (int i = 0; i < 4 * e.count; ++i)
            EXPECT_TRUE(SameBits(&quad.Aligned()[i], &a[i / 4], 1)) << i;
    }
}

TEST_F(Simd, BoundingBoxPathsDifferOnlyInW)
{
    for (const Edge& e : edges)
    {
        SCOPED_TRACE(e.name);
        Vectors v(e.count);
        c_VECTOR* in = e.unaligned ? v.Unaligned() : v.Aligned();
        FillRandom(in, e.count, 7);
        c_VECTOR box[2], plain[2];
        SIMD_BoundingBox(in, e.count, box);
        // Runs on the same input even when it is unaligned, which the plain path has to accept.
        SimdPlain_BoundingBox(in, e.count, plain);
        // The same starting values as the routines use, so that the expected w bounds are found as
        // the SSE path finds them.
        float minW = 1e8f, maxW = -1e8f;
        for (int i = 0; i < e.count; ++i)
        {
            minW = std::min(minW, in[i].w);
            maxW = std::max(maxW, in[i].w);
        }
        EXPECT_EQ(plain[0].x, box[0].x);
        EXPECT_EQ(plain[0].y, box[0].y);
        EXPECT_EQ(plain[0].z, box[0].z);
        EXPECT_EQ(plain[1].x, box[1].x);
        EXPECT_EQ(plain[1].z, box[1].z);
        // w reveals the path taken: SSE works on all four components at once and so bounds w as
        // well, while the plain path leaves the starting values there.
        EXPECT_EQ(e.sse ? minW : 1e8f, box[0].w);
        EXPECT_EQ(e.sse ? maxW : -1e8f, box[1].w);
    }
    c_VECTOR empty[2];
    for (auto boundingBox : {SimdPlain_BoundingBox, SimdSse_BoundingBox})
    {
        // With a count of 0 the null pointer must not be read. The result is an inverted box, its
        // low corner at 1e8 and its high corner at -1e8, which any later point within those limits
        // would replace.
        boundingBox(nullptr, 0, empty);
        EXPECT_EQ(1e8f, empty[0].x);
        EXPECT_EQ(-1e8f, empty[1].y);
        EXPECT_EQ(-1e8f, empty[1].w);
    }
}

// The plain box keeps a component only on a strict comparison: a NaN never enters the box and of
// two equal zeros the first one met stays. A box computed any faster must keep that.
TEST(PlainBox, StrictComparisonsKeepTheFirstOfEqualValuesAndSkipNaN)
{
    const float nan = std::nanf("");
    // Read by column, each component is its own case: x meets NaN, -0, +0, 5; y meets 2, NaN, -3,
    // 4; z meets -0, +0, NaN, -0. The 9 in w must leave no trace in the box.
    const c_VECTOR v[] = {{nan, 2, -0.0f, 9}, {-0.0f, nan, 0.0f, 9}, {0.0f, -3, nan, 9}, {5, 4, -0.0f, 9}};
    c_VECTOR lo, hi;
    ComputeBoxOfVectors(v, 4, &lo, &hi);
    // -0 == 0 holds for floats, so the sign bit is tested as well. The +0 of the third vector is
    // not less than the -0 already kept and must not replace it.
    EXPECT_TRUE(std::signbit(lo.x) && lo.x == 0.0f) << "the first zero met is -0";
    EXPECT_EQ(-3.0f, lo.y);
    EXPECT_TRUE(std::signbit(lo.z) && lo.z == 0.0f);
    // Still the starting value: w takes no part in the plain box.
    EXPECT_EQ(1e8f, lo.w);
    EXPECT_EQ(5.0f, hi.x);
    EXPECT_EQ(4.0f, hi.y);
    EXPECT_TRUE(std::signbit(hi.z) && hi.z == 0.0f) << "+0 is not greater than the -0 before it";
    EXPECT_EQ(-1e8f, hi.w);
}

namespace
{
// The box walked one vector at a time from the first, as the strict rule above reads.
void WalkedBox(const c_VECTOR* v, int count, c_VECTOR* lo, c_VECTOR* hi)
{
    *lo = c_VECTOR(1e8f, 1e8f, 1e8f, 1e8f);
    *hi = c_VECTOR(-1e8f, -1e8f, -1e8f, -1e8f);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
        {
            // Treats x, y and z as an array and stops before w. The new value stands on the left
            // of each comparison, which is false for a NaN and for an equal value, so the one kept
            // so far stays.
            const float p = (&v[i].x)[k];
            (&lo->x)[k] = p < (&lo->x)[k] ? p : (&lo->x)[k];
            (&hi->x)[k] = p > (&hi->x)[k] ? p : (&hi->x)[k];
        }
}
} // namespace

// Counts around the four runs the box is split into (empty, one short of, exactly and one over a
// multiple of four), values that tie across runs (zeros of both signs, the same number), NaN,
// infinities and the starting values themselves: the result matches the walk bit for bit.
TEST(PlainBox, MatchesTheWalkFromTheFirstVectorBitForBit)
{
    const float nan = std::nanf(""), inf = INFINITY;
    // The starting values are +-1e8, so the larger numbers test the limits: among vectors holding
    // only 2e8 the low corner stays at 1e8 while the high corner rises to 2e8.
    const float specials[] = {nan, 0.0f, -0.0f, inf, -inf, 1e8f, -1e8f, 2e8f, -2e8f, 3.0f, -3.0f};
    std::mt19937 random(7);
    for (int count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 64, 101, 1000})
        for (int mix = 0; mix < 40; ++mix)
        {
            // One vector more than the count, so that there is storage even for count 0. It is
            // filled like the rest and must not influence the box.
            std::vector<c_VECTOR> v(size_t(count) + 1);
            // Even mixes draw whole numbers from -3 to 3, odd mixes draw from the special values.
            // The remainder is cast to int before 3 is subtracted, as the unsigned result would
            // otherwise wrap round below zero.
            for (c_VECTOR& p : v)
                for (int k = 0; k < 4; ++k)
                    (&p.x)[k] = mix % 2 ? specials[random() % std::size(specials)]
                                        : float(int(random() % 7) - 3); // many ties
            c_VECTOR lo, hi, walkedLo, walkedHi;
            ComputeBoxOfVectors(v.data(), count, &lo, &hi);
            WalkedBox(v.data(), count, &walkedLo, &walkedHi);
            walkedLo.w = 1e8f;
            walkedHi.w = -1e8f;
            // Compares bits because an ordinary comparison would not see a -0 exchanged for a +0.
            ASSERT_TRUE(SameBits(&lo, &walkedLo, 1) && SameBits(&hi, &walkedHi, 1))
                << count << " vectors, mix " << mix;
        }
}

TEST_F(Simd, ExpandQuadsFillsWholeQuadsOnly)
{
    // The corners carry 0.5 in w so that it shows whether a path adds w: the SSE path does, the
    // plain path does not.
    const c_VECTOR c0(-1, -1, 0, 0.5f), c1(1, -1, 0, 0.5f), c2(1, 1, 0, 0.5f), c3(-1, 1, 0, 0.5f);
    Vectors centres(3), plain(12), sse(12), viaDispatch(12);
    FillRandom(centres.Aligned(), 3, 8);
    for (c_VECTOR* out : {plain.Aligned(), sse.Aligned(), viaDispatch.Aligned()})
        FillSentinel(out, 12);
    SimdPlain_ExpandQuads(plain.Aligned(), centres.Aligned(), 10, &c0, &c1, &c2, &c3);
    SimdSse_ExpandQuads(sse.Aligned(), centres.Aligned(), 10, &c0, &c1, &c2, &c3);
    SIMD_ExpandQuads(viaDispatch.Aligned(), centres.Aligned(), 10, &c0, &c1, &c2, &c3);
    // 10 vertexes in aligned arrays go to SSE. All 12 slots are compared, so the sentinels behind
    // the second quad have to match too.
    EXPECT_TRUE(SameBits(viaDispatch.Aligned(), sse.Aligned(), 12));
    const c_VECTOR* corners[4] = {&c0, &c1, &c2, &c3};
    for (int i = 0; i < 8; ++i)
    {
        // Four vertexes share a centre and i % 4 picks the corner: vertex 6 is centre 1 plus c2.
        const c_VECTOR& c = centres.Aligned()[i / 4];
        EXPECT_EQ(c.x + corners[i % 4]->x, plain.Aligned()[i].x);
        EXPECT_EQ(c.y + corners[i % 4]->y, sse.Aligned()[i].y);
        EXPECT_EQ(c.z + corners[i % 4]->z, sse.Aligned()[i].z);
        EXPECT_EQ(-777.0f, plain.Aligned()[i].w); // the plain path leaves w alone
        EXPECT_EQ(c.w + 0.5f, sse.Aligned()[i].w);
    }
    for (int i = 8; i < 12; ++i) // count 10 is two whole quads on both paths
    {
        EXPECT_EQ(-777.0f, plain.Aligned()[i].x);
        EXPECT_EQ(-777.0f, sse.Aligned()[i].x);
    }
    // Seven vertexes, or an unaligned output: the plain path (w left alone), one whole quad.
    Vectors unaligned(12);
    for (c_VECTOR* out : {viaDispatch.Aligned(), unaligned.Unaligned()})
    {
        FillSentinel(out, 12);
        // The pointer tells the two cases apart: the aligned output gets 7 vertexes, too few for
        // SSE, and the unaligned one gets 10, which fails on alignment only.
        SIMD_ExpandQuads(out, centres.Aligned(), out == viaDispatch.Aligned() ? 7 : 10, &c0, &c1, &c2, &c3);
        EXPECT_EQ(centres.Aligned()[0].x + c2.x, out[2].x);
        EXPECT_EQ(-777.0f, out[2].w);
    }
    // 7 vertexes hold one whole quad, so vertex 4 keeps its sentinel. With 10 the second quad is
    // written, and its vertex 5 is centre 1 plus c1.
    EXPECT_EQ(-777.0f, viaDispatch.Aligned()[4].x);
    EXPECT_EQ(centres.Aligned()[1].y + c1.y, unaligned.Unaligned()[5].y);
}

TEST_F(Simd, VertexBlendingAgreesAndSkipsVertexesWithoutInfluences)
{
    const int n = 16;
    Vectors pos(n), nor(n), posPlain(n), norPlain(n), posSse(n), norSse(n);
    FillRandom(pos.Aligned(), n, 9);
    FillRandom(nor.Aligned(), n, 10);
    // Aligned explicitly because the SSE routine is called directly with it.
    alignas(16) c_MATRIX palette[3];
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (c_MATRIX& m : palette)
    {
        for (int e = 0; e < 12; ++e)
            m.m[e] = d(rng);
        // Makes each matrix affine: elements 12 to 14 hold a translation of up to 5 units, and the
        // last column leaves w as it was before weighting.
        m.m[3] = m.m[7] = m.m[11] = 0;
        m.m[12] = 5 * d(rng);
        m.m[13] = 5 * d(rng);
        m.m[14] = 5 * d(rng);
        m.m[15] = 1;
    }
    std::vector<int> counts(n);
    std::vector<std::vector<float>> w(n);
    std::vector<std::vector<int>> idx(n);
    std::vector<float*> wp(n);
    std::vector<int*> ip(n);
    for (int i = 0; i < n; ++i)
    {
        // Multiples of 5 get no influence, vertex 0 by a negative count and 5, 10 and 15 by zero.
        // The others get one to three: vertex 3 has 1, vertex 4 has 2 and vertex 2 has 3.
        counts[i] = i % 5 == 0 ? (i == 0 ? -1 : 0) : 1 + i % 3;
        for (int k = 0; k < 3; ++k)
        {
            // The weights are 1/3, 0.433 and 0.533 and do not add up to 1, so the paths agree only
            // if both apply them as given. All three are stored even when the vertex's count is
            // lower.
            w[i].push_back(1.0f / 3.0f + 0.1f * float(k));
            idx[i].push_back((i + k) % 3);
        }
        // Taken after the last push_back, which could have moved the storage. The outer vectors
        // were sized at the start, so these pointers hold for the rest of the test.
        wp[i] = w[i].data();
        ip[i] = idx[i].data();
    }
    for (int count : {7, 8, n})
    {
        SCOPED_TRACE(count);
        // The routines blend in place, so every run starts from fresh copies and pos and nor stay
        // as the reference. Vertexes from count onwards must come out unchanged.
        std::memcpy(posPlain.Aligned(), pos.Aligned(), sizeof(c_VECTOR) * n);
        std::memcpy(norPlain.Aligned(), nor.Aligned(), sizeof(c_VECTOR) * n);
        std::memcpy(posSse.Aligned(), pos.Aligned(), sizeof(c_VECTOR) * n);
        std::memcpy(norSse.Aligned(), nor.Aligned(), sizeof(c_VECTOR) * n);
        SimdPlain_VertexBlending(posPlain.Aligned(), norPlain.Aligned(), count, palette, counts.data(),
                                 wp.data(), ip.data());
        SimdSse_VertexBlending(posSse.Aligned(), norSse.Aligned(), count, palette, counts.data(), wp.data(),
                               ip.data());
        ExpectNear(posPlain.Aligned(), posSse.Aligned(), n, 1e-4f);
        ExpectNear(norPlain.Aligned(), norSse.Aligned(), n, NORMAL_EPS);
        for (int i : {0, 5, 10, 15}) // influence counts -1 and 0: left as they were on both paths
        {
            EXPECT_TRUE(SameBits(&posSse.Aligned()[i], &pos.Aligned()[i], 1)) << i;
            EXPECT_TRUE(SameBits(&norSse.Aligned()[i], &nor.Aligned()[i], 1)) << i;
            EXPECT_TRUE(SameBits(&posPlain.Aligned()[i], &pos.Aligned()[i], 1)) << i;
        }
        Vectors posD(n), norD(n);
        std::memcpy(posD.Aligned(), pos.Aligned(), sizeof(c_VECTOR) * n);
        std::memcpy(norD.Aligned(), nor.Aligned(), sizeof(c_VECTOR) * n);
        SIMD_VertexBlending(posD.Aligned(), norD.Aligned(), count, palette, 3, counts.data(), wp.data(),
                            ip.data());
        // The normals identify the path through their bits, and the limit of 8 applies to vertexes
        // here.
        EXPECT_TRUE(SameBits(norD.Aligned(), count >= 8 ? norSse.Aligned() : norPlain.Aligned(), n));
    }
    // Vertex 3 has one influence: weight 1/3 of matrix 0.
    c_MATRIX scaled = palette[0];
    // Scaling all sixteen elements scales the transformed vector, w included. With a single
    // influence the blend is just that product, so it can be checked against TransformPoint. The
    // outputs tested are those of the last round, which blended all 16 vertexes.
    for (float& f : scaled.m)
        f *= w[3][0];
    c_VECTOR expected;
    scaled.TransformPoint(&pos.Aligned()[3], &expected);
    EXPECT_NEAR(expected.x, posPlain.Aligned()[3].x, 1e-4f);
    EXPECT_NEAR(expected.w, posSse.Aligned()[3].w, 1e-4f);
}

TEST_F(Simd, PlanarMappingProjectsOntoTheXYPlane)
{
    Vectors in(3), out(3);
    FillRandom(in.Aligned(), 3, 12);
    // The arguments are an offset and then a scale for each axis: u = (x - 1) * 0.5 and v = (y +
    // 2) * 4, so y = 1 gives 12. z and w of the output must be cleared.
    SIMD_PlanarMapping(in.Aligned(), out.Aligned(), 1.0f, -2.0f, 0.5f, 4.0f, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ((in.Aligned()[i].x - 1.0f) * 0.5f, out.Aligned()[i].x);
        EXPECT_EQ((in.Aligned()[i].y + 2.0f) * 4.0f, out.Aligned()[i].y);
        EXPECT_EQ(0.0f, out.Aligned()[i].z);
        EXPECT_EQ(0.0f, out.Aligned()[i].w);
    }
}

TEST_F(Simd, CopyMemoryMatchesMemcpyOverSizesAndMisalignments)
{
    const int guard = 48;
    // The source has room for 4096 bytes from offset 15, and the target has the same plus a guard
    // at each end to catch writes outside the copied range.
    std::vector<unsigned char> src(4096 + 64), dst(4096 + 64 + 2 * guard), expect;
    // 131 is odd, so 256 consecutive bytes are all different and a copy taken from a slightly
    // wrong offset does not match.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = (unsigned char)(i * 131 + 7);
    for (int size : {0, 1, 15, 31, 32, 33, 63, 64, 65, 100, 1000, 4096})
        for (int srcOff = 0; srcOff < 16; srcOff += 3)
            for (int dstOff = 0; dstOff < 16; ++dstOff)
            {
                std::fill(dst.begin(), dst.end(), 0xA5);
                // Starts from the same filler as the target, and the two buffers are compared as a
                // whole below. A stray byte before or after the copied range therefore fails just
                // like a wrong one inside it.
                expect = dst;
                std::memcpy(expect.data() + guard + dstOff, src.data() + srcOff, size_t(size));
                SIMD_CopyMemory(dst.data() + guard + dstOff, src.data() + srcOff, size);
                ASSERT_EQ(expect, dst) << "size " << size << " src+" << srcOff << " dst+" << dstOff;
            }
}

// Outputs too large for any cache take streaming stores: the values must be those of the
// ordinary stores (2,097,152 vectors = 32 MB, the first size streamed, and one vector less).
TEST(SimdStores, StreamedOutputsHoldTheSameValues)
{
    for (int n : {2097152, 2097151})
    {
        // Four arrays of about 32 MB each, so one round holds some 128 MB. They are aligned, as
        // both paths are called directly without the dispatcher.
        Vectors from(n), to(n), plain(n), sse(n);
        FillRandom(from.Aligned(), n, 5);
        FillRandom(to.Aligned(), n, 6);
        SimdPlain_LerpVectors(from.Aligned(), to.Aligned(), plain.Aligned(), 0.25f, n);
        SimdSse_LerpVectors(from.Aligned(), to.Aligned(), sse.Aligned(), 0.25f, n);
        EXPECT_TRUE(SameBits(plain.Aligned(), sse.Aligned(), n)) << n;
        const c_VECTOR value(1.5f, -2.0f, 3.0f, 4.0f);
        SimdPlain_FillVectors(plain.Aligned(), n, &value);
        SimdSse_FillVectors(sse.Aligned(), n, &value);
        EXPECT_TRUE(SameBits(plain.Aligned(), sse.Aligned(), n)) << n;
        // n / 4 inputs give at most n outputs. For 2,097,151 that is 524,287 inputs and 2,097,148
        // outputs, so the comparison below stops there instead of at n.
        SimdPlain_ReplicateVectors(plain.Aligned(), from.Aligned(), n / 4);
        SimdSse_ReplicateVectors(sse.Aligned(), from.Aligned(), n / 4);
        EXPECT_TRUE(SameBits(plain.Aligned(), sse.Aligned(), n / 4 * 4)) << n;
    }
}
