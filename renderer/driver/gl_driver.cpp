// c_GLDRIVER construction and destruction, the viewport, the base GL state and the depth test of
// points. Extensions, textures, cube maps, lights and the console have files of their own.
#include "renderer/driver/gl_driver.h"

#include "renderer/driver/driver_local.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstring>

// Brings the GL context into a known state for the driver's lifetime and gives it back at the end.
// The constructor pushes one entry on GL's attribute stack, RestoreBaseState pops and re-pushes
// it, and the destructor pops it for good. The global pointer is set only after the light and
// extension checks have passed. The stored viewport size serves both glViewport and the pixel
// lookup in IsPointVisible.
c_GLDRIVER* glDriver = nullptr;

namespace
{
// glGetString returns NULL on an error, so the empty string keeps printf's %s and the string
// searches on a valid pointer.
const char* GlString(GLenum name)
{
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}
} // namespace

// Examples: 8 stays 8, 64 becomes 32, and 0, which is also what a failed query leaves, is fatal.
// SetHardwareLight takes its id range from the result.
int CheckedMaxLights(int reported)
{
    if (reported <= 0)
        ZV_FATAL_NOMSG();
    return reported > c_GLDRIVER::MAX_HARDWARE_LIGHTS ? int(c_GLDRIVER::MAX_HARDWARE_LIGHTS) : reported;
}

c_GLDRIVER::c_GLDRIVER(int width, int height)
{
    if (glDriver)
        ZV_FATAL("Only one instance of c_GLDRIVER may exist !");
    viewportWidth = width;
    viewportHeight = height;
    compressionAvailable = 0;
    state2D = STATE2D_NONE;
    consoleCount = 0;
    std::memset(consoleLines, 0, sizeof consoleLines);

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Pushed after the viewport and matrix setup. This entry must stay on top whenever
    // RestoreBaseState runs.
    glPushAttrib(BASE_STATE_MASK);

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE_ARB, &maxCubeMapSize);

    std::printf("\n XViewportSize = %i YViewportSize = %i \n", width, height);
    std::printf("\n GL_VENDOR  : [%s] \n", GlString(GL_VENDOR));
    std::printf("\n GL_RENDERER: [%s] \n", GlString(GL_RENDERER));
    std::printf("\n GL_VERSION : [%s] \n", GlString(GL_VERSION));
    std::printf("\n");
    std::fflush(stdout);

    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    maxLights = CheckedMaxLights(lights);
    ZV_LOG("Maximum number of lights supported by hardware = %i", maxLights);

    InitExtensions();
    glDriver = this;
}

c_GLDRIVER::~c_GLDRIVER()
{
    // Forcing the count to 1 deletes each GL texture exactly once, whoever still holds it.
    while (textures.First())
    {
        c_TEXMAP_RECORD* r = textures.Current();
        r->refCount = 1;
        // The loop ends because a count of 1 makes DropCacheReference remove the record. It relies
        // on a non-zero glName, since 0 would return early and leave the record in the list.
        DeleteTexmap(&r->texmap);
    }
    while (cubeMaps.First())
    {
        c_CUBEMAP_RECORD* r = cubeMaps.Current();
        r->refCount = 1;
        DeleteTexmapCubemap(&r->cubemap);
    }
    // Comes after the deletions, because they call RestoreBaseState, which needs the saved entry.
    glPopAttrib();
    if (glDriver == this)
        glDriver = nullptr;
}

void c_GLDRIVER::InitExtensions()
{
    const c_GL_FACTS facts{GlString(GL_VERSION), GlString(GL_EXTENSIONS), GetSystemGlProc};
    compressionAvailable =
        InitExtensionsFrom(&facts, vantelPreSettings.rendererType, vantelPreSettings.textureCompression);
}

int c_GLDRIVER::IsExtensionSupported(const char* name)
{
    return IsExtensionInList(GlString(GL_EXTENSIONS), name);
}

int c_GLDRIVER::GetVertexArrayRangeLimit()
{
    if (vantelPreSettings.rendererType != HW_TYPE_NVIDIA)
        return 100000000;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_VERTEX_ARRAY_RANGE_ELEMENT_NV, &limit);
    return limit;
}

void c_GLDRIVER::ApplyViewport()
{
    glViewport(0, 0, viewportWidth, viewportHeight);
}

void c_GLDRIVER::ResizeViewport(int width, int height)
{
    if (width < 1 || height <= 0)
        ZV_FATAL_NOMSG();
    viewportWidth = width;
    viewportHeight = height;
    glViewport(0, 0, width, height);
}

// The stack depth stays the same. Call it with no other glPushAttrib open, or it pops that entry
// instead. Light parameters belong to the mask too, so lights set since construction are undone.
void c_GLDRIVER::RestoreBaseState()
{
    glPopAttrib();
    glPushAttrib(BASE_STATE_MASK);
}

// Example at 800 x 600: clip position (0, 0, 1, 2) gives pixel (400, 300) and depth (0.5 + 1) *
// 0.5 = 0.75, visible if the buffer holds more than 0.75 there.
int c_GLDRIVER::IsPointVisible(const c_VECTOR* point, const c_MATRIX* m)
{
    c_VECTOR c;
    m->TransformPoint(point, &c);
    // Testing against w before dividing also rejects a negative w, for which no value can lie
    // between w and -w.
    if (c.x > c.w || c.x < -c.w || c.y > c.w || c.y < -c.w || c.z > c.w || c.z < -c.w)
        return 0;
    if (c.w == 0.0f)
        return 0;
    const float nx = c.x / c.w, ny = c.y / c.w, nz = c.z / c.w;
    const float x = (nx + 1.0f) * float(viewportWidth) * 0.5f;
    const float y = (ny + 1.0f) * float(viewportHeight) * 0.5f;
    // A point on the right edge has nx = 1 and lands on x = 800, one past the last pixel, so it is
    // rejected here.
    if (x < 0.0f || x >= float(viewportWidth) || y < 0.0f || y >= float(viewportHeight))
        return 0;
    GLfloat depth = 0.0f;
    glReadPixels(GLint(x), GLint(y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return (nz + 1.0f) * 0.5f < depth ? 1 : 0;
}
