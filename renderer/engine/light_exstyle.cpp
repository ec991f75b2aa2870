// Extended light styles and their container. A style would animate its light from a script; the
// behaviour is not written yet, so each of its operations stops with "!::TODO::!".
#include "renderer/engine/light_exstyle.h"
#include "PARSER/script_parser.h"
#include "renderer/engine/render_engine.h"

c_LIGHT_EXSTYLE::c_LIGHT_EXSTYLE(c_RENDER_ENGINE* engine, c_LIGHT* light, const char* scriptName)
    : engine(engine), light(light)
{
    if (!engine)
        ZV_FATAL_NOMSG();
    if (!light)
        ZV_FATAL_NOMSG();
    c_SCRIPT_PARSER script(scriptName, PARSER_READ, PARSER_TEXT);
    ZV_FATAL("!::TODO::!");
}

c_LIGHT_EXSTYLE::~c_LIGHT_EXSTYLE() noexcept(false)
{
    ZV_FATAL("!::TODO::!");
}

void c_LIGHT_EXSTYLE::Update(unsigned time)
{
    ZV_FATAL("!::TODO::!");
}

c_LIGHT_EXSTYLES_CONTAINER::c_LIGHT_EXSTYLES_CONTAINER(c_RENDER_ENGINE* engine) : engine(engine)
{
    if (!engine)
        ZV_FATAL_NOMSG();
}

c_LIGHT_EXSTYLES_CONTAINER::~c_LIGHT_EXSTYLES_CONTAINER()
{
    for (c_LIGHT_EXSTYLE* style : styles)
        delete style;
    styles.Clear();
}

void c_LIGHT_EXSTYLES_CONTAINER::Add(c_LIGHT_EXSTYLE* style)
{
    if (!style)
        ZV_FATAL_NOMSG();
    styles.Add(style);
}

void c_LIGHT_EXSTYLES_CONTAINER::UpdateAll(unsigned time)
{
    for (c_LIGHT_EXSTYLE* style : styles)
        style->Update(time);
}

void c_LIGHT_EXSTYLES_CONTAINER::RemoveForLight(c_LIGHT* light)
{
    if (!light || styles.IsEmpty())
        return;
    for (c_LIGHT_EXSTYLE* style : styles)
        if (style->GetLight() == light)
        {
            styles.Remove(style, true);
            return;
        }
}
