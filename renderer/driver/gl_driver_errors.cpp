// GL error reporting: one glGetError per call, logged as a warning, never fatal.
#include "renderer/driver/driver_local.h"

// Fetches a pending GL error, turns its code into a readable name and logs it with the caller's
// file and line. CheckGlError returns the code, or 0 when there was none.
const char* GlErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "(!Undefined!)";
    }
}

int CheckGlError(const char* sourceFile, int line)
{
    // GL keeps an error until it is read, so this one may come from any GL call since the previous
    // check.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return 0;
    __zv__debug__line_set__(line);
    __zv__debug__file_set__(sourceFile);
    __zvLogger("WARNING: At [%s][%i] found glError(%i) -->%s", sourceFile, line, int(error),
               GlErrorName(error));
    return int(error);
}
