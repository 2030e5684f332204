# The score sheet's and end-of-game dialog's tests print through the build's font.
if(TARGET core_tests AND TARGET lexadore_font)
  add_dependencies(core_tests lexadore_font)
endif()
