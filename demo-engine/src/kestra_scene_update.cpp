// Animating a 3DS scene: the frame, every keyframer node's tracks, the object hierarchy, the
// camera matrices and the transformation of the visible meshes into camera space on the CPU.
#include "kestra_3ds.h"
#include "kestra_3ds_vertex_plan.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns a frame number into geometry ready to draw. SceneSetFrame only stores the frame;
// SceneUpdate does the work in a fixed order: tracks write local values into the objects, the
// hierarchy multiplies the parents in, camera matrices are built from the resulting positions, and
// then the meshes are transformed. Each step reads what earlier steps wrote in place, so the steps
// cannot be swapped or repeated on their own. The global sceneFlags switch the hierarchy, the
// transformation, morphing and normals on or off.
constexpr float DEG_TO_RAD = 0.017453292f;

c_VEC3 AsVec(const float* v)
{
    return {v[0], v[1], v[2]};
}

// Evaluates `track` into `target` when there is a track; the target stays on an invalid frame.
void Eval3(KfTrack* track, float t, c_VEC3& target)
{
    float v[4];
    if (track && TrackEvaluate(*track, t, v) == 0 && !track->keys.empty())
        target = AsVec(v);
}

void Eval1(KfTrack* track, float t, float& target)
{
    float v[4];
    if (track && TrackEvaluate(*track, t, v) == 0 && !track->keys.empty())
        target = v[0];
}

Mesh3ds* MeshById(const Scene3ds& scene, int id)
{
    c_OBJECT_3DS* o = scene.FindById(id);
    return o && o->kind == OBJ_MESH ? static_cast<Mesh3ds*>(o) : nullptr;
}

void UpdateObject(const KfNode& node, float t)
{
    Mesh3ds& m = *static_cast<Mesh3ds*>(node.object);
    if (m.flags & MESH_HIDDEN)
        return;
    Eval3(node.position.get(), t, m.position);
    Eval3(node.scale.get(), t, m.scale);
    float v[4];
    if (node.rotation && !node.rotation->keys.empty() && TrackEvaluate(*node.rotation, t, v) == 0)
        m.rotation = c_QUAT{v[0], v[1], v[2], v[3]};
    // The track has its own flag, so it cannot undo a MESH_HIDDEN set through the visibility
    // parameter.
    if (node.hide && !node.hide->keys.empty() && TrackEvaluate(*node.hide, t, v) == 0)
        m.flags = (uint8_t)(v[0] != 0 ? m.flags | MESH_HIDE_TRACK : m.flags & ~MESH_HIDE_TRACK);
    // Cleared first, so a mesh whose morph track gives nothing at this frame is not morphed with
    // the values of an earlier one.
    m.flags &= (uint8_t)~MESH_MORPHING;
    if (node.morph && !node.morph->keys.empty() && TrackEvaluate(*node.morph, t, v) == 0)
    {
        m.morphFrom = (int)v[0];
        m.morphTo = (int)v[1];
        m.morphFactor = v[2];
        m.flags |= MESH_MORPHING;
    }
    c_MAT34 r = QuatToMatrix(m.rotation);
    // Scale applies first, then rotation, then the position in the last column: with scale 2, no
    // rotation and position x 5, a vertex at x 1 lands at x 7.
    m.matrix = MatMultiply(r, MatScale(m.scale));
    m.matrix.m[0][3] = m.position.x;
    m.matrix.m[1][3] = m.position.y;
    m.matrix.m[2][3] = m.position.z;
}

