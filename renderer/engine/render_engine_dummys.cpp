// Dummies: named reference points, spawned so that materials and the framer can find them by name
// or ID. Only spawned dummies are found.
#include "renderer/engine/render_engine.h"

#include <cstring>

c_DUMMY* c_RENDER_ENGINE::AllocDummy()
{
    return dummyAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnDummy(c_DUMMY* dummy)
{
    SpawnChecked(dummyAllocator, dummiesContainer, dummy);
}

void c_RENDER_ENGINE::UnspawnDummy(c_DUMMY* dummy)
{
    UnspawnChecked(dummiesContainer, dummy);
}

void c_RENDER_ENGINE::FreeDummy(c_DUMMY* dummy)
{
    // The dummy is checked first and leaves the container before its record goes back to the pool,
    // so the finders can't return a freed dummy.
    CheckRemovable(dummyAllocator, dummy);
    UnspawnDummy(dummy);
    dummyAllocator->Free(dummy);
}

int c_RENDER_ENGINE::FreeDummyExist()
{
    return dummyAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllDummies()
{
    RemoveAllSpawned(dummiesContainer, [this](c_DUMMY* d) { FreeDummy(d); });
}

void c_RENDER_ENGINE::UpdateDummies()
{
    // Dummies generate no entity, so clearing the change flags is all the work of a frame.
    if (dummiesContainer->Count() == 0)
        return;
    dummiesContainer->ClearUpdateFlags();
}

// The whole list is always walked, so every duplicate is reported.
c_DUMMY* c_RENDER_ENGINE::FindDummyByName(const char* name)
{
    c_DUMMY* found = nullptr;
    dummiesContainer->ForEachSpawned(
        [&](c_DUMMY* d, c_NO_EXTRA&)
        {
            // The match is exact and case-sensitive, and name must not be null.
            if (std::strcmp(d->Name, name) != 0)
                return;
            // The first dummy in walk order wins; later ones are only logged and never replace it.
            if (found)
                ZV_LOG("WARNING::c_DUMMYS_CONTAINER::FindByName -- duplicated name found [%s] !", name);
            else
                found = d;
        });
    return found;
}

// Works like FindDummyByName but compares IDs: if two spawned dummies have ID 7, the first one met
// is returned and the second is logged. The result is null when none matches.
c_DUMMY* c_RENDER_ENGINE::FindDummyByID(unsigned id)
{
    c_DUMMY* found = nullptr;
    dummiesContainer->ForEachSpawned(
        [&](c_DUMMY* d, c_NO_EXTRA&)
        {
            if (d->ID != id)
                return;
            if (found)
                ZV_LOG("WARNING::c_DUMMYS_CONTAINER::FindByID -- duplicated ID found [%i] !", (int)id);
            else
                found = d;
        });
    return found;
}
