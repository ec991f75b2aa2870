// Vantel's public header: the export macro and every function that the program and the framer
// link against. Everything else in the library has hidden visibility.
//
// Until Vantel_Create has finished (and again after Vantel_Destroy) the exports do nothing and
// return 0 or NULL, except the pre-settings, the console exports, Vantel_SetTextSize and
// Vantel_OutText, which work once the GL driver (and the basic font) exist. The exports that take
// a name, a text, a format or a vector the operation cannot do without end the run on NULL with
// "NULL parameter !", even before creation; every other NULL argument is ignored.
// Handles (GUI textures, fonts, materials, octrees) are non-zero ids; 0 means none. Colours of
// the GUI line and the font text are packed 0xAARRGGBB; GUI space runs 0..1 from the top-left.
// Every export runs on the thread that owns the GL context.
//
// Exported too: the record methods c_MESH::__RecalcBBox (renderer-shared/mesh.h) and
// c_PARTICLE::__RecalcBBox (renderer-shared/particle.h), marked with VANTEL_API there.
#pragma once

#include "renderer/library/vantel_api.h"
#include "renderer-shared/alloc_place.h"
#include "renderer-shared/colision.h"
#include "renderer-shared/decal.h"
#include "renderer-shared/dummy.h"
#include "renderer-shared/entity.h"
#include "renderer-shared/flare.h"
#include "renderer-shared/light.h"
#include "renderer-shared/mesh.h"
#include "renderer-shared/particle.h"
#include "renderer-shared/projector.h"
#include "renderer-shared/shadow_emiter.h"
#include "renderer/settings/vantel_settings.h"
#include "shared/math_matrix.h"
#include "shared/math_vector.h"

extern "C" {

// ---- pre-settings: act only while the library is not created ----
VANTEL_API void Vantel_PRE_EnableNVVAR();
VANTEL_API void Vantel_PRE_DisableNVVAR();
VANTEL_API void Vantel_PRE_EnableTexCompresion();
VANTEL_API void Vantel_PRE_DisableTexCompresion();
VANTEL_API void Vantel_PRE_EnableSIMD();
VANTEL_API void Vantel_PRE_DisableSIMD();
// The application's buffer swap; also switches on the console progress lines and the loading
// screen of create and destroy. NULL allowed.
VANTEL_API void Vantel_PRE_SetFlippProc(void (*flip)(void));
VANTEL_API void Vantel_PRE_SetRendererType(_c_VANTEL_HW_TYPE type);

// ---- lifecycle ----
// Needs the caller's current GL context; builds the driver, basic font, GUI handler, render engine
// (loading the level) and font manager in that order. A second create is fatal.
VANTEL_API void Vantel_Create(int width, int height, char* levelName);
VANTEL_API void Vantel_Destroy();
// One frame of the scene for the time in milliseconds.
VANTEL_API void Vantel_Render(unsigned long time);
// Call after GL calls of your own: the next 2D drawing sets its state up again.
VANTEL_API void Vantel_DiscardStates();
// A GUI texture drawn over the whole screen before each frame's solid geometry; 0 switches it off.
VANTEL_API void Vantel_SetBackground(unsigned long handle);
// Obsolete: fatal "This function is not used anymore !".
VANTEL_API void Vantel_ResetRendercache();

// ---- frame ----
VANTEL_API void Vantel_ClearDepth(float depth);
// Clears the colour buffer only.
VANTEL_API void Vantel_ClearViewPort(c_VECTOR* colour);
// Copies the frame's lower-left corner into the cached texture of that name, its alpha set to alpha.
VANTEL_API void Vantel_CopyToTexture(char* name, float alpha);
VANTEL_API void Vantel_CopyToTextureCubemap(char* name, float alpha, int side);
// Unfinished: fatal "!::TODO::!".
VANTEL_API void Vantel_RenderToTexture(unsigned long time, char* name, float alpha);
VANTEL_API void Vantel_RenderToTextureCubemap(unsigned long time, char* name, float alpha, int side);
VANTEL_API void Vantel_ResizeViewPort(int width, int height);
VANTEL_API int Vantel_GetViewPortSizeX();
VANTEL_API int Vantel_GetViewPortSizeY();

// ---- basic font and console ----
// Lines of at most 1023 characters; longer is fatal "Internal -- too long !".
VANTEL_API void Vantel_AddConsoleLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
VANTEL_API void Vantel_ReplaceConsoleLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
VANTEL_API void Vantel_ClearConsole();
VANTEL_API void Vantel_RenderConsole();
VANTEL_API void Vantel_SetTextSize(int rows, int columns);
VANTEL_API void Vantel_OutText(char* text, int row, int column, c_VECTOR* colour);
VANTEL_API void Vantel_OutTextFree(char* text, float x, float y, float w, float h, c_VECTOR* colour);

// ---- GUI ----
// Shared by name and options; a missing picture is fatal naming it
// ("Cannot load GUI texture ! [data/textures/<name>]").
VANTEL_API unsigned long Vantel_LoadGUITexture(char* name, int blackTransparent, int clamp, int compress);
VANTEL_API void Vantel_DeleteGUITexture(unsigned long handle);
VANTEL_API int Vantel_GetGuiTextureSizeX(unsigned long handle);
VANTEL_API int Vantel_GetGuiTextureSizeY(unsigned long handle);
VANTEL_API void Vantel_BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                                       unsigned long handle);
// Four corners in drawing order, each x, y, s, t.
VANTEL_API void Vantel_BlittGuiTextureFree(float x0, float y0, float s0, float t0, float x1, float y1,
                                           float s1, float t1, float x2, float y2, float s2, float t2,
                                           float x3, float y3, float s3, float t3, float alpha, int additive,
                                           unsigned long handle);
