// c_LIGHT_OBJECT: one light of the modelling package, driving up to four renderer records: the
// light, a shadow emitter, a flare at its position and a texture projector. Each record is
// allocated at load when the file asks for it (a record the renderer refuses is skipped
// everywhere), updated on every visible render, spawned on the first and unspawned while hidden.
#pragma once

#include "SPLINESLIB/spline1d.h"
#include "SPLINESLIB/spline3d.h"
#include "framer/placed_object.h"

#include <memory>

class c_LIGHT_OBJECT : public c_PLACED_OBJECT
{
  public:
    explicit c_LIGHT_OBJECT(c_FRAMER_SCENE* scene) : c_PLACED_OBJECT(scene) { ObjectType = OBJECT_LIGHT; }
    ~c_LIGHT_OBJECT() override;

    void Update(float t) override;
    void Transform(c_MATRIX* parentWorld, float t) override;
    void Render() override;
    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Unspawn() override;
    c_VECTOR* GetPosition(c_VECTOR* out) override
    {
        *out = position;
        return out;
    }

    int TargetUID = 0;
    c_ANY_OBJECT* target = nullptr;
    int IsShadowEmiter = 0;
    int hasLight = 1;
    int hasFlare = 0;
    int hasProjector = 0;
    float FlareSize = 1.0f;
    char FlareMatName[ZV_NAME_SIZE] = {};
    unsigned long flareMaterial = 0; // 0 when the material could not be had
    int PrjTexUnique = 0, PrjTexNoClamp = 0, PrjTexStenciled = 0, PrjLightOriented = 0;
    float PrjBAlpha = 1.0f;
    float PrjNearPlane = 1.0f;
    float PrjFarPlane = 1024.0f;
    int ProjectorOmni = 0;
    char PrjBTex[6][ZV_NAME_SIZE] = {};
    char PrjATex[6][ZV_NAME_SIZE] = {};
    int blendMode = 1;
    int shadowSizeCode = 3;
    float shadowNear = 1.0f;
    float shadowFar = 1024.0f;
    float shadowZBias = -1.5f; // in thousandths in the file
    int type = 1;              // LT_TYPE_*
    float angle = 360.0f;      // full cone angle, degrees
    float exponent = 0.0f;
    c_VECTOR ambient = c_VECTOR(0, 0, 0, 1); // the light's colour
    c_VECTOR position = c_VECTOR(0, 0, 0, 0);
    c_VECTOR targetVector = c_VECTOR(0, 1, 0, 0);
    float constAtt = 1.0f, linAtt = 0.0f, quadAtt = 0.0f;
    float MultBase = 1.0f; // brightness

    c_LIGHT* light = nullptr;
    c_SHADOW_EMITER* shadow = nullptr;
    c_FLARE* flare = nullptr;
    c_PROJECTOR* projector = nullptr;
    int lightSpawned = 0, shadowSpawned = 0, flareSpawned = 0, projectorSpawned = 0;

    std::unique_ptr<c_SPLINE3D> positionTrack, targetTrack, ambientTrack;
    std::unique_ptr<c_SPLINE1D> angleTrack, multBaseTrack;

  private:
    void LoadShadowKeys(c_SCRIPT_PARSER* parser);
    void LoadProjectorKeys(c_SCRIPT_PARSER* parser);
    void AllocRecords();
    c_VECTOR AimPoint();
};
