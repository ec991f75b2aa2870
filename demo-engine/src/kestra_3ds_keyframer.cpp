// The keyframer pass of the 3DS reader: the segment, the nodes of cameras, targets, lights,
// objects and the ambient record with their hierarchy, and their animation tracks. A node only
// ever names an object of the kind it animates.
#include "kestra_3ds_walk.h"

#include <cstring>

namespace
{
// Walks the file's bytes once more, after the object pass, and hangs animation nodes on the
// objects already in the scene. A node header leaves its id in r.idCounter and its object in
// r.current, and the name, pivot and track handlers that follow find their node or object through
// these two, so the order of chunks matters. Pivots are only summed during the walk and reach the
// vertices after it has succeeded. The entry point then poses frame 0 and builds the vertices;
// when a handler fails it takes the nodes and the made objects out again.
constexpr int DUMMY_ID_BASE = 1024; // ids of the records the keyframer makes itself

int Segment(c_READER_3DS& r)
{
    uint32_t start, end;
    if (!r.U32(start) || !r.U32(end))
        return S3DS_CORRUPTED;
    r.scene->startFrame = (float)start;
    r.scene->endFrame = (float)end;
    return 0;
}

// The id is for the next node header: NodeHeader sees that this chunk came last and takes the
// counter as it stands.
int NodeId(c_READER_3DS& r)
{
    uint16_t id;
    if (!r.U16(id))
        return S3DS_CORRUPTED;
    r.idCounter = id;
    return 0;
}

// The object kind that a node kind (its container chunk) animates.
int ObjectKindOf(uint16_t container)
{
    switch (container)
    {
    case 0xB002:
        return OBJ_MESH;
    // A camera and its target are two nodes that animate one camera object; a light and its target
    // share one light in the same way.
    case 0xB003:
    case 0xB004:
        return OBJ_CAMERA;
    case 0xB005:
    case 0xB006:
    case 0xB007:
        return OBJ_LIGHT;
    case 0xB001:
        return OBJ_AMBIENT;
    default:
        // Zero is no kind, and NodeHeader refuses a header whose container gives it.
        return 0;
    }
}

// Finds or makes the object a node animates, links the node under its parent and adds it to the
// scene. A failure part way may leave a made object behind; Scene3dsReadKeyframer drops it.
int NodeHeader(c_READER_3DS& r)
{
    Scene3ds& scene = *r.scene;
    // Without an id chunk, nodes are numbered in sequence. The counter starts at -1, so the first
    // gets 0; after an explicit 7, the next node without an id gets 8.
    if (r.lastChunk != 0xB030)
        ++r.idCounter;
    int nodeId = r.idCounter;
    uint16_t flags1, flags2, parentId;
    if (!r.String())
        return S3DS_CORRUPTED;
    int kind = ObjectKindOf(r.container);
    if (!kind)
        return S3DS_CORRUPTED;
    c_OBJECT_3DS* obj = nullptr;
    bool made = true; // a record of the node's own, not an object of the file
    if (std::strcmp(r.name, "$AMBIENT$") == 0 && kind == OBJ_AMBIENT)
    {
        auto a = std::make_unique<Ambient3ds>();
        a->name = r.name;
        // Node 3, for example, gives the record id 1027.
        a->id = nodeId + DUMMY_ID_BASE;
        obj = scene.AddObject(std::move(a));
    }
    else if (std::strcmp(r.name, "$$$DUMMY") == 0 && kind == OBJ_MESH)
    {
        auto d = std::make_unique<Mesh3ds>();
        d->name = r.name;
        d->id = nodeId + DUMMY_ID_BASE;
        d->flags = MESH_DUMMY;
        d->rotation = c_QUAT{0, 0, 0, 0};
        obj = scene.AddObject(std::move(d));
    }
    else
    {
        // The lookup is by name and kind together, which is what makes the casts to mesh, camera
        // or light below valid.
        obj = scene.FindByName(r.name, kind);
        made = false;
    }
    if (!obj)
        return made ? S3DS_NO_MEMORY : S3DS_NOT_FOUND;
    if (!r.U16(flags1) || !r.U16(flags2) || !r.U16(parentId))
        return S3DS_CORRUPTED;
    KfNode* parent = nullptr;
    int parentObjectId = -1;
    // 0xFFFF marks a root node, whose object gets the parent id -1.
    if (parentId != 0xFFFF)
    {
        // Only nodes added earlier are found, and this one is added last, so a parent must come
        // first in the file and the hierarchy cannot form a loop.
        parent = scene.NodeById(parentId);
        if (!parent || !parent->object)
            return S3DS_NOT_FOUND;
        parentObjectId = parent->object->id;
    }
    auto node = std::make_unique<KfNode>();
    node->id = nodeId;
    node->object = obj;
    switch (r.container)
    {
    case 0xB002:
    {
        Mesh3ds* m = static_cast<Mesh3ds*>(obj);
        m->parentId = parentObjectId;
        if (flags1 & 0x800)
            m->flags |= MESH_HIDDEN;
        node->kind = NODE_OBJECT;
        break;
    }
    case 0xB003:
        static_cast<Camera3ds*>(obj)->parentId = parentObjectId;
        node->kind = NODE_CAMERA;
        break;
    case 0xB004:
        static_cast<Camera3ds*>(obj)->targetParentId = parentObjectId;
        node->kind = NODE_CAMERA_TARGET;
        break;
    case 0xB005:
        static_cast<Light3ds*>(obj)->parentId = parentObjectId;
        node->kind = NODE_OMNI;
        break;
    case 0xB007:
        static_cast<Light3ds*>(obj)->parentId = parentObjectId;
        node->kind = NODE_SPOT;
        break;
    case 0xB006:
        static_cast<Light3ds*>(obj)->targetParentId = parentObjectId;
        node->kind = NODE_LIGHT_TARGET;
        break;
    // Only the ambient container is left here, since a container of no kind was refused above.
    default:
        node->kind = NODE_AMBIENT;
        break;
    }
    r.current = obj;
    if (parent)
    {
        node->parent = parent;
        // The parent holds a plain pointer; it stays good when ownership moves into the scene
        // below, as the node itself does not move.
        parent->children.push_back(node.get());
    }
    return scene.AddNode(std::move(node)) ? 0 : S3DS_NO_MEMORY;
}

int InstanceName(c_READER_3DS& r)
{
    if (!r.String())
        return S3DS_CORRUPTED;
    if (r.current)
        r.scene->RenameObject(r.current, r.name);
    return 0;
}

int Pivot(c_READER_3DS& r)
{
    c_VEC3 p;
    if (!r.Vec(p))
        return S3DS_CORRUPTED;
    if (r.current && r.current->kind == OBJ_MESH)
    {
        // The vertices are reduced once the pass has read every node: by this pivot and those of
        // the mesh's other nodes, however many a file holds.
        Mesh3ds* m = static_cast<Mesh3ds*>(r.current);
        m->pivot = p;
        // A mesh's first pivot starts from a zero sum. Pivots (1,0,0) and (0,2,0) reduce the
        // vertices by (1,2,0), while m->pivot keeps the last, (0,2,0).
        c_VEC3& sum = r.pivots[m];
        sum = VecAdd(sum, p);
    }
    return 0;
}

// Reads a key's frame and a bit word, then one float for each set bit, lowest first. With 0x0009,
// bits 0 and 3 are set, so 8 bytes follow and fill tension and easeTo.
bool KeyHeader(c_READER_3DS& r, KfKey& key)
{
    uint32_t frame;
    uint16_t spline;
    if (!r.U32(frame) || !r.U16(spline))
        return false;
    key.frame = (float)(frame & 0xFFFF);
    float* fields[5] = {&key.tension, &key.continuity, &key.bias, &key.easeTo, &key.easeFrom};
    for (int bit = 0; bit < 16; ++bit)
    {
        if (!(spline & (1 << bit)))
            continue;
        float v;
        if (!r.F32(v))
            return false;
        // Floats of bits 5 to 15 are read but not kept; without reading them the key's value would
        // start at the wrong byte.
        if (bit < 5)
            *fields[bit] = v;
    }
    return true;
}

// One reader for all track types: Type selects the layout of a key's value and the slot of the
// node that receives the track.
template <int Type> int Track(c_READER_3DS& r)
{
    uint16_t flags;
    uint32_t keyCount;
    if (!r.U16(flags) || !r.Skip(8) || !r.U32(keyCount))
        return S3DS_CORRUPTED;
    keyCount &= 0xFFFF;
    auto track = std::make_unique<KfTrack>();
    track->type = Type;
    // Both low bits set mean loop, bit 1 alone repeat; 0 and 1 play once.
    track->flags = (flags & 3) == 3 ? TRACK_LOOP : (flags & 2) ? TRACK_REPEAT : TRACK_SINGLE;
    // Every key takes at least 6 bytes: a count that the chunk cannot hold is refused up front.
    if ((size_t)keyCount * 6 > r.limit - r.pos)
        return S3DS_CORRUPTED;
    // The total runs over all tracks of the file, and is tested before the keys are allocated.
    r.keys += keyCount;
    if (r.keys > Scene3ds::MAX_KEYS)
        return S3DS_NO_MEMORY;
    track->keys.resize(keyCount);
    float runningAngle = 0;
    c_QUAT previous{1, 0, 0, 0};
    int hideValue = 1;
    for (uint32_t i = 0; i < keyCount; ++i)
    {
        KfKey& key = track->keys[i];
        if (Type == TRACK_HIDE)
        {
            uint16_t frame;
            if (!r.U16(frame) || !r.Skip(4))
                return S3DS_CORRUPTED;
            key.frame = frame;
            key.value[0] = (float)hideValue;
            // Hide keys store no value: each one flips the state, giving 1, 0, 1, 0 from the first
            // key on.
            hideValue ^= 1;
            continue;
        }
        if (!KeyHeader(r, key))
            return S3DS_CORRUPTED;
        switch (Type)
        {
        case TRACK_POSITION:
        case TRACK_SCALE:
        case TRACK_COLOUR:
        {
            c_VEC3 v;
            if (!r.Vec(v))
                return S3DS_CORRUPTED;
            key.value[0] = v.x;
            key.value[1] = v.y;
            key.value[2] = v.z;
            break;
        }
        case TRACK_FOV:
        case TRACK_ROLL:
            if (!r.F32(key.value[0]))
                return S3DS_CORRUPTED;
            break;
        case TRACK_ROTATION:
        {
            float angle;
            c_VEC3 axis;
            if (!r.F32(angle) || !r.Vec(axis))
                return S3DS_CORRUPTED;
            // The file's angles are steps from the key before: 0.5 then 0.25 are stored as 0.5 and
            // 0.75.
            runningAngle = i == 0 ? angle : runningAngle + angle;
            key.value[0] = runningAngle;
            key.value[1] = axis.x;
            key.value[2] = axis.y;
            key.value[3] = axis.z;
            // absQuat gathers the turns of all keys so far, the newest multiplied on the left,
            // starting from the identity.
            key.absQuat = QuatMultiply(QuatFromAngleAxis(angle, axis), previous);
            previous = key.absQuat;
            break;
        }
        case TRACK_MORPH:
        {
            if (!r.String())
                return S3DS_CORRUPTED;
            c_OBJECT_3DS* target = r.scene->FindByName(r.name, OBJ_MESH);
            // A missing morph target does not fail the load; the error code is stored where the
            // mesh id would be.
            key.value[0] = (float)(target ? target->id : S3DS_NOT_FOUND);
            break;
        }
        default:
            break;
        }
    }
    if (!track->keys.empty())
        track->lastFrame = track->keys.back().frame;
    TrackTangents(*track);
    // The counter still holds the id of the last header, which ties the track to its node.
    KfNode* node = r.scene->NodeById(r.idCounter);
    if (!node)
        return S3DS_NOT_FOUND;
    // A type this kind of node has no slot for is read and discarded; a second track of one type
    // replaces the first.
    if (std::unique_ptr<KfTrack>* slot = node->Slot(Type))
        *slot = std::move(track);
    return 0;
}

// Chunks not listed, such as the mesh data, are stepped over whole. The node containers need no
// handler: their id becomes r.container, from which NodeHeader tells the kind.
const c_CHUNK_ENTRY KEYFRAMER_TABLE[] = {
    {0x4D4D, true, nullptr},
    {0xB000, true, nullptr},
    {0xB001, true, nullptr},
    {0xB002, true, nullptr},
    {0xB003, true, nullptr},
    {0xB004, true, nullptr},
    {0xB005, true, nullptr},
    {0xB006, true, nullptr},
    {0xB007, true, nullptr},
    {0xB008, false, Segment},
    {0xB010, false, NodeHeader},
    {0xB011, false, InstanceName},
    {0xB013, false, Pivot},
    {0xB020, false, Track<TRACK_POSITION>},
    {0xB021, false, Track<TRACK_ROTATION>},
    {0xB022, false, Track<TRACK_SCALE>},
    {0xB023, false, Track<TRACK_FOV>},
    {0xB024, false, Track<TRACK_ROLL>},
    {0xB025, false, Track<TRACK_COLOUR>},
    {0xB026, false, Track<TRACK_MORPH>},
    {0xB029, false, Track<TRACK_HIDE>},
    {0xB030, false, NodeId},
};
} // namespace

