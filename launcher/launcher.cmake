# The sample launcher folder: orvautorun.ini (converted to Windows-1252) and its pictures beside
# the program in dist/, so build/dist/orvautorun shows a panel as it would from a disc.
set(LAUNCHER_SAMPLE_INI ${LEXADORE_DIST}/orvautorun.ini)
set(LAUNCHER_SAMPLE_GFX ${LEXADORE_DIST}/Autorun)
add_custom_command(OUTPUT ${LAUNCHER_SAMPLE_INI}
  COMMAND iconv -f UTF-8 -t WINDOWS-1252 -o ${LAUNCHER_SAMPLE_INI} ${CMAKE_SOURCE_DIR}/data/launcher/orvautorun.ini
  DEPENDS ${CMAKE_SOURCE_DIR}/data/launcher/orvautorun.ini
  COMMENT "Launcher sample: orvautorun.ini")
add_custom_command(OUTPUT ${LAUNCHER_SAMPLE_GFX}/Background.bmp ${LAUNCHER_SAMPLE_GFX}/Button.bmp
                          ${LAUNCHER_SAMPLE_GFX}/Button_Click.bmp ${LAUNCHER_SAMPLE_GFX}/Button_HighLight.bmp
                          ${LAUNCHER_SAMPLE_GFX}/ReadMe.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LAUNCHER_SAMPLE_GFX}
  COMMAND make_launcher_images ${LAUNCHER_SAMPLE_GFX}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/launcher/ReadMe.txt ${LAUNCHER_SAMPLE_GFX}/ReadMe.txt
  DEPENDS make_launcher_images ${CMAKE_SOURCE_DIR}/data/launcher/ReadMe.txt
  COMMENT "Launcher sample: pictures")
add_custom_target(launcher_sample ALL DEPENDS ${LAUNCHER_SAMPLE_INI} ${LAUNCHER_SAMPLE_GFX}/Background.bmp)

# The disc monitor watches block devices through libudev.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
target_link_libraries(launcher PUBLIC PkgConfig::LIBUDEV)
