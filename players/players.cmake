# The services not built yet that the program itself links: each owning folder's absent.cpp,
# gathered into one object library linked into lexadore alone (the tests link testing/ instead).
file(GLOB lexadore_absent CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/absent.cpp)
if(lexadore_absent AND TARGET lexadore AND NOT TARGET absent_services)
  add_library(absent_services OBJECT ${lexadore_absent})
  target_include_directories(absent_services PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(lexadore PRIVATE absent_services)
endif()

# The computer personalities (.ZVP into Data/Personalities) and their faces (BMP pictures in the
# media folder's "faces", which data/archives/faces/personalities.list packs into the faces
# archive), made from one source each in data/personalities.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(make_personalities PRIVATE PkgConfig::CAIRO)
set(LEXADORE_FACES_DIR ${CMAKE_BINARY_DIR}/generated/media/faces)
set(LEXADORE_PERSONALITIES_DIR ${LEXADORE_DIST_DATA}/Personalities)
file(MAKE_DIRECTORY ${LEXADORE_FACES_DIR} ${LEXADORE_PERSONALITIES_DIR})
file(GLOB personality_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/personalities/*.txt)
set(personality_outputs "")
set(LEXADORE_FACE_FILES "" CACHE INTERNAL "")
foreach(src IN LISTS personality_sources)
  get_filename_component(stem ${src} NAME_WE)
  list(APPEND personality_outputs ${LEXADORE_PERSONALITIES_DIR}/${stem}.ZVP ${LEXADORE_FACES_DIR}/${stem}.bmp)
  set(LEXADORE_FACE_FILES ${LEXADORE_FACE_FILES} ${LEXADORE_FACES_DIR}/${stem}.bmp CACHE INTERNAL "")
endforeach()
add_custom_command(
  OUTPUT ${personality_outputs}
  COMMAND make_personalities --out ${LEXADORE_PERSONALITIES_DIR} --faces ${LEXADORE_FACES_DIR} ${personality_sources}
  DEPENDS make_personalities ${personality_sources}
  COMMENT "Making the computer personalities and their faces"
  VERBATIM)
add_custom_target(personalities ALL DEPENDS ${personality_outputs})
set_property(GLOBAL APPEND PROPERTY LEXADORE_ARCHIVE_INPUTS ${personality_outputs})

# A new profile's templates: the user's ini beside the program, the layouts in Data/Layouts.
set(LEXADORE_LAYOUTS_DIR ${LEXADORE_DIST_DATA}/Layouts)
file(MAKE_DIRECTORY ${LEXADORE_LAYOUTS_DIR})
set(layout_outputs "")
foreach(size 1600x1200 1280x1024 1024x768 800x600)
  list(APPEND layout_outputs ${LEXADORE_LAYOUTS_DIR}/Default\(${size}\).LAY)
endforeach()
add_custom_command(
  OUTPUT ${layout_outputs}
  COMMAND make_layouts ${CMAKE_SOURCE_DIR}/data/players/layout.txt ${LEXADORE_LAYOUTS_DIR}
  DEPENDS make_layouts ${CMAKE_SOURCE_DIR}/data/players/layout.txt
  COMMENT "Making the layout templates of a new profile"
  VERBATIM)
add_custom_command(
  OUTPUT ${LEXADORE_DIST}/ZVDEFAULT.INI
  COMMAND iconv -f UTF-8 -t WINDOWS-1252 -o ${LEXADORE_DIST}/ZVDEFAULT.INI ${CMAKE_SOURCE_DIR}/data/players/ZVDEFAULT.INI
  DEPENDS ${CMAKE_SOURCE_DIR}/data/players/ZVDEFAULT.INI
  COMMENT "The template of a new profile's ini"
  VERBATIM)
add_custom_target(profile_templates ALL DEPENDS ${layout_outputs} ${LEXADORE_DIST}/ZVDEFAULT.INI)
if(TARGET players_tests)
  add_dependencies(players_tests personalities profile_templates)
  # The dialogs' tests show the faces archive's pictures (packed after the faces are drawn).
  add_dependencies(players_tests lexadore_archives)
endif()