// The picture turned by angle (radians) at its centre, falling off to none at its corners, over a
// grid of cellsX x cellsY quads (at least 2 x 2).
VANTEL_API void Vantel_BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha, int additive,
                                            unsigned long handle, float angle, int cellsX, int cellsY);
VANTEL_API void Vantel_DrawGuiLine(float x0, float y0, float x1, float y1, unsigned long colour, int additive,
                                   unsigned long width);
// Switch clipping off with (0, 0, 1, 1, 0).
VANTEL_API void Vantel_SetGuiClippingWindow(float x, float y, float w, float h, int enable);

// ---- fonts: file names are relative to "data/fonts/" ----
VANTEL_API void Vantel_AdvFontApiAddTesselator(char* file);
VANTEL_API void Vantel_AdvFontApiRemoveTesselator(char* file);
VANTEL_API int Vantel_AdvFontApiIsTesselatorExist(char* file);
VANTEL_API unsigned long Vantel_AdvFontApiCreateFont(char* file, int sizeX, int sizeY, int italic, int bold,
                                                     int underline, int filter);
VANTEL_API void Vantel_AdvFontApiRemoveFont(unsigned long font);
// Caches the text at (x, y) in font units (y the baseline) and returns its width.
VANTEL_API int Vantel_AdvFontApiOutText(unsigned long font, char* text, int x, int y, unsigned long colour,
                                        int blend, float spacing, float spaceExtra);
// Draws every cached letter of every font; the caches stay until cleared.
VANTEL_API void Vantel_AdvFontApiFlushFontCache();
VANTEL_API void Vantel_AdvFontApiClearFontCache();
VANTEL_API int Vantel_AdvFontApiSizeOfStringX(unsigned long font, char* text, float spacing,
                                              float spaceExtra);
VANTEL_API int Vantel_AdvFontApiSizeOfStringY(unsigned long font, char* text, float spacing,
                                              float spaceExtra);
VANTEL_API int Vantel_AdvFontApiMaxLenOfStringX(unsigned long font, char* text, float spacing,
                                                float spaceExtra, int width);
