# The GL driver and GPU resources of Vantel: driver, texture cache, mipmaps, SIMD routines,
# vertex memory, basic font and console.
find_package(OpenGL REQUIRED)
target_sources(Vantel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/vantel_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_driver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_driver_console.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_driver_cubemaps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_driver_lights.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_driver_textures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/texmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/basic_font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_driver_errors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_driver_extensions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/texmap_pixels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mipmap_builder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simd_plain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simd_sse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vertex_memory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vertex_memory_provider.cpp
)
target_link_libraries(Vantel PUBLIC zv_renderer_shared Ostrel OpenGL::GL)
