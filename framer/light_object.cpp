/*
 * Drives up to four renderer records from one scene light: the light itself, a shadow emitter, a
 * flare and a projector. Load reads the keys and then allocates the records that are wanted,
 * Update and Transform refresh the animated values, and Render copies these into the records
 * before spawning those not yet spawned. Each record has its own spawned flag, which SpawnOnce
 * sets and Unspawn clears, so hiding and showing the light reuses the same records. A record that
 * was not wanted or could not be allocated stays null, and Render passes over it.
 */
#include "framer/light_object.h"

#include "framer/framer_scene.h"

#include <cstdio>

namespace
{
float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Scales first and clamps each channel afterwards, so strong factors can shift the hue: (0.5, 0.8,
// 0.1) times 2 becomes (1, 1, 0.2). The w component is 1 whatever the input.
c_VECTOR ClampedColour(const c_VECTOR& c, float k)
{
    return c_VECTOR(Clamp(c.x * k, 0, 1), Clamp(c.y * k, 0, 1), Clamp(c.z * k, 0, 1), 1.0f);
}

// Rounds up to the next size step: 300 texels give code 4. Zero and negative sizes give 1, sizes
// above 512 give 5.
int ShadowSizeCode(int texels)
{
    if (texels <= 64)
        return 1;
    if (texels <= 128)
        return 2;
    if (texels <= 256)
        return 3;
    if (texels <= 512)
        return 4;
    return 5;
}

// Spawns a record the light made, once: nothing without one or while it is spawned.
template <class R>
void SpawnOnce(c_FRAMER_RENDERER* renderer, void (c_FRAMER_RENDERER::*spawn)(R*), R* record, int& spawned)
{
    if (!record || spawned)
        return;
    spawned = 1;
    (renderer->*spawn)(record);
}
} // namespace

c_LIGHT_OBJECT::~c_LIGHT_OBJECT()
{
    c_FRAMER_RENDERER* r = scene->Renderer();
    r->FreeLight(light);
    r->FreeShadowEmiter(shadow);
    if (flare)
    {
        // Only a material that was had holds a reference to give back.
        if (flareMaterial)
            scene->DeleteMaterial(FlareMatName);
        r->FreeFlare(flare);
    }
    r->FreeProjector(projector);
}

void c_LIGHT_OBJECT::Load(c_SCRIPT_PARSER* parser, int token)
{
    EnterTypeBlock(parser, token);
    parser->GetInt("TargetUID", &TargetUID, 0);
    parser->GetInt("type", &type, 0);
    // Later code only asks whether the type is omni and treats the rest as a cone, so a value out
    // of range has to stop here.
    if (type < LT_TYPE_OMNI || type > LT_TYPE_DIRECTIONAL)
        ZV_FATAL_NOMSG();
    parser->GetFloat("angle", &angle, 0);
    parser->GetFloat("exponent", &exponent, 0);
    parser->GetVector("ambient", &ambient, 0);
    ambient.w = 1.0f;
    parser->GetVector("position", &position, 0);
    parser->GetFloat("constAtt", &constAtt, 0);
    parser->GetFloat("linAtt", &linAtt, 0);
    parser->GetFloat("quadAtt", &quadAtt, 0);
    parser->GetFloat("MultBase", &MultBase, 0);
    parser->GetBool("IsShadowEmiter", &IsShadowEmiter, 0);
    if (IsShadowEmiter)
        LoadShadowKeys(parser);
    ambientTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_TRACK_AMBIENT);
    angleTrack = LoadTrack<c_SPLINE1D>(parser, TOKEN_TRACK_ANGLE);
    multBaseTrack = LoadTrack<c_SPLINE1D>(parser, TOKEN_TRACK_MULTBASE);
    positionTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_TRACK_POSITION);
    targetTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_TRACK_TARGET);
    int noLight = 0;
    parser->GetBool("NoLightObject", &noLight, 0);
    // Drops only the light record; the shadow emitter, flare and projector of the same object are
    // still made.
    if (noLight)
        hasLight = 0;
    if (parser->GetString("FlareMatName", FlareMatName, sizeof FlareMatName, 0))
    {
        hasFlare = 1;
        parser->GetFloat("FlareSize", &FlareSize, 0);
        if (!(FlareSize > 0.0f))
            ZV_FATAL("Invalid flare size [%f] !", (double)FlareSize);
    }
    // This one key decides whether there is a projector; without it the other projector keys are
    // not read.
    if (parser->GetString("PrjBTex0", PrjBTex[0], ZV_NAME_SIZE, 0))
    {
        hasProjector = 1;
        LoadProjectorKeys(parser);
    }
    parser->LeaveBlock();
    // Has to follow all the reads, because the records receive most of their fixed settings only
    // once, here.
    AllocRecords();
}