void UpdateNode(const KfNode& node, float t)
{
    switch (node.kind)
    {
    case NODE_CAMERA:
    {
        Camera3ds& c = *static_cast<Camera3ds*>(node.object);
        Eval3(node.position.get(), t, c.position);
        Eval1(node.fov.get(), t, c.fov);
        Eval1(node.roll.get(), t, c.roll);
        break;
    }
    case NODE_CAMERA_TARGET:
        Eval3(node.position.get(), t, static_cast<Camera3ds*>(node.object)->target);
        break;
    case NODE_OMNI:
    case NODE_SPOT:
    {
        Light3ds& l = *static_cast<Light3ds*>(node.object);
        Eval3(node.position.get(), t, l.position);
        Eval3(node.colour.get(), t, l.colour);
        if (node.kind == NODE_SPOT)
            Eval1(node.roll.get(), t, l.roll);
        break;
    }
    case NODE_LIGHT_TARGET:
        Eval3(node.position.get(), t, static_cast<Light3ds*>(node.object)->target);
        break;
    case NODE_AMBIENT:
        Eval3(node.colour.get(), t, static_cast<Ambient3ds*>(node.object)->colour);
        break;
    case NODE_OBJECT:
        UpdateObject(node, t);
        break;
    default:
        break;
    }
}

void Hierarchy(Scene3ds& scene)
{
    // Only direct children are handled, so parents must come before their children in the list.
    // For A over B over C, the visit to A makes B's matrix A*B, and the visit to B then gives C
    // the matrix A*B*C; with B visited first, C would miss A.
    for (auto& node : scene.nodes)
    {
        if (node->kind == NODE_OBJECT)
        {
            const c_MAT34& pm = static_cast<Mesh3ds*>(node->object)->matrix;
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            {
                KfNode* child = *it;
                switch (child->kind)
                {
                case NODE_OBJECT:
                {
                    Mesh3ds& m = *static_cast<Mesh3ds*>(child->object);
                    if (!(m.flags & MESH_HIDDEN)) // a hidden mesh's matrix was not rebuilt this frame
                        m.matrix = MatMultiply(pm, m.matrix);
                    break;
                }
                case NODE_CAMERA:
                    static_cast<Camera3ds*>(child->object)->position =
                        MatTransform(pm, static_cast<Camera3ds*>(child->object)->position);
                    break;
                case NODE_CAMERA_TARGET:
                    static_cast<Camera3ds*>(child->object)->target =
                        MatTransform(pm, static_cast<Camera3ds*>(child->object)->target);
                    break;
                case NODE_OMNI:
                case NODE_SPOT:
                    static_cast<Light3ds*>(child->object)->position =
                        MatTransform(pm, static_cast<Light3ds*>(child->object)->position);
                    break;
                case NODE_LIGHT_TARGET:
                    static_cast<Light3ds*>(child->object)->target =
                        MatTransform(pm, static_cast<Light3ds*>(child->object)->target);
                    break;
                default:
                    break;
                }
            }
        }
        else if (node->kind == NODE_CAMERA)
        {
            // Lights under a camera are only shifted by its position, not turned, since its matrix
            // is built later: a light at (1,0,0) under a camera at (10,0,5) ends at (11,0,5).
            c_VEC3 cp = static_cast<Camera3ds*>(node->object)->position;
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                if ((*it)->kind == NODE_OMNI || (*it)->kind == NODE_SPOT)
                {
                    Light3ds& l = *static_cast<Light3ds*>((*it)->object);
                    l.position = VecAdd(l.position, cp);
                }
        }
    }
}

