// The process's dlclose, in place of the C library's: the test programs export it
// (--export-dynamic-symbol, tests/CMakeLists.txt), so the calls of every library they load come
// here. In the sanitizer build it takes the place of the sanitizer's own (__interceptor_dlclose),
// whose bookkeeping of unloaded modules has nothing left to do.
#include "support/loaded_modules.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>

namespace
{
std::atomic<bool> keeping{false};

using t_DLCLOSE = int (*)(void*);

// The C library's dlclose, the next definition after this program's own.
t_DLCLOSE NextDlclose()
{
    static const t_DLCLOSE next = reinterpret_cast<t_DLCLOSE>(dlsym(RTLD_NEXT, "dlclose"));
    return next;
}
} // namespace

void KeepModulesLoaded()
{
    keeping = true;
}

extern "C" int dlclose(void* handle)
{
    link_map* map = nullptr;
    if (keeping && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map->l_name && map->l_name[0])
    {
        // Reopening a loaded library with RTLD_NODELETE marks it (and so what it needs) as never
        // unloaded; the extra reference it takes is dropped at once.
        if (void* again = dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            NextDlclose()(again);
    }
    return NextDlclose()(handle);
}
