# The shell's data made at build time: the start-up pictures and the program icon (for the resource
# script data/shell.rc), the credit table in Windows-1252, and the manual in the program folder.
#
# make_shell_pictures draws with the window layer's GDI: it links the platform layer alone, since
# the shell library it feeds carries the resources it makes.
if(TARGET make_shell_pictures)
  get_property(lexadore_link_all GLOBAL PROPERTY LEXADORE_LINK_ALL)
  list(REMOVE_ITEM lexadore_link_all make_shell_pictures)
  set_property(GLOBAL PROPERTY LEXADORE_LINK_ALL ${lexadore_link_all})
  target_link_libraries(make_shell_pictures PRIVATE
    "$<LINK_GROUP:RESCAN,platform_win32,platform_display,platform_heapwell,platform_pixandor>")
  set(shell_pictures
    ${LEXADORE_GENERATED_RESOURCE_DIR}/orv.bmp ${LEXADORE_GENERATED_RESOURCE_DIR}/splash.bmp
    ${LEXADORE_GENERATED_RESOURCE_DIR}/pal.bmp ${LEXADORE_GENERATED_RESOURCE_DIR}/lexadore.ico)
  add_custom_command(
    OUTPUT ${shell_pictures}
    COMMAND ${CMAKE_COMMAND} -E env LEXADORE_DISPLAY=headless
      $<TARGET_FILE:make_shell_pictures> ${LEXADORE_GENERATED_RESOURCE_DIR} ${LEXADORE_FONT_SOURCE}
    DEPENDS make_shell_pictures
    COMMENT "Drawing the start-up pictures and the program icon"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY LEXADORE_GENERATED_RESOURCES ${shell_pictures})
endif()

# The credit table: UTF-8 in data/, Windows-1252 in the resources.
set(shell_credits ${LEXADORE_GENERATED_RESOURCE_DIR}/credits.txt)
add_custom_command(
  OUTPUT ${shell_credits}
  COMMAND iconv -f UTF-8 -t CP1252 -o ${shell_credits} ${CMAKE_SOURCE_DIR}/data/shell/credits.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/data/shell/credits.txt
  COMMENT "Converting the credit table"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY LEXADORE_GENERATED_RESOURCES ${shell_credits})

# The manual that the help command opens.
if(TARGET make_manual)
  set(shell_manual ${LEXADORE_DIST}/Support/Manual/Manual.PDF)
  add_custom_command(
    OUTPUT ${shell_manual}
    COMMAND make_manual ${CMAKE_SOURCE_DIR}/data/shell/manual.txt ${shell_manual}
    DEPENDS make_manual ${CMAKE_SOURCE_DIR}/data/shell/manual.txt
    COMMENT "Writing the manual"
    VERBATIM)
  add_custom_target(shell_manual ALL DEPENDS ${shell_manual})
endif()