void TransformMesh(const Scene3ds& scene, Mesh3ds& m, const Camera3ds* camera, c_VERTEX_PLANS* pending)
{
    // M includes the camera, when there is one, and places the vertices. N leaves the camera out
    // and, with its rows normalised, a uniform scale as well, so it turns normals without changing
    // their length.
    c_MAT34 M = camera ? MatMultiply(camera->matrix, m.matrix) : m.matrix;
    c_MAT34 N = MatNormalizeRows(m.matrix);
    bool normals = sceneFlags & SCENE_NORMALS;
    Mesh3ds* from = nullptr;
    Mesh3ds* to = nullptr;
    if ((sceneFlags & SCENE_MORPH) && (m.flags & MESH_MORPHING))
    {
        from = MeshById(scene, m.morphFrom);
        to = MeshById(scene, m.morphTo);
    }
    if (from && to)
    {
        // The blend also reads the source positions and boxes of the two morph meshes, so all
        // three must be built before the reads below.
        if (pending)
            for (Mesh3ds* built : {&m, from, to})
                pending->Build(*built);
        // Only the vertices all three meshes have are morphed; the others keep their own place.
        size_t common = std::min({m.vertices.size(), from->vertices.size(), to->vertices.size()});
        float f = m.morphFactor;
        m.viewBoxMin = MatTransform(m.matrix, VecLerp(from->boxMin, to->boxMin, f));
        m.viewBoxMax = MatTransform(m.matrix, VecLerp(from->boxMax, to->boxMax, f));
        for (size_t i = 0; i < m.vertices.size(); ++i)
        {
            Vertex3ds& v = m.vertices[i];
            // With 10, 8 and 9 vertices common is 8: vertices 0 to 7 are blended, while 8 and 9
            // use their own position.
            c_VEC3 p =
                i < common ? VecLerp(from->vertices[i].position, to->vertices[i].position, f) : v.position;
            v.viewPosition = MatTransform(M, p);
            // Blended normals win when both morph flags are set. With SCENE_MORPH_NORMALS alone
            // the vertex normals are left as they were, and only the face normals are worked out
            // below.
            if (normals && (sceneFlags & SCENE_MORPH_LERP_NORMALS))
            {
                c_VEC3 n =
                    i < common ? VecLerp(from->vertices[i].normal, to->vertices[i].normal, f) : v.normal;
                v.viewNormal = MatRotate(N, n);
            }
            else if (normals && !(sceneFlags & SCENE_MORPH_NORMALS))
                v.viewNormal = MatRotate(N, v.normal);
        }
        if (normals && (sceneFlags & SCENE_MORPH_LERP_NORMALS))
        {
            size_t commonFaces = std::min({m.faces.size(), from->faces.size(), to->faces.size()});
            for (size_t i = 0; i < m.faces.size(); ++i)
                m.faces[i].viewNormal =
                    MatRotate(N, i < commonFaces ? VecLerp(from->faces[i].normal, to->faces[i].normal, f)
                                                 : m.faces[i].normal);
        }
        else if (normals && (sceneFlags & SCENE_MORPH_NORMALS))
        {
            for (Face3ds& face : m.faces)
            {
                // This needs the vertex loop to have finished, because the normal comes from the
                // morphed viewPosition values.
                c_VEC3 a = m.vertices[face.a].viewPosition, b = m.vertices[face.b].viewPosition,
                       c = m.vertices[face.c].viewPosition;
                face.viewNormal = VecNormalize(VecCross(VecSub(a, b), VecSub(b, c)));
            }
        }
        else if (normals)
            for (Face3ds& face : m.faces)
                face.viewNormal = MatRotate(N, face.normal);
        return;
    }
    // A mesh the load has not built yet is built and placed in one pass.
    const bool placed = pending && !normals && pending->BuildInView(m, M);
    if (pending && !placed)
        pending->Build(m);
    // The box goes through m.matrix and not M, so the camera has no part in it.
    m.viewBoxMin = MatTransform(m.matrix, m.boxMin);
    m.viewBoxMax = MatTransform(m.matrix, m.boxMax);
    if (placed)
        return;
    for (Vertex3ds& v : m.vertices)
    {
        v.viewPosition = MatTransform(M, v.position);
        if (normals)
            v.viewNormal = MatRotate(N, v.normal);
    }
    if (normals)
        for (Face3ds& face : m.faces)
            face.viewNormal = MatRotate(N, face.normal);
}
} // namespace

int SceneSetFrame(Scene3ds& scene, float frame)
{
    if (scene.nodes.empty())
        return S3DS_NOT_LOADED;
    if (scene.endFrame - scene.startFrame == 0)
        return S3DS_NO_FRAMES;
    // The range excludes its end: from 0 to 100, 99.5 is accepted and 100 is refused.
    if (frame < scene.startFrame || frame >= scene.endFrame)
        return S3DS_INVALID_FRAME;
    scene.currentFrame = frame;
    return 0;
}

