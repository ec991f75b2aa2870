// A terrain chunk: the chunk block of the roam script, the height field and material index files,
// the build of patches and variance trees, the per-frame update and the frame-variance budget.
#include "renderer/level/roam_engine.h"
#include "PARSER/script_parser.h"
#include "renderer/engine/render_engine.h"
#include "renderer/level/level_engine.h"
#include "renderer/level/roam_path.h"
#include "renderer/level/roam_ttree.h"
#include "renderer/level/roam_vertex_cache.h"
#include "renderer/level/roam_visset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Linear search through the allowed values. An empty list matches nothing and gives 0.
int IsOneOf(int v, std::initializer_list<int> allowed)
{
    for (int a : allowed)
        if (v == a)
            return 1;
    return 0;
}

// What the chunks of a level take together: one chunk at its largest (2048 x 2048 samples, 128 x
// 128 patches, a budget of 262144 triangles) takes about 190 MB.
constexpr long long MAX_TERRAIN_BYTES = 256LL << 20;

// Deleter for c_FILE. unique_ptr calls it only for a non-null pointer, so a file that failed to
// open is never passed to fclose, and the handle is closed on each way out of the scope.
struct s_FILE_CLOSE
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using c_FILE = std::unique_ptr<FILE, s_FILE_CLOSE>;

// A file shorter than what its chunk's keys say it holds ends the run naming it, before anything is
// allocated for its contents.
void CheckFileHolds(FILE* f, const char* path, const char* what, size_t bytes)
{
    // Stays -1 when the seek fails, which the test below rejects. The sign is checked before the
    // cast to size_t, where -1 would become a huge size and pass. A longer file is accepted. The
    // last seek rewinds, so the caller reads from the first byte.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size < 0 || size_t(size) < bytes || std::fseek(f, 0, SEEK_SET) != 0)
        ZV_FATAL("ROAM %s [%s] holds [%ld] bytes, [%zu] expected !", what, path, size, bytes);
}