// Gives the owning pointer for a track type, or null when this kind of node does not take it, so
// Track can assign without knowing the kinds.
std::unique_ptr<KfTrack>* KfNode::Slot(int type)
{
    switch (kind)
    {
    case NODE_CAMERA:
        return type == TRACK_POSITION ? &position
               : type == TRACK_FOV    ? &fov
               : type == TRACK_ROLL   ? &roll
                                      : nullptr;
    case NODE_CAMERA_TARGET:
    case NODE_LIGHT_TARGET:
        return type == TRACK_POSITION ? &position : nullptr;
    case NODE_OMNI:
        return type == TRACK_POSITION ? &position : type == TRACK_COLOUR ? &colour : nullptr;
    case NODE_SPOT:
        return type == TRACK_POSITION ? &position
               : type == TRACK_COLOUR ? &colour
               : type == TRACK_ROLL   ? &roll
                                      : nullptr;
    case NODE_OBJECT:
        switch (type)
        {
        case TRACK_POSITION:
            return &position;
        case TRACK_SCALE:
            return &scale;
        case TRACK_ROTATION:
            return &rotation;
        case TRACK_MORPH:
            return &morph;
        case TRACK_HIDE:
            return &hide;
        default:
            return nullptr;
        }
    case NODE_AMBIENT:
        return type == TRACK_COLOUR ? &colour : nullptr;
    default:
        return nullptr;
    }
}

