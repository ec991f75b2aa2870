// c_OWNED_FONT: a font of the font API made through a renderer seam, removed from it when its owner
// lets it go (reset or destroyed). Handle 0 is no font. Move-only.
#pragma once

#include "magazine/article/render_seam.h"

#include <cstdint>
#include <utility>

class c_OWNED_FONT
{
  public:
    c_OWNED_FONT() = default;
    c_OWNED_FONT(c_RENDER_SEAM& renderer_, uint32_t handle_) : renderer(&renderer_), handle(handle_) {}
    c_OWNED_FONT(c_OWNED_FONT&& other) noexcept
        : renderer(other.renderer), handle(std::exchange(other.handle, 0u))
    {
    }
    c_OWNED_FONT& operator=(c_OWNED_FONT&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            renderer = other.renderer;
            handle = std::exchange(other.handle, 0u);
        }
        return *this;
    }
    ~c_OWNED_FONT() { Reset(); }

    uint32_t Get() const { return handle; }
    void Reset()
    {
        if (handle)
            renderer->FontRemove(handle);
        handle = 0;
    }

  private:
    c_RENDER_SEAM* renderer = nullptr;
    uint32_t handle = 0;
};
