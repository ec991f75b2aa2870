// The scene list and the scene exports: loading 3DS scenes with their textures, the active scene
// and camera, frames, object parameters and drawing. Every call that needs an active scene does
// nothing without one; names are looked up among objects of the kind the call works on.
#include "kestra_local.h"
#include "kestra_3ds.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

namespace
{
// Keeps the loaded 3DS scenes and drives one of them: a scene is loaded with its textures, made
// active together with a camera, moved to a frame and then drawn. Setting a frame animates the
// scene and stores camera-space vertices; drawing only reads those, so it shows the last frame
// that was set. The active scene and camera are plain pointers into scenes the list owns, so they
// have to be cleared whenever the list is.
struct SCENE_NODE
{
    const char* name; // the caller's string
    std::unique_ptr<Scene3ds> scene;
};

struct c_SCENE_STATE
{
    std::vector<SCENE_NODE> scenes; // newest first
    // Stays valid when the list grows: an insert moves the SCENE_NODE entries, but the scenes they
    // own keep their address.
    Scene3ds* active = nullptr;
    Camera3ds* camera = nullptr;
} scenes;

constexpr uint8_t SCENE_FLAGS_AT_LOAD = SCENE_HIERARCHY | SCENE_MORPH | SCENE_TRANSFORM;

Mesh3ds* FindMesh(const char* name)
{
    c_OBJECT_3DS* o = scenes.active && name ? scenes.active->FindByName(name, OBJ_MESH) : nullptr;
    if (!o && scenes.active)
        KESTRA_MessageBox("Scene System: Object not found: %s", name ? name : "(null)");
    return static_cast<Mesh3ds*>(o);
}

void DrawMesh(const Mesh3ds& m)
{
    const Material3ds* mat = m.DrawMaterial();
    if ((m.flags & MESH_HIDDEN) || !mat) // dummies and helpers have no faces or no material
        return;
    if (!mat->texture.file.empty())
        KESTRA_SetActiveTexture(const_cast<char*>(mat->texture.file.c_str()));
    if (mat->transparency != 0)
    {
        glEnable(GL_BLEND);
        // A transparency of 0.25 draws with an alpha of 0.75.
        glColor4f(1, 1, 1, 1 - mat->transparency);
    }
    else
    {
        glDisable(GL_BLEND);
        glColor3f(1, 1, 1);
    }
    glPolygonMode(GL_FRONT_AND_BACK, (mat->flags & MAT_WIREFRAME) ? GL_LINE : GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, (mat->flags & MAT_ADDITIVE) ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLES);
    for (const Face3ds& f : m.faces)
        for (uint16_t i : {f.a, f.b, f.c})
        {
            const Vertex3ds& v = m.vertices[i];
            glTexCoord2f(v.u, v.v);
            glVertex3f(v.viewPosition.x, v.viewPosition.y, v.viewPosition.z);
        }
    glEnd();
}
} // namespace

int KESTRA_LoadScene(char* file)
{
    if (!file)
        return 0;
    for (const SCENE_NODE& n : scenes.scenes)
        if (std::strcmp(n.name, file) == 0)
            return 1;
    auto scene = std::make_unique<Scene3ds>();
    // The scene joins the list only after a good load; on an error the unique_ptr frees it and the
    // list is unchanged.
    if (int err = Scene3dsLoad(file, *scene))
    {
        KESTRA_MessageBox("%s", Scene3dsErrorText(err));
        return 0;
    }
    Scene3ds* loaded = scene.get();
    scenes.scenes.insert(scenes.scenes.begin(), SCENE_NODE{file, std::move(scene)});
    // The texture list keeps the pointer it is given, here a string inside the scene's material,
    // so these names live only as long as the scene. A texture that fails to load does not fail
    // the scene.
    for (const auto& obj : loaded->objects)
        if (obj->kind == OBJ_MESH)
            if (const Material3ds* mat = static_cast<Mesh3ds&>(*obj).DrawMaterial();
                mat && !mat->texture.file.empty())
                KESTRA_LoadTexture(const_cast<char*>(mat->texture.file.c_str()), true);
    return 1;
}

