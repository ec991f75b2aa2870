# Music engine, its back-end interface and the silent, BASS and FMOD back-ends; the program clock.
target_sources(OrvelCore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/music_engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/music_paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/music_none.cpp
    ${CMAKE_CURRENT_LIST_DIR}/music_bass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/music_fmod.cpp
)
target_link_libraries(OrvelCore PUBLIC ZvBass ZvFmod)