void c_LIGHT_OBJECT::LoadShadowKeys(c_SCRIPT_PARSER* parser)
{
    int texels = 0;
    if (parser->GetInt("LShadowMapSize", &texels, 0))
        shadowSizeCode = ShadowSizeCode(texels);
    // The far plane is read before the near one because the near check compares against it.
    if (parser->GetFloat("LShadowMapFPlane", &shadowFar, 0) && !(shadowFar > 1.0f))
        ZV_FATAL("Invalid value for ShadowEmiter Far plane [%f] !", (double)shadowFar);
    // A near plane at or behind the emitter gives no depth range to compare shadows in.
    if (parser->GetFloat("LShadowMapNPlane", &shadowNear, 0) &&
        !(shadowNear > 0.0f && shadowNear < shadowFar))
        ZV_FATAL("Invalid value for ShadowEmiter Near plane [%f] !", (double)shadowNear);
    parser->GetFloat("LShadowMapZBias", &shadowZBias, 0);
    // The script gives the bias in thousandths, so 2 becomes 0.002. The scaling also applies to
    // the member's initial value when the key is absent.
    shadowZBias *= 0.001f;
}

void c_LIGHT_OBJECT::LoadProjectorKeys(c_SCRIPT_PARSER* parser)
{
    parser->GetString("PrjATex0", PrjATex[0], ZV_NAME_SIZE, 0);
    // Index 0 is already read by this point, the base name in Load and the alpha name just above.
    // Only an omni projector has the names 1 to 5, matching the six that AllocRecords passes on.
    if (type == LT_TYPE_OMNI)
        for (int i = 1; i < 6; ++i)
        {
            char key[32];
            std::snprintf(key, sizeof key, "PrjBTex%i", i);
            parser->GetString(key, PrjBTex[i], ZV_NAME_SIZE, 0);
            std::snprintf(key, sizeof key, "PrjATex%i", i);
            parser->GetString(key, PrjATex[i], ZV_NAME_SIZE, 0);
        }
    parser->GetBool("ProjectorOmni", &ProjectorOmni, 0);
    parser->GetFloat("PrjBAlpha", &PrjBAlpha, 0);
    PrjBAlpha = Clamp(PrjBAlpha, 0.0f, 1.0f);
    parser->GetBool("PrjTexUnique", &PrjTexUnique, 0);
    parser->GetBool("PrjTexNoClamp", &PrjTexNoClamp, 0);
    parser->GetBool("PrjTexStenciled", &PrjTexStenciled, 0);
    parser->GetBool("PrjLightOriented", &PrjLightOriented, 0);
    parser->GetFloat("PrjNearPlane", &PrjNearPlane, 0);
    parser->GetFloat("PrjFarPlane", &PrjFarPlane, 0);
    // Runs on the initial values as well when the keys are absent. The negated comparisons make
    // NaN fail too.
    if (!(PrjNearPlane >= 1.0f) || !(PrjFarPlane > PrjNearPlane))
        ZV_FATAL("Bad Near/Far projector plane vals [%f %f]", (double)PrjNearPlane, (double)PrjFarPlane);
    int mode = 1;
    parser->GetInt("PrjBlendMode", &mode, 0);
    // Modes 2 to 4 are kept; others, such as 0 or 5, fall back to 1.
    blendMode = (mode >= 2 && mode <= 4) ? mode : 1;
}

void c_LIGHT_OBJECT::AllocRecords()
{
    c_FRAMER_RENDERER* r = scene->Renderer();
    if (hasLight)
        light = r->AllocLight();
    if (IsShadowEmiter && (shadow = r->AllocShadowEmiter()))
    {
        // A directional light gets the spot kind as well, here and for the projector.
        shadow->Type = type == LT_TYPE_OMNI ? SH_TYPE_OMNI : SH_TYPE_SPOT;
        shadow->SizeCode = shadowSizeCode;
        shadow->Near = shadowNear;
        shadow->Far = shadowFar;
        shadow->ZBias = shadowZBias;
        shadow->UpdateFlag = 1;
    }
    if (hasFlare && (flare = r->AllocFlare()))
    {
        // Loaded only once the flare record exists: with an exhausted pool no reference is taken,
        // which is what the destructor counts on.
        flareMaterial = scene->LoadMaterial(FlareMatName);
        flare->Material = (unsigned)flareMaterial;
        flare->Factor = 0.0f;
        flare->Size = FlareSize;
        flare->Position = c_VECTOR(0, 0, 0, 1);
        flare->UpdateFlag = 1;
    }
    if (hasProjector && (projector = r->AllocProjector()))
    {
        const int names = type == LT_TYPE_OMNI ? 6 : 1;
        projector->Type = type == LT_TYPE_OMNI ? PR_TYPE_OMNI : PR_TYPE_SPOT;
        for (int i = 0; i < names; ++i)
        {
            projector->SetBaseName(i, PrjBTex[i]);
            projector->SetAlphaName(i, PrjATex[i]);
        }
        projector->AlphaFactor = PrjBAlpha;
        projector->BlendMode = blendMode;
        projector->Near = PrjNearPlane;
        projector->Far = PrjFarPlane;
        projector->RangeAttenuated = ProjectorOmni;
        projector->Position = projector->Direction = c_VECTOR(0, 0, 0, 1);
        // Stays the identity unless PrjLightOriented is set, since Render writes the matrix only
        // then.
        projector->Matrix.Identity();
        projector->UniqueTexture = PrjTexUnique;
        projector->Stenciled = PrjTexStenciled;
        projector->NoClamp = PrjTexNoClamp;
        projector->UpdateFlag = 1;
    }
}