void KESTRA_SetActiveScene(char* file)
{
    for (SCENE_NODE& n : scenes.scenes)
        if (file && std::strcmp(n.name, file) == 0)
        {
            scenes.active = n.scene.get();
            KESTRA_SetActiveCamera(const_cast<char*>("Camera01"));
            return;
        }
}

void KESTRA_SetActiveCamera(char* name)
{
    if (!scenes.active)
        return;
    c_OBJECT_3DS* o = name ? scenes.active->FindByName(name, OBJ_CAMERA) : nullptr;
    if (!o)
    {
        KESTRA_MessageBox("Scene System: Object not found: %s", name ? name : "(null)");
        return;
    }
    scenes.camera = static_cast<Camera3ds*>(o);
    if (KestraHasContext())
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(scenes.camera->fov, 1.333f, 0.1, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
}

void KESTRA_SetFrame(unsigned long frame)
{
    if (!scenes.active)
        return;
    // A refused frame leaves currentFrame as it was, and the update then evaluates that old frame
    // again: with an end frame of 100, asking for 100 after 99 shows 99 once more.
    SceneSetFrame(*scenes.active, (float)frame);
    SceneUpdate(*scenes.active, scenes.camera, KestraWindowWidth(), KestraWindowHeight());
}

unsigned long KESTRA_GetFrame(int which)
{
    if (!scenes.active)
        return 0;
    if (which == 6)
        return (unsigned long)scenes.active->currentFrame;
    if (which == 7)
        return (unsigned long)scenes.active->endFrame;
    return 0;
}

void KESTRA_RenderScene(void)
{
    if (!scenes.active || !scenes.camera || !KestraHasContext())
        return;
    const Camera3ds& c = *scenes.camera;
    c_VEC3 eye = MatTransform(c.matrix, c.position), centre = MatTransform(c.matrix, c.target);
    // The stored vertices are in a camera space that looks along +z, and centre lies in that
    // direction from eye; gluLookAt turns it to the -z that GL looks along. It multiplies the
    // current modelview matrix, so that matrix has to be reset between draws.
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, 0, 1, c.roll);
    for (const auto& obj : scenes.active->objects)
        if (obj->kind == OBJ_MESH)
            DrawMesh(static_cast<const Mesh3ds&>(*obj));
    // DrawMesh may leave line mode on, which would outline later polygons such as the image quads.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void KESTRA_SetObjectParametr(char* name, int parameter, float value)
{
    Mesh3ds* m = FindMesh(name);
    if (!m)
        return;
    // Visibility is a flag of the mesh, so it is handled before the material is asked for and
    // works on a mesh without one.
    if (parameter == KESTRA_PARAMETER_VISIBILITY)
    {
        // Only exactly 0 and 1 count; 0.5 leaves the flag as it is.
        if (value == 0.0f)
            m->flags |= MESH_HIDDEN;
        else if (value == 1.0f)
            m->flags &= (uint8_t)~MESH_HIDDEN;
        return;
    }
    Material3ds* mat = m->DrawMaterial();
    if (!mat)
        return;
    switch (parameter)
    {
    case KESTRA_PARAMETER_WIREFRAME:
        if (value == 0.0f)
            mat->flags |= MAT_WIREFRAME;
        else if (value == 1.0f)
            mat->flags &= (uint8_t)~MAT_WIREFRAME;
        break;
    case KESTRA_PARAMETER_TRANSPARENCY:
        // The value is an opacity: 1 gives transparency 0, which DrawMesh draws without blending.
        mat->transparency = 1 - value;
        break;
    case KESTRA_PARAMETER_ADDITIVE:
        if (value == 0.0f)
            mat->flags |= MAT_ADDITIVE;
        else if (value == 1.0f)
            mat->flags &= (uint8_t)~MAT_ADDITIVE;
        break;
    default:
        break;
    }
}

void KESTRA_SetTextureObject(char* object, char* /*texture*/)
{
    FindMesh(object);
}

void SceneListShutdown(void)
{
    if (scenes.scenes.empty())
        return;
    scenes.scenes.clear();
    scenes.active = nullptr;
    scenes.camera = nullptr;
    // The flags go back to their load value, so a later start of the engine in the same process
    // animates and transforms its scenes as the first did.
    sceneFlags = SCENE_FLAGS_AT_LOAD;
}
