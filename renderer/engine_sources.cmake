# Scene engine sources of Vantel: records' exported methods, pools and spawn containers, and the
# per-kind operations of c_RENDER_ENGINE.
target_sources(Vantel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/engine_math.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/particle.cpp
)
target_link_libraries(Vantel PUBLIC zv_renderer_shared)
