# GDI draws text through FreeType; "lexadore.ttf" in the program folder is a copy of DejaVu Sans.
pkg_check_modules(LEXADORE_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(platform_win32 PUBLIC PkgConfig::LEXADORE_FREETYPE)

set(LEXADORE_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
add_custom_command(OUTPUT ${LEXADORE_DIST}/lexadore.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${LEXADORE_FONT_SOURCE} ${LEXADORE_DIST}/lexadore.ttf
  DEPENDS ${LEXADORE_FONT_SOURCE}
  COMMENT "Copying DejaVu Sans to lexadore.ttf")
add_custom_target(lexadore_font ALL DEPENDS ${LEXADORE_DIST}/lexadore.ttf)
