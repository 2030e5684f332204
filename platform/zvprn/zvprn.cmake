# The printing library draws its pages with cairo (PDF, FreeType fonts) and prints through libcups.
pkg_check_modules(LEXADORE_ZVPRN REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-ft freetype2 fontconfig)
find_library(LEXADORE_CUPS_LIBRARY cups REQUIRED)
target_link_libraries(platform_zvprn PUBLIC PkgConfig::LEXADORE_ZVPRN ${LEXADORE_CUPS_LIBRARY})