// windowRelative: (px, py) in viewport pixels against the text drawn at (x, y); else (px, py)
// against the text's box at the origin, in font units.
VANTEL_API int Vantel_AdvFontApiPointInside(unsigned long font, char* text, int x, int y, float spacing,
                                            float spaceExtra, int px, int py, int windowRelative);
VANTEL_API void Vantel_AdvFontApiScaleFactors(float x, float y);
VANTEL_API void Vantel_AdvFontApiTransformationMatrix(c_MATRIX matrix);
VANTEL_API void Vantel_AdvFontApiWindowSize(float x, float y, float w, float h);

// ---- engine objects: allocate, fill the public fields, spawn; unspawn, free ----
VANTEL_API c_MESH* Vantel_AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place);
VANTEL_API void Vantel_FreeMesh(c_MESH* mesh);
VANTEL_API int Vantel_FreeMeshExist();
VANTEL_API c_ENTITY* Vantel_AllocEntity();
VANTEL_API void Vantel_SpawnEntity(c_ENTITY* entity);
VANTEL_API void Vantel_UnspawnEntity(c_ENTITY* entity);
// Neither releases the material nor frees the mesh.
VANTEL_API void Vantel_DeleteEntity(c_ENTITY* entity);
VANTEL_API int Vantel_FreeEntityExist();
VANTEL_API c_LIGHT* Vantel_AllocLight();
VANTEL_API void Vantel_SpawnLight(c_LIGHT* light);
VANTEL_API void Vantel_UnspawnLight(c_LIGHT* light);
VANTEL_API void Vantel_FreeLight(c_LIGHT* light);
VANTEL_API int Vantel_FreeLightExist();
VANTEL_API c_PROJECTOR* Vantel_AllocProjector();
VANTEL_API void Vantel_SpawnProjector(c_PROJECTOR* projector);
VANTEL_API void Vantel_UnspawnProjector(c_PROJECTOR* projector);
VANTEL_API void Vantel_FreeProjector(c_PROJECTOR* projector);
VANTEL_API int Vantel_FreeProjectorExist();
VANTEL_API c_SHADOW_EMITER* Vantel_AllocShadowEmiter();
VANTEL_API void Vantel_SpawnShadowEmiter(c_SHADOW_EMITER* emiter);
VANTEL_API void Vantel_UnspawnShadowEmiter(c_SHADOW_EMITER* emiter);
VANTEL_API void Vantel_FreeShadowEmiter(c_SHADOW_EMITER* emiter);
VANTEL_API int Vantel_FreeShadowEmiterExist();
VANTEL_API c_PARTICLE* Vantel_AllocParticle(int entries, int secondTable);
VANTEL_API void Vantel_SpawnParticle(c_PARTICLE* particle);
VANTEL_API void Vantel_UnspawnParticle(c_PARTICLE* particle);
VANTEL_API void Vantel_FreeParticle(c_PARTICLE* particle);
VANTEL_API int Vantel_FreeParticleExist();
VANTEL_API c_FLARE* Vantel_AllocFlare();
VANTEL_API void Vantel_SpawnFlare(c_FLARE* flare);
VANTEL_API void Vantel_UnspawnFlare(c_FLARE* flare);
VANTEL_API void Vantel_FreeFlare(c_FLARE* flare);
VANTEL_API int Vantel_FreeFlareExist();
VANTEL_API c_DROPMARKER* Vantel_AllocDropMarker();
VANTEL_API void Vantel_SpawnDropMarker(c_DROPMARKER* marker);
VANTEL_API void Vantel_UnspawnDropMarker(c_DROPMARKER* marker);
VANTEL_API void Vantel_FreeDropMarker(c_DROPMARKER* marker);
VANTEL_API int Vantel_FreeDropMarkerExist();
VANTEL_API c_DUMMY* Vantel_AllocDummy();
VANTEL_API void Vantel_SpawnDummy(c_DUMMY* dummy);
VANTEL_API void Vantel_UnspawnDummy(c_DUMMY* dummy);
VANTEL_API void Vantel_DeleteDummy(c_DUMMY* dummy);
VANTEL_API int Vantel_FreeDummyExist();
VANTEL_API c_DUMMY* Vantel_FindDummyByName(char* name);
VANTEL_API c_DUMMY* Vantel_FindDummyByID(unsigned long id);
// t0 > t1 is fatal "Internal error -- Decal times are degenerated !".
VANTEL_API void Vantel_SpawnDecal(c_VECTOR* position, c_VECTOR* normal, float size, unsigned long material,
                                  unsigned long t0, unsigned long t1);

