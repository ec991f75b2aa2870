// c_PARTICLE_SYSTEM_OBJECT: a fixed number of particles simulated on the processor in the
// emitter's space and handed to a renderer c_PARTICLE each render. Particles are born at the
// emitter, fly under a per-particle acceleration, fade with age and are reborn when their lifetime
// is over. The simulation only moves forward: a scene time earlier than the last step is a step of
// length 0, and the first step starts from the scene's first frame.
#pragma once

#include "framer/placed_object.h"

#include <vector>

// The framer's own random generator (seed * 214013 + 2531011, bits 16..30), seeded 1 and drawn
// only by particle systems, so every run gives the same particles.
int SolvikRand();
// Sets the generator's seed (tests start from a known state).
void SolvikSeedRand(unsigned seed);

struct s_PARTICLE_STATE
{
    float lifetime;
    float birth; // particle clock at birth
    c_VECTOR position, colour, velocity, acceleration;
};
static_assert(sizeof(s_PARTICLE_STATE) == 72, "particle record is eighteen floats");

class c_PARTICLE_SYSTEM_OBJECT : public c_PLACED_OBJECT
{
  public:
    explicit c_PARTICLE_SYSTEM_OBJECT(c_FRAMER_SCENE* scene) : c_PLACED_OBJECT(scene)
    {
        ObjectType = OBJECT_PARTICLE_SYSTEM;
    }
    ~c_PARTICLE_SYSTEM_OBJECT() override;

    void Update(float t) override { UpdateLocal(t); }
    void Transform(c_MATRIX* parentWorld, float t) override;
    void Render() override;
    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Unspawn() override;

    // One simulation step to time t with emitter matrix E.
    void Step(float t, const c_MATRIX& E);

    float lastSimTime = 0.0f;
    float clock = 0.0f; // sum of all step lengths
    int dirty = 1;
    char PSysMatName[ZV_NAME_SIZE] = {};
    int NumOfParts = 0;
    int Targeted = 0;
    float Velocity = 0, VVariance = 0, VDX = 0, VDXVar = 0, DirVar = 0;
    float LifeTime = 0, LTVar = 0;
    float PSize = 0;
    c_VECTOR BaseColor = c_VECTOR(0, 0, 0, 0);
    int UsePosOnly = 0, ModColor = 0, ModAlpha = 0;
    int changed = 0;
    std::vector<s_PARTICLE_STATE> particles;
    c_PARTICLE* particle = nullptr;
    unsigned long material = 0;
    int spawned = 0;

  private:
    void Rebirth(s_PARTICLE_STATE& p, const c_VECTOR& d);
};
