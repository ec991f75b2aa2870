// GL state snapshots for the render stages' tests (see gl_state.h).
#define GL_GLEXT_PROTOTYPES 1
#include "support_gl/gl_state.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <sstream>

namespace zvgl
{
namespace
{
// Joins n values with single spaces at the stream's default six significant digits, so 0.5 and 1
// give "0.5 1"; a smaller difference does not show when snapshots are compared.
std::string Floats(const GLfloat* v, int n)
{
    std::ostringstream s;
    for (int i = 0; i < n; ++i)
        s << (i ? " " : "") << v[i];
    return s.str();
}

// GL writes as many values as the state has, whatever n says, so the buffer has room for a full
// 4x4 matrix; n only limits what is printed and must not exceed 16.
std::string GetFloats(GLenum name, int n)
{
    GLfloat v[16] = {};
    glGetFloatv(name, v);
    return Floats(v, n);
}

// The first value of the state; room for the few that have more (GL_POLYGON_MODE has two).
std::string GetInt(GLenum name)
{
    GLint v[4] = {};
    glGetIntegerv(name, v);
    return std::to_string(v[0]);
}

struct Named
{
    GLenum e;
    const char* name;
};
} // namespace

// Stores each value as text under a readable name, so a difference can be printed without further
// decoding. Enum values appear as decimal numbers: a depth func of GL_LESS reads "513". Needs a
// current GL context.
GlState CaptureState()
{
    GlState s;
    const Named caps[] = {
        {GL_LIGHTING, "lighting"},
        {GL_FOG, "fog"},
        {GL_CULL_FACE, "cull"},
        {GL_COLOR_MATERIAL, "colour material"},
        {GL_BLEND, "blend"},
        {GL_ALPHA_TEST, "alpha test"},
        {GL_DEPTH_TEST, "depth test"},
        {GL_NORMALIZE, "normalize"},
        {GL_POLYGON_OFFSET_FILL, "polygon offset"},
        {GL_STENCIL_TEST, "stencil"},
        {GL_SCISSOR_TEST, "scissor"},
    };
    for (const Named& c : caps)
        s[c.name] = glIsEnabled(c.e) ? "on" : "off";
    // Eight lights and six clip planes are the minimum that fixed-function GL guarantees, so these
    // enums are valid on every implementation.
    for (int i = 0; i < 8; ++i)
        s["light " + std::to_string(i)] = glIsEnabled(GL_LIGHT0 + i) ? "on" : "off";
    for (int i = 0; i < 6; ++i)
        s["clip plane " + std::to_string(i)] = glIsEnabled(GL_CLIP_PLANE0 + i) ? "on" : "off";
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    s["depth writes"] = mask ? "on" : "off";
    s["depth func"] = GetInt(GL_DEPTH_FUNC);
    s["blend src"] = GetInt(GL_BLEND_SRC);
    s["blend dst"] = GetInt(GL_BLEND_DST);
    // The function of a disabled alpha test does not touch drawing; passes leave either value.
    if (glIsEnabled(GL_ALPHA_TEST))
        s["alpha func"] = GetInt(GL_ALPHA_TEST_FUNC) + " " + GetFloats(GL_ALPHA_TEST_REF, 1);
    s["polygon mode"] = GetInt(GL_POLYGON_MODE);
    s["matrix mode"] = GetInt(GL_MATRIX_MODE);
    s["modelview"] = GetFloats(GL_MODELVIEW_MATRIX, 16);
    s["projection"] = GetFloats(GL_PROJECTION_MATRIX, 16);
    // Both selectors must be read before the unit loop below, which changes them.
    s["active texture"] = GetInt(GL_ACTIVE_TEXTURE);
    s["client active texture"] = GetInt(GL_CLIENT_ACTIVE_TEXTURE);
    s["colour"] = GetFloats(GL_CURRENT_COLOR, 4);
    s["normal"] = GetFloats(GL_CURRENT_NORMAL, 3);
    s["vertex array"] = glIsEnabled(GL_VERTEX_ARRAY) ? "on" : "off";
    s["normal array"] = glIsEnabled(GL_NORMAL_ARRAY) ? "on" : "off";
    s["colour array"] = glIsEnabled(GL_COLOR_ARRAY) ? "on" : "off";
    const Named material[] = {{GL_AMBIENT, "ambient"},
                              {GL_DIFFUSE, "diffuse"},
                              {GL_SPECULAR, "specular"},
                              {GL_EMISSION, "emission"}};
    for (const Named& m : material)
    {
        GLfloat v[4] = {};
        glGetMaterialfv(GL_FRONT, m.e, v);
        s[std::string("material ") + m.name] = Floats(v, 4);
    }
    // These values exist once per texture unit, so the unit is selected first: glActiveTexture
    // governs the enables, environment, matrix and current coordinates, glClientActiveTexture the
    // coordinate array. The prefix keeps the keys apart, as in "unit 1 env mode".
    for (int unit = 0; unit < 2; ++unit)
    {
        const std::string u = "unit " + std::to_string(unit) + " ";
        glActiveTexture(GL_TEXTURE0 + unit);
        glClientActiveTexture(GL_TEXTURE0 + unit);
        s[u + "2d"] = glIsEnabled(GL_TEXTURE_2D) ? "on" : "off";
        s[u + "cube"] = glIsEnabled(GL_TEXTURE_CUBE_MAP) ? "on" : "off";
        const Named gens[] = {{GL_TEXTURE_GEN_S, "gen s"},
                              {GL_TEXTURE_GEN_T, "gen t"},
                              {GL_TEXTURE_GEN_R, "gen r"},
                              {GL_TEXTURE_GEN_Q, "gen q"}};
        for (const Named& g : gens)
            s[u + g.name] = glIsEnabled(g.e) ? "on" : "off";
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        s[u + "env mode"] = std::to_string(mode);
        s[u + "texture matrix"] = GetFloats(GL_TEXTURE_MATRIX, 16);
        s[u + "texcoord array"] = glIsEnabled(GL_TEXTURE_COORD_ARRAY) ? "on" : "off";
        s[u + "texcoord"] = GetFloats(GL_CURRENT_TEXTURE_COORDS, 4);
    }
    // Unit 0 is selected whatever was active on entry, so code that runs after a first capture
    // starts from unit 0, and a second capture reports any other unit it leaves active.
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    return s;
}

// Walks the names in before, in the map's sorted order; a name found only in after is not listed.
// "alpha func" is recorded only while the alpha test is on, so switching the test off lists it as
// "(missing)", while switching it on shows just "alpha test: off -> on".
std::vector<std::string> StateDifferences(const GlState& before, const GlState& after)
{
    std::vector<std::string> out;
    for (const auto& [name, value] : before)
    {
        auto it = after.find(name);
        const std::string now = it == after.end() ? "(missing)" : it->second;
        if (now != value)
            out.push_back(name + ": " + value + " -> " + now);
    }
    return out;
}
} // namespace zvgl
