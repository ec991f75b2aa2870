// The frame sequence: per-frame updates, shadow buffers (stage 3), background, collection, solid
// geometry (1), shadows (4), projectors (5), blended geometry (2) and flares (6); the camera, the
// current view and the box tests against it.
#include "renderer/driver/vertex_memory.h"
#include "renderer/engine/level_loader.h"
#include "renderer/engine/render_engine.h"
#include "renderer/pool/render_pool.h"

namespace
{
const char* const RENDER_FILE = "render_engine_render";
} // namespace

c_RENDER_POOL* c_RENDER_ENGINE::Pool() const
{
    if (!RenderPool)
        ZV_FATAL("No render pool !");
    return RenderPool;
}

void c_RENDER_ENGINE::Render(unsigned time)
{
    c_RENDER_POOL* pool = Pool();
    services->CheckGlError(RENDER_FILE);
    // The frame's time and the camera matrices are in place before the Update calls below run.
    FrameTime = time;
    UpdateCameraMatrices();

    UpdateDummies();
    UpdateEntities();
    UpdateLights();
    UpdateDecals();
    UpdateDropMarkers();
    UpdateParticles();
    UpdateProjectors();

    RenderStage = RENDER_STAGE_SHADOW_BUFFERS;
    // RenderShadowBuffers only ever raises this flag, and it returns early when no emitter is
    // spawned. Without the reset, a 1 from an earlier frame would cause a needless clear below.
    ShadowBuffersDrawn = 0;
    RenderShadowBuffers();

    // A nonzero result means the background has put colour in the frame buffer, so the clear below
    // is then told to leave the colour alone.
    const int background = services->RenderBackground();
    // The shadow passes used the frame buffer as scratch: stage 1 must not see their depth, nor
    // their colour where no background covers it.
    if (ShadowBuffersDrawn)
        services->ClearFrameBuffers(!background);

    RenderStage = RENDER_STAGE_SOLID;
    services->ApplyViewport();
    // The shadow passes leave CurrentView set to the last emitter's view. It has to be rebuilt
    // from the camera before CollectAll, because the box tests read CurrentView.
    BeginCurrentView();
    ApplyCurrentView();
    // Empties the pool of what was collected for the last shadow view. What is collected next
    // serves both DrawStage calls, solid and blended, so the pool must not be reset between them.
    pool->Reset();
    CollectAll();
    pool->DrawStage();

    RenderStage = RENDER_STAGE_SHADOW_APPLY;
    ApplyShadows();
    RenderStage = RENDER_STAGE_PROJECTORS;
    ApplyProjectors();
    RenderStage = RENDER_STAGE_BLENDED;
    pool->DrawStage();

    RenderStage = RENDER_STAGE_FLARES;
    UpdateFlares();
    DrawFlares();

    vertexAllocator->FlushVertexArrayRange();
    services->CheckGlError(RENDER_FILE);
}

// Runs once for the camera and once for every shadow view: six times for an omni emitter, once for
// a spot. CurrentView must be applied and the pool reset before each call.
void c_RENDER_ENGINE::CollectAll()
{
    if (currentOcttree && OcttreeShown)
        services->LevelLoader()->TraverseOcttree(this, currentOcttree);
    if (roamsLoaded && ROAMsShown)
        services->LevelLoader()->UpdateROAMs(this);
    CollectDecals();
    CollectDropMarkers();
    CollectParticles();
    CollectEntities();
}

// Copies the camera's inputs; all three pointers must be valid. The matrices are built at the next
// Render, so a bad fov, near or far ends the run there and not here.
void c_RENDER_ENGINE::SetCamera(const c_VECTOR* eye, const c_VECTOR* target, const c_VECTOR* up, float fov,
                                float near, float far, float aspect)
{
    Camera.Eye = *eye;
    Camera.Target = *target;
    Camera.Up = *up;
    Camera.Near = near;
    Camera.Far = far;
    Camera.Fov = fov;
    Camera.Aspect = aspect;
    int width = 0, height = 0;
    services->GetViewport(&width, &height);
    Camera.ViewportWidth = static_cast<float>(width);
    Camera.ViewportHeight = static_cast<float>(height);
}

void c_RENDER_ENGINE::UpdateCameraMatrices()
{
    BuildViewMatrices(&Camera);
}

// Copies only the inputs of the camera's view; the matrices stay unset until ApplyCurrentView
// builds them. The viewport is read again, so a window resized after SetCamera is taken into
// account.
void c_RENDER_ENGINE::BeginCurrentView()
{
    const c_VIEW camera = Camera;
    CurrentView = c_VIEW{};
    CurrentView.Eye = camera.Eye;
    CurrentView.Target = camera.Target;
    CurrentView.Up = camera.Up;
    CurrentView.Near = camera.Near;
    CurrentView.Far = camera.Far;
    CurrentView.Fov = camera.Fov;
    CurrentView.Aspect = camera.Aspect;
    int width = 0, height = 0;
    services->GetViewport(&width, &height);
    CurrentView.ViewportWidth = static_cast<float>(width);
    CurrentView.ViewportHeight = static_cast<float>(height);
}

void c_RENDER_ENGINE::ApplyCurrentView()
{
    BuildViewMatrices(&CurrentView);
    Pool()->LoadView(CurrentView);
}

int c_RENDER_ENGINE::IsBoxVisible(const c_VECTOR* boxMin, const c_VECTOR* boxMax,
                                  const c_MATRIX* object) const
{
    if (!object)
        return IsBoxInClipVolume(*boxMin, *boxMax, CurrentView.Clip);
    // Multiplying the object matrix into the clip matrix takes the box's own corners straight to
    // clip space. This is tighter than first enclosing the transformed box in a world-aligned one.
    return IsBoxInClipVolume(*boxMin, *boxMax, MatrixProduct(CurrentView.Clip, *object));
}

// The result is the squared distance: an eye 3 units in front of a face gives 9. With an object
// matrix, the box is replaced by the world-aligned box around its transformed corners, so the
// result can be smaller than the distance to the object's own box.
float c_RENDER_ENGINE::GetBoxDistanceToEye(const c_VECTOR* boxMin, const c_VECTOR* boxMax,
                                           const c_MATRIX* object) const
{
    c_VECTOR lo = *boxMin, hi = *boxMax;
    if (object)
        TransformBox(*boxMin, *boxMax, *object, &lo, &hi);
    const c_VECTOR& e = CurrentView.Eye;
    // An eye inside the box, or within ZV_EPSILON of its faces, counts as distance 0.
    if (lo.x - ZV_EPSILON < e.x && e.x < hi.x + ZV_EPSILON && lo.y - ZV_EPSILON < e.y &&
        e.y < hi.y + ZV_EPSILON && lo.z - ZV_EPSILON < e.z && e.z < hi.z + ZV_EPSILON)
        return 0.0f;
    return PointBoxDistanceSquared(e, lo, hi);
}
