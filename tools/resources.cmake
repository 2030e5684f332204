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
# Pictures the build's tools make for the resources go here; a rule that makes one appends the file
# to the global property LEXADORE_GENERATED_RESOURCES, and the custom target that owns the rule to
# LEXADORE_GENERATED_RESOURCE_TARGETS, so the table is compiled after it (and the rule never runs
# twice at once from two targets).
set(LEXADORE_GENERATED_RESOURCE_DIR ${CMAKE_BINARY_DIR}/generated/resources)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated ${LEXADORE_GENERATED_RESOURCE_DIR})
# Each subsystem keeps its resources in a script of its own beside lexadore.rc.
file(GLOB lexadore_more_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.rc)
list(REMOVE_ITEM lexadore_more_scripts ${LEXADORE_RESOURCE_SCRIPT})
list(SORT lexadore_more_scripts)
# Files the scripts name (pictures, cursors, icons) live next to them.
file(GLOB_RECURSE lexadore_resource_files CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/*.rc
  ${CMAKE_SOURCE_DIR}/data/resources/*)
function(lexadore_resource_rule)
  set(also "")
  foreach(s IN LISTS lexadore_more_scripts)
    list(APPEND also --also ${s})
  endforeach()
  get_property(generated GLOBAL PROPERTY LEXADORE_GENERATED_RESOURCES)
  add_custom_command(
    OUTPUT ${LEXADORE_RESOURCE_SOURCE}
    COMMAND make_resources ${LEXADORE_RESOURCE_SCRIPT} ${LEXADORE_RESOURCE_SOURCE} ${also}
      --search ${LEXADORE_GENERATED_RESOURCE_DIR}
    DEPENDS make_resources ${lexadore_resource_files} ${generated}
    COMMENT "Compiling the program's resources"
    VERBATIM)
  get_property(makers GLOBAL PROPERTY LEXADORE_GENERATED_RESOURCE_TARGETS)
  if(makers AND TARGET shell)
    add_dependencies(shell ${makers})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_resource_rule)
set_source_files_properties(${LEXADORE_RESOURCE_SOURCE} PROPERTIES GENERATED TRUE)
if(TARGET shell)
  target_sources(shell PRIVATE ${LEXADORE_RESOURCE_SOURCE})
endif()
if(TARGET tools_tests)
  add_dependencies(tools_tests make_resources)
endif()
