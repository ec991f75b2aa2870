// Extended light styles: a script-driven behaviour attached to a light, and the engine's list of
// them. The styles are not finished: creating one ends the run with "!::TODO::!", so the list
// stays empty in every run; the list itself is complete. The container owns its styles.
#pragma once

#include "shared/linked_list.h"

class c_RENDER_ENGINE;
class c_LIGHT;

class c_LIGHT_EXSTYLE
{
  public:
    // engine and light must not be null; the script is opened as a text script.
    c_LIGHT_EXSTYLE(c_RENDER_ENGINE* engine, c_LIGHT* light, const char* scriptName);
    ~c_LIGHT_EXSTYLE() noexcept(false);
    void Update(unsigned time);
    c_LIGHT* GetLight() const { return light; }

  private:
    c_RENDER_ENGINE* engine;
    c_LIGHT* light;
};

class c_LIGHT_EXSTYLES_CONTAINER
{
  public:
    explicit c_LIGHT_EXSTYLES_CONTAINER(c_RENDER_ENGINE* engine);
    // Deletes every style, then the list.
    ~c_LIGHT_EXSTYLES_CONTAINER();

    // Takes ownership; null is fatal.
    void Add(c_LIGHT_EXSTYLE* style);
    void UpdateAll(unsigned time);
    // Deletes the first style of this light; nothing for a null light or an empty list.
    void RemoveForLight(c_LIGHT* light);
    int Count() const { return styles.Count(); }

  private:
    c_RENDER_ENGINE* engine;
    c_LINKED_LIST<c_LIGHT_EXSTYLE> styles;
};
