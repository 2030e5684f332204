# The program's resources: data/lexadore.rc compiled by make_resources into a source file of the
# shell library (RegisterProgramResources, shell/program_resources.h).
#
# The tool is built from its own source and the window layer's headers only: the library it
# feeds cannot be linked into it.
get_property(lexadore_link_all GLOBAL PROPERTY LEXADORE_LINK_ALL)
list(REMOVE_ITEM lexadore_link_all make_resources)
set_property(GLOBAL PROPERTY LEXADORE_LINK_ALL ${lexadore_link_all})

set(LEXADORE_RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/data/lexadore.rc)
set(LEXADORE_RESOURCE_SOURCE ${CMAKE_BINARY_DIR}/generated/program_resources.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
# Files the script names (pictures, cursors, icons) live next to it.
file(GLOB_RECURSE lexadore_resource_files CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/*.rc
  ${CMAKE_SOURCE_DIR}/data/resources/*)
add_custom_command(
  OUTPUT ${LEXADORE_RESOURCE_SOURCE}
  COMMAND make_resources ${LEXADORE_RESOURCE_SCRIPT} ${LEXADORE_RESOURCE_SOURCE}
  DEPENDS make_resources ${lexadore_resource_files}
  COMMENT "Compiling the program's resources"
  VERBATIM)
if(TARGET shell)
  target_sources(shell PRIVATE ${LEXADORE_RESOURCE_SOURCE})
endif()
if(TARGET tools_tests)
  add_dependencies(tools_tests make_resources)
endif()
