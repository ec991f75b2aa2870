// The render pool's light choice: every entry gets the directional lights first and then the
// nearest lights that reach its box, never more than the hardware offers; lists are sorted by
// address so equal sets compare equal and the entry loop reloads lights only when they change.
#include "renderer/engine/render_engine.h"
#include "renderer/pool/render_pool.h"

#include <cmath>

// Swaps neighbours until a round makes no swap. Addresses 3, 1, 2 become 1, 2, 3 in the first
// round and the second confirms it; the lists hold at most 32 lights, so this stays cheap.
void SortEntryLights(c_POOL_ENTRY* entry)
{
    if (entry->LightCount < 2)
        return;
    for (int swapped = 1; swapped;)
    {
        swapped = 0;
        for (int i = 0; i + 1 < entry->LightCount; ++i)
            if (entry->Lights[i] > entry->Lights[i + 1])
            {
                c_LIGHT* t = entry->Lights[i];
                entry->Lights[i] = entry->Lights[i + 1];
                entry->Lights[i + 1] = t;
                swapped = 1;
            }
    }
}

// Compares position by position, so both lists must have gone through SortEntryLights. Two empty
// lists count as the same.
int SameLights(const c_POOL_ENTRY* a, const c_POOL_ENTRY* b)
{
    if (!a || !b || a->LightCount != b->LightCount)
        return 0;
    for (int i = 0; i < a->LightCount; ++i)
        if (a->Lights[i] != b->Lights[i])
            return 0;
    return 1;
}

// lights[i] must be filled in before the call; lightRanges runs parallel to it by index.
void c_RENDER_POOL::SetLightRange(int i)
{
    const c_LIGHT* light = lights[i];
    switch (light->Type)
    {
    case LT_TYPE_OMNI:
    case LT_TYPE_SPOT:
    case LT_TYPE_SPOT90:
        lightRanges[i] = light->Range;
        break;
    case LT_TYPE_DIRECTIONAL:
        // Only a placeholder: GetLightReach leaves before reading the range of a directional
        // light.
        lightRanges[i] = 0.0f;
        break;
    default:
        ZV_FATAL("Unknown light type !");
    }
}

// Returns the squared distance from the light to the entry's box, or -1 when the light does not
// reach it. Spots must also pass a test of their cone against the sphere around the box.
float c_RENDER_POOL::GetLightReach(int i, const c_POOL_ENTRY& entry) const
{
    const c_LIGHT* light = lights[i];
    // Directional lights are handed out by UpdateLightingInformation, so refusing them here keeps
    // them from being taken twice.
    if (light->Type == LT_TYPE_DIRECTIONAL)
        return -1.0f;
    const c_VECTOR& p = light->Position;
    const float d2 = PointBoxDistanceSquared(p, entry.BoxMin, entry.BoxMax);
    if (d2 > lightRanges[i])
        return -1.0f;
    if (light->Type == LT_TYPE_OMNI)
        return d2;

    float angle = light->Type == LT_TYPE_SPOT90 ? 90.0f : light->Angle;
    // The angle is measured from the axis to the edge of the cone, so 90 degrees covers the whole
    // half space in front of the light.
    angle = angle < 0.0f ? 0.0f : (angle > 90.0f ? 90.0f : angle);
    const float theta = angle * static_cast<float>(M_PI) / 180.0f;
    // Direction is treated as a point the light looks at, not as a vector. If it coincides with
    // the position, the axis becomes zero, which avoids a division by zero.
    c_VECTOR dir(light->Direction.x - p.x, light->Direction.y - p.y, light->Direction.z - p.z, 0.0f);
    const float dirLength2 = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    if (dirLength2 < ZV_EPSILON)
        dir = c_VECTOR(0, 0, 0, 0);
    else
    {
        const float l = std::sqrt(dirLength2);
        dir = c_VECTOR(dir.x / l, dir.y / l, dir.z / l, 0.0f);
    }
    const c_VECTOR c((entry.BoxMin.x + entry.BoxMax.x) * 0.5f, (entry.BoxMin.y + entry.BoxMax.y) * 0.5f,
                     (entry.BoxMin.z + entry.BoxMax.z) * 0.5f, 0.0f);
    // Half the box diagonal is the sphere's radius: a box of 2 by 2 by 2 gives a squared radius of
    // 3.
    const float rx = entry.BoxMax.x - c.x, ry = entry.BoxMax.y - c.y, rz = entry.BoxMax.z - c.z;
    const float r2raw = rx * rx + ry * ry + rz * rz;
    const float r2 = r2raw < ZV_EPSILON ? 0.0f : r2raw;
    const float vx = c.x - p.x, vy = c.y - p.y, vz = c.z - p.z;
    const float dist2 = vx * vx + vy * vy + vz * vz;
    // The light lies inside the sphere, so the box counts as reached whatever the cone's
    // direction.
    if (dist2 <= r2)
        return d2;
    const float a = vx * dir.x + vy * dir.y + vz * dir.z;
    const float cosT = std::cos(theta), sinT = std::sin(theta);
    // The centre is inside the cone. For an offset of (3, 0, 4) along a z axis, a is 4 and dist2
    // is 25; at 45 degrees 16 >= 12.5 holds. Squaring loses the sign, so a > 0 rules out boxes
    // behind the light.
    if (a * a >= cosT * cosT * dist2 && a > 0.0f)
        return d2;
    // h is the centre's distance from the axis; fabs guards the root against a slightly negative
    // rounding result.
    const float h = std::sqrt(std::fabs(dist2 - a * a));
    // u is the offset's length along the nearest cone edge, so dist2 - u * u is the squared
    // distance to that edge. With h 4, a 3 and 30 degrees, u is about 4.6 and that distance about
    // 3.9: a squared radius of 3 misses, 4 touches.
    const float u = h * sinT + a * cosT;
    if (u * u - dist2 + r2 < 0.0f)
        return -1.0f;
    // With u negative the nearest point of the edge is the light itself, and the test above has
    // already shown that it lies outside the sphere.
    return u >= 0.0f ? d2 : -1.0f;
}

