/*
 * Simulates the particles in Transform and copies them to the renderer record in Render, with the
 * changed flag telling Render that a step has run. Load reads the keys, allocates the record and
 * gives every particle its first birth, so it must come before both. Ages are measured on the
 * system's own clock, which adds up step lengths and never runs back when scene time does. Random
 * draws come from one seed shared by all systems.
 */
#include "framer/particle_system_object.h"

#include "SPLINESLIB/spline_track.h"
#include "framer/framer_scene.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Particles of one system: the count is the file's, and every particle is simulated and drawn each
// frame.
constexpr int MAX_PARTS = 65536;

// Shared by every system, so the number and order of draws in one system change what the next one
// gets.
uint32_t seed = 1;

// ((rand() mod 10000) - 5000) * 0.0002: -1.0 .. 0.9998 in steps of 0.0002.
float Random()
{
    return (float)((SolvikRand() % 10000) - 5000) * 0.0002f;
}

// x, y, z scaled to unit length by one Newton step of the approximate inverse square root; a
// squared length below 0.0005 gives (0, 0, 0).
c_VECTOR Normalised(c_VECTOR v)
{
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    // Written as a negated comparison so that a NaN length also ends in the zero vector.
    if (!(s >= 0.0005f))
        return c_VECTOR(0, 0, 0, v.w);
    uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    y = y * (1.5f - 0.5f * s * y * y);
    return c_VECTOR(v.x * y, v.y * y, v.z * y, v.w);
}
} // namespace

int SolvikRand()
{
    // Unsigned arithmetic wraps modulo 2^32. From seed 1 the state becomes 2745024 and the first
    // number drawn is 41.
    seed = seed * 214013u + 2531011u;
    return (int)((seed >> 16) & 0x7FFF);
}

void SolvikSeedRand(unsigned s)
{
    seed = s;
}

c_PARTICLE_SYSTEM_OBJECT::~c_PARTICLE_SYSTEM_OBJECT()
{
    // The material is loaded only after the record exists, so without a record there is nothing to
    // give back.
    if (!particle)
        return;
    if (material)
        scene->DeleteMaterial(PSysMatName);
    scene->Renderer()->FreeParticle(particle);
}

void c_PARTICLE_SYSTEM_OBJECT::Load(c_SCRIPT_PARSER* parser, int token)
{
    EnterTypeBlock(parser, token);
    parser->GetString("PSysMatName", PSysMatName, sizeof PSysMatName, 1);
    parser->GetInt("NumOfParts", &NumOfParts, 1);
    if (NumOfParts < 1)
        ZV_FATAL_NOMSG();
    if (NumOfParts > MAX_PARTS)
        scene->BadInput(Obj3DSName, "%i particles, %i at most", NumOfParts, MAX_PARTS);
    parser->GetFloat("PSize", &PSize, 1);
    if (!(PSize >= 1.0f))
        ZV_FATAL_NOMSG();
    parser->GetFloat("LifeTime", &LifeTime, 1);
    if (!(LifeTime >= 1.0f))
        ZV_FATAL_NOMSG();
    parser->GetBool("Targeted", &Targeted, 0);
    parser->GetFloat("Velocity", &Velocity, 0);
    parser->GetFloat("VVariance", &VVariance, 0);
    parser->GetFloat("VDX", &VDX, 0);
    parser->GetFloat("VDXVar", &VDXVar, 0);
    parser->GetFloat("DirVar", &DirVar, 0);
    parser->GetFloat("LTVar", &LTVar, 0);
    parser->GetVector("BaseColor", &BaseColor, 0);
    parser->GetBool("UsePosOnly", &UsePosOnly, 0);
    parser->GetBool("ModColor", &ModColor, 0);
    parser->GetBool("ModAlpha", &ModAlpha, 0);
    parser->LeaveBlock();

    // The renderer record first: its pool bounds the particle count before the table is sized.
    particle = scene->Renderer()->AllocParticle(NumOfParts, 1);
    if (!particle)
        ZV_FATAL("Cannot allocate a particle system of [%i] particles for object [%s] !", NumOfParts,
                 Obj3DSName);
    // Zeroed records have lifetime 0, so the age test in Step fails for each of them and sends
    // them to Rebirth.
    particles.assign((size_t)NumOfParts, s_PARTICLE_STATE{});
    // Every particle is born in the first step, at the scene's first frame.
    lastSimTime = scene->FirstFrame;
    // UpdateWorld has not run yet, so the base matrix stands in as the emitter matrix.
    Step(scene->FirstFrame, base);
    material = scene->LoadMaterial(PSysMatName);
    if (!material)
        ZV_FATAL("Cannot load material [%s] for object [%s] !", PSysMatName, Obj3DSName);
    particle->Material = (unsigned)material;
    particle->Factor = 0.0f;
    particle->Size = PSize;
    particle->UpdateFlag = 1;
}

