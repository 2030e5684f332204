# The 3D engine: the build writes the scene files into the data folder (Data/DAT) with the
# scene generator; the engine's tests read them and compare PNG pictures.
find_package(PNG REQUIRED)

if(TARGET make_scenes)
  set(LEXADORE_SCENE_DIR ${LEXADORE_DIST_DATA}/DAT)
  set(LEXADORE_SCENE_STAMP ${CMAKE_BINARY_DIR}/scenes.stamp)
  add_custom_command(OUTPUT ${LEXADORE_SCENE_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LEXADORE_SCENE_DIR}
    COMMAND make_scenes ${LEXADORE_SCENE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${LEXADORE_SCENE_STAMP}
    DEPENDS make_scenes
    COMMENT "Writing the 3D scene files into ${LEXADORE_SCENE_DIR}")
  add_custom_target(scenes ALL DEPENDS ${LEXADORE_SCENE_STAMP})
endif()

if(TARGET platform_gravik_tests)
  target_link_libraries(platform_gravik_tests PRIVATE PNG::PNG)
  if(TARGET scenes)
    add_dependencies(platform_gravik_tests scenes)
  endif()
endif()
if(TARGET bench_render)
  if(TARGET scenes)
    add_dependencies(bench_render scenes)
  endif()
endif()
