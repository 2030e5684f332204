# The display backends: SDL2 shows the screen, libpng writes screenshots.
pkg_check_modules(LEXADORE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(PNG REQUIRED)
target_link_libraries(platform_display PUBLIC PkgConfig::LEXADORE_SDL2 PNG::PNG)