// ---- mesh operations ----
VANTEL_API void Vantel_ExplicitMeshUpdate(c_MESH* mesh);
VANTEL_API void Vantel_CopyMeshFast(c_MESH* destination, c_MESH* source);
VANTEL_API void Vantel_CalculateSoftMeshNormals(c_MESH* mesh);
VANTEL_API void Vantel_MorphMesh(c_MESH* out, c_MESH* from, c_MESH* to, float t);
VANTEL_API void Vantel_MeshVertexBlending(c_MESH* mesh, c_MATRIX* palette, int count, int* influenceCounts,
                                          float** weights, int** indices);
// Unfinished in the engine: fatal "!::TODO::!".
VANTEL_API c_MESH* Vantel_CalcSilhouette(c_MESH* mesh, c_VECTOR* a, c_VECTOR* b, c_VECTOR* c, float x,
                                         float y, float z, int flags);

// ---- materials: scripts shared by file name, one Delete per Load ----
VANTEL_API unsigned long Vantel_LoadMaterial(char* file);
VANTEL_API void Vantel_DeleteMaterial(char* file);

// ---- scene state ----
VANTEL_API void Vantel_SetCamera(c_VECTOR* eye, c_VECTOR* target, c_VECTOR* up, float fov, float nearPlane,
                                 float farPlane, float aspect);
VANTEL_API void Vantel_SetLightState(int state);
VANTEL_API void Vantel_SetFog(c_VECTOR* colour, float start, float end);
VANTEL_API void Vantel_SetFogState(int state);
VANTEL_API void Vantel_SetClearColor(c_VECTOR* colour);
VANTEL_API void Vantel_SetClearColorState(int state);
VANTEL_API void Vantel_HideOcttree();
VANTEL_API void Vantel_UnhideOcttree();
VANTEL_API void Vantel_HideROAMS();
VANTEL_API void Vantel_UnhideROAMS();

// ---- octrees ----
VANTEL_API unsigned long Vantel_GetCurrentOcttree();
VANTEL_API unsigned long Vantel_ExplicitOcttreeLoad(char* name);
VANTEL_API void Vantel_ExplicitOcttreeSet(unsigned long octree);
VANTEL_API void Vantel_ExplicitDeleteOcttree(unsigned long octree);

// ---- collision and paths (the queries are unfinished in the engine: fatal "!::TODO::!") ----
VANTEL_API int Vantel_DetectColision(c_COLISIONITEM* item, c_VECTOR* position, float radius, float* result);
VANTEL_API c_CDETINFO* Vantel_DetectDetailedColision(c_COLISIONITEM* item, c_MESH* mesh, c_VECTOR* position,
                                                     float radius, float* result);
VANTEL_API void Vantel_FreeCDetInfo(c_CDETINFO* info);
VANTEL_API c_PATHDEF* Vantel_FindPath(c_COLISIONITEM* item, c_VECTOR* goal);
VANTEL_API void Vantel_FreePathSpline(c_PATHDEF* path);
VANTEL_API int Vantel_CastRay(c_VECTOR* start, c_VECTOR* direction, float length, float* distance,
                              c_VECTOR* a, c_VECTOR* b, c_VECTOR* c);
}
