# The board view's tests load the generated scene files and play on the build's dictionaries.
if(TARGET view_tests)
  foreach(data scenes dictionaries exchange_tables)
    if(TARGET ${data})
      add_dependencies(view_tests ${data})
    endif()
  endforeach()
endif()
