// The scene record's indexes: objects by kind and name and by id, nodes by id. The reader looks a
// name or id up for chunks that a file may repeat without bound (material groups, node headers,
// morph keys, tracks) and every frame looks up the meshes that morph, so no lookup walks a list.
#include "kestra_3ds.h"

#include <bit>

namespace
{
int KindSlot(int kind)
{
    return std::countr_zero(static_cast<unsigned>(kind));
}
} // namespace

c_OBJECT_3DS* Scene3ds::FindByName(const char* name, int kind) const
{
    size_t first = objects.size();
    for (int k = 0; k < KINDS; ++k)
    {
        if (!(kind & (1 << k)))
            continue;
        auto it = byName[k].find(name);
        if (it != byName[k].end() && !it->second.empty() && *it->second.begin() < first)
            first = *it->second.begin();
    }
    return first < objects.size() ? objects[first].get() : nullptr;
}

c_OBJECT_3DS* Scene3ds::FindById(int id) const
{
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : objects[it->second].get();
}

KfNode* Scene3ds::NodeById(int id) const
{
    auto it = nodesById.find(id);
    return it == nodesById.end() ? nullptr : it->second;
}

c_OBJECT_3DS* Scene3ds::AddObject(std::unique_ptr<c_OBJECT_3DS> object)
{
    if (objects.size() >= MAX_RECORDS)
        return nullptr;
    object->order = objects.size();
    byName[KindSlot(object->kind)][object->name].insert(object->order);
    byId.emplace(object->id, object->order);
    objects.push_back(std::move(object));
    return objects.back().get();
}

void Scene3ds::RenameObject(c_OBJECT_3DS* object, const std::string& name)
{
    auto& names = byName[KindSlot(object->kind)];
    auto old = names.find(object->name);
    old->second.erase(object->order);
    if (old->second.empty())
        names.erase(old);
    object->name = name;
    names[name].insert(object->order);
}

void Scene3ds::DropObjectsFrom(size_t count)
{
    while (objects.size() > count)
    {
        const c_OBJECT_3DS& last = *objects.back();
        auto& names = byName[KindSlot(last.kind)];
        auto it = names.find(last.name);
        it->second.erase(last.order);
        if (it->second.empty())
            names.erase(it);
        // The first object with an id lies at or before any other with it.
        auto id = byId.find(last.id);
        if (id->second == last.order)
            byId.erase(id);
        objects.pop_back();
    }
}

KfNode* Scene3ds::AddNode(std::unique_ptr<KfNode> node)
{
    if (nodes.size() >= MAX_RECORDS)
        return nullptr;
    nodesById[node->id] = node.get();
    nodes.push_back(std::move(node));
    return nodes.back().get();
}

void Scene3ds::ClearNodes()
{
    nodes.clear();
    nodesById.clear();
}
