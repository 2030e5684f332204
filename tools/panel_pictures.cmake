# The game panels' pictures, drawn at set-up: the letter pictures among the program's resources
# (named by data/panels.rc) and the rack and bag backgrounds among the skins' GUI pictures (named
# by data/skins/GUIResources/panels.list).
if(TARGET make_panel_pictures)
  # Made before the program's resources, so it links no library of the program: the letter sets
  # are its one source of the game's.
  get_property(link_all GLOBAL PROPERTY LEXADORE_LINK_ALL)
  list(REMOVE_ITEM link_all make_panel_pictures)
  set_property(GLOBAL PROPERTY LEXADORE_LINK_ALL ${link_all})
  target_sources(make_panel_pictures PRIVATE ${CMAKE_SOURCE_DIR}/core/letter_sets.cpp)
  target_link_libraries(make_panel_pictures PRIVATE PkgConfig::LEXADORE_CAIRO)

  set(panel_resource_dir ${CMAKE_BINARY_DIR}/generated/resources)
  set(panel_skin_dir ${CMAKE_BINARY_DIR}/generated/media/panels)
  set(panel_resources "")
  foreach(id RANGE 86 111)
    list(APPEND panel_resources ${panel_resource_dir}/${id}.bmp)
  endforeach()
  foreach(id 113 117 119 121 123 125 127)
    list(APPEND panel_resources ${panel_resource_dir}/${id}.bmp)
  endforeach()
  set(panel_skin_pictures ${panel_skin_dir}/RACK.bmp ${panel_skin_dir}/RACKS.bmp ${panel_skin_dir}/SAC.bmp)
  add_custom_command(
    OUTPUT ${panel_resources} ${panel_skin_pictures}
    COMMAND make_panel_pictures --resources ${panel_resource_dir} --skin ${panel_skin_dir}
    DEPENDS make_panel_pictures
    COMMENT "Drawing the panels' pictures"
    VERBATIM)
  add_custom_target(panel_pictures ALL DEPENDS ${panel_resources} ${panel_skin_pictures})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_GENERATED_RESOURCES ${panel_resources})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_SKIN_INPUTS ${panel_skin_pictures})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_SKIN_INPUT_TARGETS panel_pictures)
endif()

# The panels' tests draw with the build's skins and font and read its personalities.
foreach(data lexadore_skins lexadore_font personalities panel_pictures)
  if(TARGET view_tests AND TARGET ${data})
    add_dependencies(view_tests ${data})
  endif()
endforeach()