void c_LIGHT_OBJECT::Update(float t)
{
    ResolveTarget(TargetUID, &target);
    UpdateLocal(t);
    SampleTrack(ambientTrack, t, &ambient);
    SampleTrack(angleTrack, t, &angle);
    SampleTrack(multBaseTrack, t, &MultBase);
}

void c_LIGHT_OBJECT::Transform(c_MATRIX* parentWorld, float t)
{
    UpdateWorld(parentWorld);
    TrackedPosition(positionTrack, t, &position);
    SampleTrack(targetTrack, t, &targetVector);
}

// Gives a point to look at, not a direction, although Render stores it in fields named Direction.
// A target object wins over the target track, and the track over the light's own orientation.
c_VECTOR c_LIGHT_OBJECT::AimPoint()
{
    c_VECTOR p(0, 0, 0, 0);
    // An omni light has nothing to aim at and gets the zero vector.
    if (type == LT_TYPE_OMNI)
        return p;
    if (target)
        return *target->GetPosition(&p);
    if (targetTrack)
        return c_VECTOR(position.x + targetVector.x, position.y + targetVector.y, position.z + targetVector.z,
                        position.w + targetVector.w);
    c_VECTOR d;
    // Without a target or track the light shines down its negative z axis: position (0,0,5) and
    // axis (0,0,1) give (0,0,4).
    Placed().GetZAxis(&d, 1, 1);
    return c_VECTOR(position.x - d.x, position.y - d.y, position.z - d.z, position.w - d.w);
}

void c_LIGHT_OBJECT::Render()
{
    if (hidden)
    {
        // Runs on each render of a hidden light; after the first one the flags are clear and
        // nothing more happens.
        Unspawn();
        return;
    }
    const c_VECTOR p = AimPoint();
    // `angle` is the full opening and the records take half of it: 60 gives 30, and 200 is held at
    // 90.
    const float halfAngle = Clamp(angle * 0.5f, 0.0f, 90.0f);
    if (light)
    {
        light->Type = type;
        light->Position = position;
        light->Direction = p;
        // The light record departs from the halving at the top end: 179 gives 89.5, but 180 and
        // above give 180.
        light->Angle = angle >= 180.0f ? 180.0f : halfAngle;
        light->Exponent = exponent;
        light->ConstAtt = constAtt;
        light->LinAtt = linAtt;
        light->QuadAtt = quadAtt;
        // The member called `ambient` is the light's colour and feeds diffuse and specular; the
        // record's own ambient term stays black.
        light->Ambient = c_VECTOR(0, 0, 0, 1);
        light->Diffuse = ClampedColour(ambient, MultBase);
        // Uses a fixed quarter of the colour, so MultBase brightens the diffuse part without
        // touching the highlights: 0.8 gives 0.2.
        light->Specular = ClampedColour(ambient, 0.25f);
        light->UpdateFlag = 1;
    }
    if (shadow)
    {
        shadow->Position = position;
        shadow->Direction = p;
        shadow->Angle = halfAngle;
        shadow->UpdateFlag = 1;
    }
    if (flare)
    {
        flare->Position = position;
        flare->UpdateFlag = 1;
    }
    if (projector)
    {
        projector->Position = position;
        projector->Direction = p;
        // The lower limit is just above zero, so an angle of 0 still leaves the projector a tiny
        // opening of 0.0005.
        projector->Angle = Clamp(angle * 0.5f, 0.0005f, 90.0f);
        if (PrjLightOriented)
            projector->Matrix = Placed();
        projector->UpdateFlag = 1;
    }
    c_FRAMER_RENDERER* r = scene->Renderer();
    // Spawning comes after the fields are filled, so a new record starts with the current
    // placement. On later renders these calls do nothing and the fields written above carry the
    // changes.
    SpawnOnce(r, &c_FRAMER_RENDERER::SpawnShadowEmiter, shadow, shadowSpawned);
    SpawnOnce(r, &c_FRAMER_RENDERER::SpawnLight, light, lightSpawned);
    SpawnOnce(r, &c_FRAMER_RENDERER::SpawnFlare, flare, flareSpawned);
    SpawnOnce(r, &c_FRAMER_RENDERER::SpawnProjector, projector, projectorSpawned);
}

void c_LIGHT_OBJECT::Unspawn()
{
    c_FRAMER_RENDERER* r = scene->Renderer();
    // Testing the flag is enough, because SpawnOnce sets it only for a record that exists.
    if (lightSpawned)
        r->UnspawnLight(light);
    if (shadowSpawned)
        r->UnspawnShadowEmiter(shadow);
    if (flareSpawned)
        r->UnspawnFlare(flare);
    if (projectorSpawned)
        r->UnspawnProjector(projector);
    // Clearing the flags lets the next visible Render spawn the records again and makes a second
    // Unspawn do nothing.
    lightSpawned = shadowSpawned = flareSpawned = projectorSpawned = 0;
}