// Appends up to room of the nearest reaching lights to the entry's list. The caller keeps room
// within the 32 places of the local arrays.
void c_RENDER_POOL::ChooseLights(c_POOL_ENTRY* entry, int room)
{
    c_LIGHT* taken[c_POOL_ENTRY::MAX_LIGHTS];
    float values[c_POOL_ENTRY::MAX_LIGHTS];
    int count = 0, farthest = 0;
    if (room <= 0)
        return;
    for (int i = 0; i < lightCount; ++i)
    {
        const float reach = GetLightReach(i, *entry);
        if (reach < 0.0f)
            continue;
        if (count < room)
        {
            taken[count] = lights[i];
            values[count] = reach;
            if (count == 0 || reach > values[farthest])
                farthest = count;
            ++count;
            continue;
        }
        // Once full, a light at least as near replaces the farthest one. With room for 2 and
        // reaches 9, 4, 1, the 1 takes the place of the 9 and the 4 becomes the farthest.
        if (reach <= values[farthest])
        {
            taken[farthest] = lights[i];
            values[farthest] = reach;
            farthest = 0;
            for (int k = 1; k < count; ++k)
                if (values[k] > values[farthest])
                    farthest = k;
        }
    }
    for (int k = 0; k < count && entry->LightCount < c_POOL_ENTRY::MAX_LIGHTS; ++k)
        entry->Lights[entry->LightCount++] = taken[k];
}

// Fills lights and lightRanges completely before any entry is handled, because ChooseLights reads
// both for every index.
void c_RENDER_POOL::UpdateLightingInformation()
{
    lightingUpToDate = 1;
    lightCount = engine->GetLightsCount();
    // Lights beyond the first 512 of the engine's list are ignored.
    if (lightCount > MAX_FRAME_LIGHTS)
        lightCount = MAX_FRAME_LIGHTS;
    if (entryCount == 0 || lightCount == 0)
        return;
    const int maxHW = MaxLights();
    c_LIGHT* prioritised[c_POOL_ENTRY::MAX_LIGHTS];
    int prioritisedCount = 0;
    int warned = 0;
    for (int i = 0; i < lightCount; ++i)
    {
        c_LIGHT* light = engine->GetNthLight(i);
        lights[i] = light;
        if (light->UpdateFlag)
            ZV_FATAL("Passed not updated light to renderpool !");
        if (light->Type == LT_TYPE_DIRECTIONAL && prioritisedCount < maxHW)
        {
            prioritised[prioritisedCount++] = light;
            if (prioritisedCount == maxHW && !warned)
            {
                warned = 1;
                ZV_LOG("WARNING::c_RENDER_POOL::UpdateLightingInformation -- Number of prioritized (global "
                       "ambiet) lights exceed number of lights supported by HW (%i) !",
                       maxHW);
            }
        }
        SetLightRange(i);
    }
    // When all lights fit, every entry gets the same full list without any reach test, so the
    // stage draw needs to load them only once.
    if (lightCount <= maxHW)
    {
        for (int e = 0; e < entryCount; ++e)
        {
            c_POOL_ENTRY& entry = entries[e];
            entry.LightCount = lightCount;
            for (int i = 0; i < lightCount; ++i)
                entry.Lights[i] = lights[i];
            SortEntryLights(&entry);
        }
        return;
    }
    for (int e = 0; e < entryCount; ++e)
    {
        c_POOL_ENTRY& entry = entries[e];
        entry.LightCount = 0;
        if (!entry.LightAffected)
            continue;
        for (int i = 0; i < prioritisedCount; ++i)
            entry.Lights[entry.LightCount++] = prioritised[i];
        // With 8 hardware lights, 3 of them directional, 5 places are left for the nearest others;
        // when directional lights fill them all, no search is made.
        const int room = maxHW - prioritisedCount;
        if (room > 0)
            ChooseLights(&entry, room);
        // Must come last, after both sources have added their lights, because the entry sort and
        // SameLights depend on address order.
        SortEntryLights(&entry);
    }
}
