# The rooms' animated-button pictures (into the program folder's "anim", where the buttons read
# them) and the lobby's backgrounds (into the build's media, for the skin's picture container).
if(TARGET make_room_pictures)
  if(NOT TARGET PkgConfig::LEXADORE_CAIRO)
    pkg_check_modules(LEXADORE_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
  endif()
  target_link_libraries(make_room_pictures PRIVATE PkgConfig::LEXADORE_CAIRO)
endif()
if(TARGET make_room_pictures)
  set(room_media ${CMAKE_BINARY_DIR}/generated/media)
  set(room_pictures_stamp ${room_media}/room_pictures.stamp)
  set(lobby_backgrounds ${room_media}/lobby/lobby_large.bmp ${room_media}/lobby/lobby_small.bmp
    ${room_media}/lobby/lobby_tiny.bmp)
  add_custom_command(
    OUTPUT ${room_pictures_stamp} ${lobby_backgrounds}
    COMMAND make_room_pictures --anim ${LEXADORE_DIST}/anim --lobby ${room_media}/lobby
      --layout ${CMAKE_SOURCE_DIR}/data/view.rc
    COMMAND ${CMAKE_COMMAND} -E touch ${room_pictures_stamp}
    DEPENDS make_room_pictures ${CMAKE_SOURCE_DIR}/data/view.rc
    COMMENT "Drawing the rooms' button pictures and the lobby's backgrounds"
    VERBATIM)
  add_custom_target(room_pictures ALL DEPENDS ${room_pictures_stamp})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_SKIN_INPUTS ${lobby_backgrounds})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_SKIN_INPUT_TARGETS room_pictures)
  if(TARGET view_tests)
    add_dependencies(view_tests room_pictures)
  endif()
endif()