// Squared world distance from the eye to the column over the patch's footprint, every height the
// chunk can hold: patches compare by where they lie on the terrain, so a far hill that rises
// towards the eye does not come before the ground below it.
float FootprintDistanceSquared(const c_ROAM_ENGINE& chunk, const c_ROAM_PATH& patch, const c_VECTOR& eye)
{
    // Clamping each axis gives the column's nearest point in local space; the distance is then
    // measured in world space. With X0 = 64 and SX = 32, a local eye x of 100 becomes 96, while an
    // x of 70 stays. An eye inside the column gets a distance of about 0.
    const c_VECTOR& local = chunk.LocalEye;
    const c_VECTOR nearest(std::clamp(local.x, float(patch.X0), float(patch.X0 + patch.SX)),
                           std::clamp(local.y, float(patch.Y0), float(patch.Y0 + patch.SY)),
                           std::clamp(local.z, 0.0f, 256.0f), 1.0f);
    c_VECTOR world;
    chunk.ToWorldM.TransformPoint(&nearest, &world);
    const float dx = world.x - eye.x, dy = world.y - eye.y, dz = world.z - eye.z;
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

// Null pointers and zero counts let the destructor run on a chunk that was never loaded or failed
// part-way. TrissLimit and HFieldFormat hold the values used when the script does not set them.
c_ROAM_ENGINE::c_ROAM_ENGINE(c_RENDER_ENGINE* engine)
    : Engine(engine), Loaded(0), LocalEye(0, 0, 0, 1), NumOfMaterials(0), Materials(nullptr),
      HFieldFormat(HFIELD_FORMAT_UNSIGNED_BYTE), TrissLimit(32768), Patches(nullptr), VisSet(nullptr),
      HField(nullptr), SquaredDiagonal(1.0f), PatchesDrawn(0), HFieldXSize(0), HFieldYSize(0), XPatches(0),
      YPatches(0), Pool(nullptr), Cache(nullptr), FrameVariance(1.0f), EmittedTriangles(0)
{
    if (!engine)
        ZV_FATAL_NOMSG();
    HFieldPath[0] = 0;
    MIDXPath[0] = 0;
}

// Must cope with a half-loaded chunk. Materials go back through Engine, which therefore has to
// outlive the chunk.
c_ROAM_ENGINE::~c_ROAM_ENGINE()
{
    for (int i = 0; i < NumOfMaterials; ++i)
        if (Materials[i])
            Engine->ReleaseMaterial(Materials[i]);
    delete[] Materials;
    delete[] HField;
    // The grid size is set from the script long before Patches is allocated, so the pointer is
    // tested and not the counts.
    if (Patches)
        for (int i = 0; i < XPatches * YPatches; ++i)
            delete Patches[i];
    delete[] Patches;
    delete Cache;
    delete VisSet;
    delete Pool;
}

void c_ROAM_ENGINE::LoadChunk(c_SCRIPT_PARSER* parser, int token, const char* scriptName, long long* budget)
{
    if (Loaded)
        ZV_FATAL("Already loaded !");
    // Set before anything is read, because Build refuses to run without it; it also makes a second
    // LoadChunk on the same chunk fatal.
    Loaded = 1;
    if (!parser->EnterBlock(token))
        ZV_FATAL("Cannot open ROAM Chunk [%i] !", token);
    parser->GetMatrix("ToWorldM", &ToWorldM, 0);
    // ToLocalM is the inverse of ToWorldM and takes the eye into sample coordinates each frame. A
    // matrix without an inverse would leave no local eye, hence the fatal.
    ToLocalM = ToWorldM;
    if (!ToLocalM.Invert())
        ZV_FATAL("ROAM ToWorldSpace matrix is singular !");
    parser->GetInt("HFieldXSize", &HFieldXSize, 1);
    parser->GetInt("HFieldYSize", &HFieldYSize, 1);
    // Samples and patches are both powers of two with at least as many samples, so the patch size
    // divides exactly: from 256 / 128 = 2 samples a side up to 2048 / 4 = 512.
    if (!IsOneOf(HFieldXSize, {256, 512, 1024, 2048}) || !IsOneOf(HFieldYSize, {256, 512, 1024, 2048}))
        ZV_FATAL("ROAM::Hfield have bad dimensions (must be power of 2 and >= 256 && <= 2048) !");
    parser->GetInt("XPathes", &XPatches, 1);
    parser->GetInt("XPathes", &YPatches, 1);
    if (!IsOneOf(XPatches, {4, 8, 16, 32, 64, 128}) || !IsOneOf(YPatches, {4, 8, 16, 32, 64, 128}))
        ZV_FATAL("ROAM::PathSize have bad value (must be power of 2 and >= 4 && <= 128) !");
    char name[ZV_NAME_SIZE] = {};
    parser->GetString("HFieldName", name, sizeof name, 1);
    LevelFilePath(Engine, name, HFieldPath);
    // Cleared before the next key, so that the previous file name cannot be taken for the new one
    // if the parser writes nothing.
    std::memset(name, 0, sizeof name);
    parser->GetString("MIDXFname", name, sizeof name, 1);
    LevelFilePath(Engine, name, MIDXPath);
    std::memset(name, 0, sizeof name);
    if (parser->GetString("HFieldFormat", name, sizeof name, 0))
    {
        if (std::strcmp(name, "HFIELD_FORMAT_UNSIGNED_BYTE") == 0)
            HFieldFormat = HFIELD_FORMAT_UNSIGNED_BYTE;
        else if (std::strcmp(name, "HFIELD_FORMAT_UNSIGNED_DWORD") == 0)
            HFieldFormat = HFIELD_FORMAT_UNSIGNED_DWORD;
        else
            ZV_FATAL("Unknown HField format !");
    }
    parser->GetInt("TrissLimit", &TrissLimit, 0);
    if (TrissLimit < 4096 || TrissLimit > 262144)
        ZV_FATAL_NOMSG();
    if (budget)
    {
        // What Build takes: the height buffer, the node pool with the vertex cache's memory for
        // it, and the patches.
        const long long nodes = 2LL * TrissLimit;
        // Counted before anything large is allocated. The two extra rows are the guard rows of
        // HField: 1024 x 1024 samples take 1024 * 1026 * 4 = 4202496 bytes. The sums are in long
        // long, so the largest script values cannot overflow them.
        const long long need =
            (long long)HFieldXSize * (HFieldYSize + 2) * (long long)sizeof(float) +
            nodes * ((long long)sizeof(c_ROAM_TRIANGLE) + c_ROAM_VERTEX_CACHE::VERTEX_BYTES_PER_NODE +
                     c_ROAM_VERTEX_CACHE::INDEX_BYTES_PER_NODE) +
            (long long)XPatches * YPatches * (long long)sizeof(c_ROAM_PATH);
        // A need equal to what is left still fits. The budget shrinks only after this test, so it
        // never goes below zero and the next chunk sees the true remainder.
        if (need > *budget)
            ZV_FATAL("ROAM chunk [%i] of [%s] takes the level's terrain past [%lld] bytes !", token,
                     scriptName, MAX_TERRAIN_BYTES);
        *budget -= need;
    }
    parser->GetInt("NumOfMaterials", &NumOfMaterials, 1);
    if (NumOfMaterials < 1 || NumOfMaterials > 255)
    {
        // Materials is still null here, so the count is zeroed before the fatal: the destructor
        // would otherwise walk that many entries of a null array.
        NumOfMaterials = 0;
        ZV_FATAL("ROAM::Key [%s] have invalid value, must be in 1 - 255 range !", "NumOfMaterials");
    }
    // The zeroed handles mark materials not loaded yet. If loading stops at the third of five, the
    // destructor releases the first two and skips the rest.
    Materials = new unsigned[NumOfMaterials]();

    LevelProgress(Engine, "Loading ROAM materials.", 0);
    for (int i = 0; i < NumOfMaterials; ++i)
    {
        // Material blocks are nested in the chunk's block and numbered from 0. Each is left again
        // before the next is entered, and the chunk's own block is left after the loop, so that
        // the next chunk is looked up from the same level as this one.
        if (!parser->EnterBlock(i))
            ZV_FATAL("Cannot open material chunk [%i] !", i);
        std::memset(name, 0, sizeof name);
        // Without a name the path would be the level's folder, which is no material script.
        if (!parser->GetString("MaterialFName", name, sizeof name, 0) || !name[0])
            ZV_FATAL("ROAM chunk [%i] of [%s] -- material [%i] has no MaterialFName !", token, scriptName, i);
        char path[ZV_NAME_SIZE];
        LevelFilePath(Engine, name, path);
        ZV_LOG("ROAM material [%i] --> [%s] ", i, path);
        parser->LeaveBlock();
        Materials[i] = Engine->LoadMaterial(path, 0);
    }
    LevelProgress(Engine, "Done.", 0);
    parser->LeaveBlock();
    Build();
}

// Fills HField one file row at a time through a small buffer, scaling both sample formats to the
// same range of about 0..256.
void c_ROAM_ENGINE::ReadHeights()
{
    const size_t row = size_t(HFieldXSize), rows = size_t(HFieldYSize);
    LevelProgress(Engine, "Loading ROAM HField.", 0);
    const c_READING_FILE reading(HFieldPath);
    c_FILE file(zvOpenFile(HFieldPath, "rb"));
    if (!file)
        ZV_FATAL("Cannot open HField file [%s] !", HFieldPath);
    if (HFieldFormat != HFIELD_FORMAT_UNSIGNED_BYTE && HFieldFormat != HFIELD_FORMAT_UNSIGNED_DWORD)
        ZV_FATAL("Unknown HField format !");
    const size_t sampleBytes = HFieldFormat == HFIELD_FORMAT_UNSIGNED_BYTE ? 1 : 4;
    CheckFileHolds(file.get(), HFieldPath, "height field", row * rows * sampleBytes);
    // One guard row before and one after the samples, so sample row y lies at buffer row y + 1,
    // the offset Height() uses.
    HField = new float[(rows + 2) * row];
    std::vector<unsigned char> bytes(row * sampleBytes);
    for (size_t y = 0; y < rows; ++y)
    {
        if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            ZV_FATAL("Read error !");
        float* out = HField + (y + 1) * row;
        for (size_t x = 0; x < row; ++x)
        {
            // Byte / 255 * 256: 0 gives 0, 128 gives about 128.5 and 255 gives about 256.
            if (sampleBytes == 1)
                out[x] = bytes[x] * 0.003921569f * 256.0f;
            else
            {
                const unsigned char* b = &bytes[4 * x];
                // Put together byte by byte, lowest first, so the result does not depend on the
                // machine's byte order. The casts keep the top byte's shift out of the sign bit of
                // an int.
                const uint32_t word =
                    uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
                // The factor is about 1 / 2^32, so 0x80000000 gives about 128. The product is
                // taken in double because a float cannot hold all 32 bits of the sample.
                out[x] = static_cast<float>(word * 2.3283064e-10 * 256.0);
            }
        }
    }
    LevelProgress(Engine, "Done.", 0);
    // The guard rows are copies of finished rows, so this has to follow the whole read. They let
    // Height() take y = -1 and y = HFieldYSize without a test; the last patches read the latter.
    std::memcpy(HField, HField + rows * row, row * sizeof(float));             // row -1 = last row
    std::memcpy(HField + (rows + 1) * row, HField + row, row * sizeof(float)); // row Y = row 0
}

// The order matters: patches take their boxes from the heights and their materials from the
// checked index, and the variance trees need patches that know their origin and size.
void c_ROAM_ENGINE::Build()
{
    if (!Loaded)
        ZV_FATAL("Not loaded !");
    c_VECTOR a(0, 0, 0, 1), b(float(HFieldXSize), float(HFieldYSize), 256.0f, 1), wa, wb;
    ToWorldM.TransformPoint(&a, &wa);
    ToWorldM.TransformPoint(&b, &wb);
    // From local (0, 0, 0) to (HFieldXSize, HFieldYSize, 256). With an identity matrix and 1024 x
    // 1024 samples it is 1048576 + 1048576 + 65536 = 2162688. SplitMetric scales by it.
    SquaredDiagonal =
        (wb.x - wa.x) * (wb.x - wa.x) + (wb.y - wa.y) * (wb.y - wa.y) + (wb.z - wa.z) * (wb.z - wa.z);
    ReadHeights();

    const size_t patchCount = size_t(XPatches) * YPatches;
    // One byte a patch, row by row, which is why a chunk can have at most 255 materials.
    std::vector<unsigned char> index(patchCount);
    {
        const c_READING_FILE reading(MIDXPath);
        c_FILE file(zvOpenFile(MIDXPath, "rb"));
        if (!file)
            ZV_FATAL("Cannot open MIDX file [%s] !", MIDXPath);
        CheckFileHolds(file.get(), MIDXPath, "material index", index.size());
        if (std::fread(index.data(), 1, index.size(), file.get()) != index.size())
            ZV_FATAL("Read error !");
        // Checked here once, so the lookups in Materials below need no test of their own.
        for (const unsigned char m : index)
            if (m >= NumOfMaterials)
                ZV_FATAL("Material IDX overload !");
    }
    // Twice the budget, so a frame can overshoot TrissLimit and Update can measure by how much
    // before the pool runs out.
    Pool = new c_ROAM_TTREE(2 * TrissLimit);
    Cache = new c_ROAM_VERTEX_CACHE(this);
    // At most every patch is in view, so filling the list each frame never reallocates.
    inView.reserve(patchCount);

    LevelProgress(Engine, "Creating ROAM Pathes.", 0);
    // Zeroed, so the destructor can delete the entries even if creating a patch fails part-way.
    Patches = new c_ROAM_PATH*[patchCount]();
    for (size_t i = 0; i < patchCount; ++i)
        Patches[i] = new c_ROAM_PATH(this);
    for (int x = 0; x < XPatches; ++x)
        for (int y = 0; y < YPatches; ++y)
        {
            // Same layout as GetPatch: with 16 patches in x, patch (3, 2) is entry 16 * 2 + 3 =
            // 35.
            const int m = index[size_t(XPatches) * y + x];
            GetPatch(x, y)->Init(PatchSizeX() * x, PatchSizeY() * y, Materials[m]);
        }
    LevelProgress(Engine, "Done.", 0);
    VisSet = new c_ROAM_VISSET(this);
    VisSet->Init(0, 0, XPatches, YPatches);

    LevelProgress(Engine, "Computing initial ROAM Variances.", 0);
    LevelProgress(Engine, "   ", 0);
    char line[ZV_NAME_SIZE];
    for (int x = 0; x < XPatches; ++x)
        for (int y = 0; y < YPatches; ++y)
        {
            c_ROAM_PATH* p = GetPatch(x, y);
            p->Reset();
            // Init marks each patch dirty, so all the trees are computed now and the first frame
            // does not pay for them.
            if (p->VarianceDirty)
                p->ComputeVariance();
            c_SCRIPT_PARSER::PrintToString(line, sizeof line, "Variance for path [%i][%i] ...    ", x, y);
            LevelProgress(Engine, line, 1);
        }
    LevelProgress(Engine, "Done.", 0);
}

c_ROAM_PATH* c_ROAM_ENGINE::GetPatch(int x, int y) const
{
    if (x < 0 || y < 0 || x >= XPatches || y >= YPatches)
        ZV_FATAL("Trying to get invalid ROAM path [%i][%i] !", x, y);
    return Patches[size_t(XPatches) * y + x];
}

float c_ROAM_ENGINE::SplitMetric(float x, float y, float z, float variance) const
{
    // Grows with the height error and falls with the squared distance. The + 1 on the variance
    // keeps flat ground splitting near the eye, and the + 1 below keeps the division defined when
    // the eye is on the point. Variance 4 at squared distance 99 gives 5 * SquaredDiagonal / 100.
    const float dx = LocalEye.x - x, dy = LocalEye.y - y, dz = LocalEye.z - z;
    return (variance + 1.0f) * SquaredDiagonal / (dx * dx + dy * dy + dz * dz + 1.0f);
}

void c_ROAM_ENGINE::Reset()
{
    // Gives back last frame's nodes. The patches must be reset with it, as their base triangles
    // still point at those nodes.
    Pool->SetUsed(0, 1);
    for (int i = 0; i < XPatches * YPatches; ++i)
    {
        Patches[i]->Reset();
        if (Patches[i]->VarianceDirty)
            Patches[i]->ComputeVariance();
    }
    // Has to follow the loop above, because a patch's Reset clears Visible.
    VisSet->Cull();
    for (int y = 0; y < YPatches; ++y)
        for (int x = 0; x < XPatches; ++x)
        {
            c_ROAM_PATH* p = GetPatch(x, y);
            if (!p->Visible)
                continue;
            // Joins the base triangles across patch borders, so a split can force its neighbour to
            // split too. BaseLeft touches the patches at x - 1 and y - 1, BaseRight those at x + 1
            // and y + 1. At the chunk's rim the link is null and a triangle splits alone.
            p->BaseLeft.LeftNeighbor = x > 0 ? &GetPatch(x - 1, y)->BaseRight : nullptr;
            p->BaseRight.LeftNeighbor = x < XPatches - 1 ? &GetPatch(x + 1, y)->BaseLeft : nullptr;
            p->BaseLeft.RightNeighbor = y > 0 ? &GetPatch(x, y - 1)->BaseRight : nullptr;
            p->BaseRight.RightNeighbor = y < YPatches - 1 ? &GetPatch(x, y + 1)->BaseLeft : nullptr;
        }
}

int c_ROAM_ENGINE::KeepNearestVisible(const c_VECTOR& eye)
{
    inView.clear();
    for (int i = 0; i < XPatches * YPatches; ++i)
        if (Patches[i]->Visible)
            inView.emplace_back(FootprintDistanceSquared(*this, *Patches[i], eye), i);
    const size_t drawn = size_t(Cache->EntryCount());
    if (inView.size() <= drawn)
        return 0;
    // Only partitions: the nearest `drawn` patches come first, in no order, which is cheaper than
    // a full sort. Equal distances fall back to the patch index. With 130 in view and 100 entries,
    // the 30 farthest are hidden.
    std::nth_element(inView.begin(), inView.begin() + std::ptrdiff_t(drawn), inView.end());
    for (size_t k = drawn; k < inView.size(); ++k)
        Patches[inView[k].second]->Visible = 0;
    return int(inView.size() - drawn);
}

void c_ROAM_ENGINE::Update()
{
    if (!Loaded)
        return;
    const c_VECTOR eye = LevelEyePosition(Engine);
    // LocalEye is needed by the distance test and by each split decision below, so it is set
    // first.
    ToLocalM.TransformPoint(&eye, &LocalEye);
    EmittedTriangles = 0;
    PatchesDrawn = 0;
    Reset();
    // Before tessellation, so hidden patches start no splits of their own and do not ask for a
    // cache entry.
    const int leftOut = KeepNearestVisible(eye);
    if (leftOut > 0 && !leftOutWarned)
    {
        ZV_LOG(
            "WARNING::c_ROAM_ENGINE::Update -- [%i] patches in view, more than the [%i] a chunk draws: the "
            "[%i] farthest are not drawn !",
            int(inView.size()), Cache->EntryCount(), leftOut);
        leftOutWarned = 1;
    }
    const int count = XPatches * YPatches;
    // All patches are tessellated before any is rendered: a split in one can force splits in a
    // neighbour already passed, and its triangles would then be out of date.
    for (int i = 0; i < count; ++i)
        if (Patches[i]->Visible)
            Patches[i]->Tessellate();
    Cache->Reset();
    for (int i = 0; i < count; ++i)
        if (Patches[i]->Visible)
        {
            Patches[i]->Render();
            ++PatchesDrawn;
        }
    Cache->Queue();

    // Feedback for the next frame: too many nodes raise the threshold, too few lower it. With a
    // limit of 32768, 40960 used nodes add 0.25 and 24576 take 0.25 away. Within 512 nodes of the
    // limit nothing changes, which stops constant small corrections.
    const int used = Pool->Used();
    if (std::abs(used - TrissLimit) > 512)
        FrameVariance += float(used - TrissLimit) / float(TrissLimit);
    // Keeps the threshold positive however long the node count stays under the limit.
    if (FrameVariance < ZV_EPSILON)
        FrameVariance = ZV_EPSILON;
}

c_LINKED_LIST<c_ROAM_ENGINE>* LoadROAMScript(c_RENDER_ENGINE* engine, const char* path)
{
    // Owns the chunks until returned, so a chunk that fails half-way is destroyed with the rest.
    std::unique_ptr<c_LINKED_LIST<c_ROAM_ENGINE>, void (*)(c_LINKED_LIST<c_ROAM_ENGINE>*)> list(
        new c_LINKED_LIST<c_ROAM_ENGINE>, DeleteROAMList);
    c_SCRIPT_PARSER parser(path, PARSER_READ, PARSER_TEXT);
    int count = 0;
    parser.GetInt("TotalNumberOfRoams", &count, 1);
    // One budget for the whole level: each chunk takes its share, so later chunks have less left.
    long long budget = MAX_TERRAIN_BYTES;
    for (int i = 0; i < count; ++i)
    {
        c_ROAM_ENGINE* chunk = new c_ROAM_ENGINE(engine);
        // Added before loading, so the list already owns the chunk if LoadChunk fails.
        list->Add(chunk);
        chunk->LoadChunk(&parser, i, path, &budget);
    }
    return list.release();
}

void DeleteROAMList(c_LINKED_LIST<c_ROAM_ENGINE>* list)
{
    if (!list)
        return;
    list->DeleteItems();
    delete list;
}
