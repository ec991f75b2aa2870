// How the exports reach the render engine: nothing before create, NULL records ignored.
#pragma once

#include "renderer/engine/render_engine.h"
#include "renderer/library/library_local.h"

// The engine operation's result, or a zero result while the library is not created.
template <class R, class... P, class... A> R EngineCall(R (c_RENDER_ENGINE::*op)(P...), A... args)
{
    if (!vantel.initialised)
        return R();
    return (vantel.engine->*op)(args...);
}

// The operation on one record; NULL is ignored.
template <class T> void EngineOnRecord(void (c_RENDER_ENGINE::*op)(T*), T* record)
{
    if (vantel.initialised && record)
        (vantel.engine->*op)(record);
}
