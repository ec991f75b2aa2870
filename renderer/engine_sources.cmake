# Scene engine sources of Vantel: records' exported methods, pools and spawn containers, and the
# per-kind operations of c_RENDER_ENGINE.
target_sources(Vantel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/engine_math.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/particle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/light_exstyle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_colision.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_decals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_dropmarkers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_dummys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_entities.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_flares.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_generated.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_lights.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_lights_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_materials.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_meshes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_particles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_projectors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_projector_textures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_driver_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_tesselator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_engine_vertex.cpp
)
target_link_libraries(Vantel PUBLIC zv_renderer_shared PRIVATE zv_parser)
