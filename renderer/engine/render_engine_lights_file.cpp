// The static light file of a level (extension "ent"): a text script whose root holds
// TotalNumOfEntries and one block per entry (tokens 0..n-1); entries of InternalType 2 are lights,
// read into a pool light and spawned. A level without the file has no static lights.
#include "PARSER/script_parser.h"
#include "renderer/engine/light_exstyle.h"
#include "renderer/engine/render_engine.h"

#include <cstdio>
#include <memory>

namespace
{
enum
{
    ENTRY_STATIC_LIGHT = 2
};

// Reads an optional key into a field; a key that was read sets the light's UpdateFlag.
void ReadFloat(c_SCRIPT_PARSER* parser, const char* key, float* field, c_LIGHT* light)
{
    if (parser->GetFloat(key, field, 0))
        light->UpdateFlag = 1;
}
void ReadVector(c_SCRIPT_PARSER* parser, const char* key, c_VECTOR* field, c_LIGHT* light)
{
    if (parser->GetVector(key, field, 0))
        light->UpdateFlag = 1;
}
} // namespace

void c_RENDER_ENGINE::LoadStaticLights(const char* path)
{
    FILE* probe = zvOpenFile(path, "rb");
    if (!probe)
        return;
    std::fclose(probe);
    char line[ZV_NAME_SIZE + 64];
    std::snprintf(line, sizeof line, "Loading static lights from [%s].", path);
    services->ShowLoadingProgress(line, 0);

    // Owned by a smart pointer, so a fatal handler that throws does not leak it.
    std::unique_ptr<c_SCRIPT_PARSER> parser =
        std::make_unique<c_SCRIPT_PARSER>(path, PARSER_READ, PARSER_TEXT);
    int total = 0;
    parser->GetInt("TotalNumOfEntries", &total, 1);
    for (int i = 0; i < total; ++i)
    {
        if (!parser->EnterBlock(i))
            ZV_FATAL_NOMSG();
        int type = 0;
        parser->GetInt("InternalType", &type, 1);
        if (type == ENTRY_STATIC_LIGHT)
            AddStaticLight(parser.get());
        parser->LeaveBlock();
    }
    parser.reset();
    services->ShowLoadingProgress("Done.", 0);
}

// Checks the light type before the light is taken from the pool, so a bad entry leaves the pools
// as they were; the entry's name is logged first, so the log tells which light was bad.
void c_RENDER_ENGINE::AddStaticLight(c_SCRIPT_PARSER* parser)
{
    char name[ZV_NAME_SIZE];
    if (parser->GetString("3DSMAX_Name", name, sizeof name, 0))
        ZV_LOG("Added static light with 3dsName [%s]", name);
    int type = LT_TYPE_OMNI;
    const int typeRead = parser->GetInt("type", &type, 0);
    if (type < LT_TYPE_OMNI || type > LT_TYPE_DIRECTIONAL)
        ZV_FATAL("Unknown light type !");
    char style[ZV_NAME_SIZE] = {};
    const int styleRead = parser->GetString("exStyleScript", style, sizeof style, 0);

    c_LIGHT* light = AllocLight();
    if (styleRead && style[0])
        lightStylesContainer->Add(new c_LIGHT_EXSTYLE(this, light, style));
    light->Type = type;
    if (typeRead)
        light->UpdateFlag = 1;
    ReadVector(parser, "position", &light->Position, light);
    if (type == LT_TYPE_SPOT || type == LT_TYPE_SPOT90)
    {
        ReadVector(parser, "direction", &light->Direction, light);
        ReadFloat(parser, "angle", &light->Angle, light);
    }
    ReadFloat(parser, "exponent", &light->Exponent, light);
    ReadVector(parser, "ambient", &light->Ambient, light);
    ReadVector(parser, "diffuse", &light->Diffuse, light);
    ReadVector(parser, "specular", &light->Specular, light);
    ReadFloat(parser, "constAtt", &light->ConstAtt, light);
    ReadFloat(parser, "linAtt", &light->LinAtt, light);
    ReadFloat(parser, "quadAtt", &light->QuadAtt, light);
    SpawnLight(light);
}