void CameraMatrix(Camera3ds& c, int windowWidth, int windowHeight)
{
    // This is the tangent of the half angle. A field of view of 90 in a 640 by 480 window gives 1,
    // so projX is 320 and projY about 180; a tangent of 0 keeps the earlier values.
    float halfFov = std::tan(c.fov * DEG_TO_RAD / 2);
    if (halfFov != 0)
    {
        c.projX = (windowWidth / 2.0f) / halfFov;
        c.projY = (windowHeight / 2.0f) * 0.7501876f / halfFov;
    }
    c_VEC3 d = VecSub(c.target, c.position);
    float len = std::sqrt(VecDot(d, d));
    // A target at the camera's own position would divide by zero; d is zero then, so yaw and pitch
    // come out as 0.
    if (len == 0)
        len = 1;
    // Rounding can push the ratio just past 1, where asin gives NaN, hence the clamp.
    float yaw = -std::atan2(d.x, d.z), pitch = std::asin(std::clamp(d.y / len, -1.0f, 1.0f));
    float roll = -c.roll * DEG_TO_RAD;
    float c1 = std::cos(yaw), s1 = std::sin(yaw), c2 = std::cos(pitch), s2 = std::sin(pitch),
          c3 = std::cos(roll), s3 = std::sin(roll);
    c_MAT34 r;
    r.m[0][0] = c3 * c1 + s3 * s2 * s1;
    r.m[0][1] = s3 * c2;
    r.m[0][2] = c3 * s1 - s3 * s2 * c1;
    r.m[1][0] = c3 * s2 * s1 - s3 * c1;
    r.m[1][1] = c3 * c2;
    r.m[1][2] = -c3 * s2 * c1 - s3 * s1;
    // This row is the unit direction to the target, which puts the target on +z: a d of (1,0,0)
    // gives a yaw of -90 degrees and the row (1,0,0).
    r.m[2][0] = -c2 * s1;
    r.m[2][1] = s2;
    r.m[2][2] = c2 * c1;
    c.matrix = MatTranslate(r, VecNegate(c.position));
}

void SceneNormals(Mesh3ds& m)
{
    std::vector<int> uses(m.vertices.size(), 0);
    for (Vertex3ds& v : m.vertices)
        v.normal = c_VEC3{};
    for (Face3ds& f : m.faces)
    {
        c_VEC3 a = m.vertices[f.a].position, b = m.vertices[f.b].position, c = m.vertices[f.c].position;
        // The normal points to the side from which the corners run counter-clockwise: (0,0,0),
        // (1,0,0), (0,1,0) give (0,0,1).
        f.normal = VecNormalize(VecCross(VecSub(a, b), VecSub(b, c)));
        for (uint16_t i : {f.a, f.b, f.c})
        {
            m.vertices[i].normal = VecAdd(m.vertices[i].normal, f.normal);
            ++uses[i];
        }
    }
    // The sum of unit face normals becomes their average and is not rescaled to length 1: (0,0,1)
    // and (0,1,0) give (0,0.5,0.5). A vertex that no face uses keeps a zero normal instead of
    // dividing by zero.
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (uses[i])
            m.vertices[i].normal = VecScale(m.vertices[i].normal, 1.0f / (float)uses[i]);
}

int SceneUpdate(Scene3ds& scene, const Camera3ds* activeCamera, int windowWidth, int windowHeight,
                c_VERTEX_PLANS* pending)
{
    if (scene.objects.empty())
        return S3DS_NOT_LOADED;
    float t = scene.currentFrame;
    for (auto& node : scene.nodes)
        UpdateNode(*node, t);
    if (sceneFlags & SCENE_HIERARCHY)
        Hierarchy(scene);
    for (auto& node : scene.nodes)
        if (node->kind == NODE_CAMERA)
            CameraMatrix(*static_cast<Camera3ds*>(node->object), windowWidth, windowHeight);
    // Hidden meshes are skipped here but can still serve as morph targets, because the blend reads
    // their source vertices and not viewPosition.
    if (sceneFlags & SCENE_TRANSFORM)
        for (auto& obj : scene.objects)
            if (obj->kind == OBJ_MESH && !(static_cast<Mesh3ds&>(*obj).flags & MESH_HIDDEN))
                TransformMesh(scene, static_cast<Mesh3ds&>(*obj), activeCamera, pending);
    return 0;
}