void c_PARTICLE_SYSTEM_OBJECT::Rebirth(s_PARTICLE_STATE& p, const c_VECTOR& d)
{
    p.birth = clock;
    p.colour = BaseColor;
    // With LifeTime 50 and LTVar 10 this gives 40 to 59.998. The floor of 1 below keeps Step's
    // division by the lifetime well defined.
    p.lifetime = Random() * LTVar + LifeTime;
    if (p.lifetime < 1.0f)
        p.lifetime = 1.0f;
    if (Targeted)
    {
        c_VECTOR v = d;
        v.x += Random() * DirVar;
        v.y += Random() * DirVar;
        v.z += Random() * DirVar;
        v.w = 0.0f;
        p.velocity = Normalised(v);
        p.acceleration = d;
    }
    else
    {
        // Separate declarations fix the order of the draws; as constructor arguments their
        // evaluation order would be unspecified.
        const float vx = Random(), vy = Random(), vz = Random();
        p.velocity = Normalised(c_VECTOR(vx, vy, vz, 0));
        const float ax = Random(), ay = Random(), az = Random();
        p.acceleration = Normalised(c_VECTOR(ax, ay, az, 0));
    }
    // Each axis draws its own factor, so the variance bends the direction as well as the speed.
    // Velocity 2 and VVariance 0.5 give factors from 1.5 to 2.4999.
    p.velocity.x *= Random() * VVariance + Velocity;
    p.velocity.y *= Random() * VVariance + Velocity;
    p.velocity.z *= Random() * VVariance + Velocity;
    p.acceleration.x *= Random() * VDXVar + VDX;
    p.acceleration.y *= Random() * VDXVar + VDX;
    p.acceleration.z *= Random() * VDXVar + VDX;
    p.position = c_VECTOR(0, 0, 0, 0);
}

void c_PARTICLE_SYSTEM_OBJECT::Step(float t, const c_MATRIX& E)
{
    // When scene time jumps back, nothing ages or moves in this step; Transform then stores the
    // earlier time and the next step runs on from there.
    const float dt = t > lastSimTime ? t - lastSimTime : 0.0f;
    clock += dt;
    changed = 1;
    c_VECTOR d(0, 0, 1, 0);
    // With UsePosOnly, Render drops the emitter's rotation, so its z axis has to go into the birth
    // direction here. Otherwise the local z axis is enough, because the placed matrix rotates it.
    if (UsePosOnly)
        d = Normalised(c_VECTOR(E.m[8], E.m[9], E.m[10], 0));
    for (s_PARTICLE_STATE& p : particles)
    {
        const float age = clock - p.birth;
        if (!(age < p.lifetime))
        {
            Rebirth(p, d);
            continue;
        }
        // Falls from 1 at birth towards 0: age 15 of lifetime 60 gives 0.75.
        const float k = 1.0f - age / p.lifetime;
        const float kc = ModColor ? k : 1.0f, ka = ModAlpha ? k : 1.0f;
        p.colour = c_VECTOR(kc * BaseColor.x, kc * BaseColor.y, kc * BaseColor.z, ka * BaseColor.w);
        // Position moves with the velocity from before this step's acceleration: dt 2, velocity 3
        // and acceleration 1 move it by 6, then velocity becomes 5.
        p.position.x += dt * p.velocity.x;
        p.position.y += dt * p.velocity.y;
        p.position.z += dt * p.velocity.z;
        p.velocity.x += dt * p.acceleration.x;
        p.velocity.y += dt * p.acceleration.y;
        p.velocity.z += dt * p.acceleration.z;
    }
}

void c_PARTICLE_SYSTEM_OBJECT::Transform(c_MATRIX* parentWorld, float t)
{
    UpdateWorld(parentWorld);
    // dirty starts at 1, so the first call steps even at the time Load used. The world matrix is
    // updated before this return because Render needs it either way.
    if (std::fabs(lastSimTime - t) <= SPLINE_TIME_EPSILON && !dirty)
        return;
    dirty = 0;
    Step(t, Placed());
    // Set after Step, which needs the old value to find the step length.
    lastSimTime = t;
}

void c_PARTICLE_SYSTEM_OBJECT::Render()
{
    if (hidden)
    {
        Unspawn();
        return;
    }
    if (changed)
    {
        changed = 0;
        for (int i = 0; i < NumOfParts; ++i)
        {
            const s_PARTICLE_STATE& p = particles[(size_t)i];
            particle->SetColor(i, p.colour.x, p.colour.y, p.colour.z, p.colour.w);
            particle->SetPosition(i, p.position.x, p.position.y, p.position.z);
        }
        particle->UpdateFlag = 1;
    }
    c_MATRIX M = Placed();
    if (UsePosOnly)
    {
        c_MATRIX only;
        only.m[12] = M.m[12];
        only.m[13] = M.m[13];
        only.m[14] = M.m[14];
        M = only;
    }
    particle->Matrix = M;
    particle->UpdateFlag = 1;
    if (!spawned)
    {
        spawned = 1;
        scene->Renderer()->SpawnParticle(particle);
    }
}

void c_PARTICLE_SYSTEM_OBJECT::Unspawn()
{
    // The flag makes repeated calls harmless, as Render calls this on every hidden frame.
    if (spawned)
    {
        spawned = 0;
        scene->Renderer()->UnspawnParticle(particle);
    }
}