// Needs the objects and vertex plans of the object pass, and the file's bytes still in memory,
// since unbuilt plans point into them.
int Scene3dsReadKeyframer(const uint8_t* bytes, size_t size, Scene3ds& scene, c_VERTEX_PLANS& vertices)
{
    if (scene.objects.empty())
        return S3DS_NOT_LOADED;
    c_READER_3DS r(bytes, size, &scene);
    r.idCounter = -1;
    // Objects past this count were made by this pass.
    size_t objectsBefore = scene.objects.size();
    int err = ChunkWalkFile(r, KEYFRAMER_TABLE, sizeof KEYFRAMER_TABLE / sizeof KEYFRAMER_TABLE[0]);
    if (err)
    {
        // Nodes go first because they point to the objects dropped next.
        scene.ClearNodes();
        scene.DropObjectsFrom(objectsBefore); // the ambient and dummy records it made go with it
        // The objects of the file stay usable after a keyframer error, so their vertices are still
        // built, unreduced.
        vertices.BuildAll();
        return err;
    }
    // This comes before the first update, so a plan not yet built takes the pivot into its single
    // build pass.
    for (const auto& [mesh, pivot] : r.pivots)
        vertices.Reduce(*mesh, pivot);
    SceneSetFrame(scene, 0);
    SceneUpdate(scene, nullptr, SCENE_WIDTH, SCENE_HEIGHT, &vertices);
    vertices.BuildAll(); // the meshes the first frame did not place
    return 0;
}
