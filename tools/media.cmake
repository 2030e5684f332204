# The program's media, made at set-up: sounds, skins and themes, wallpapers, cursors, pictures,
# voice clips and the data archives, all into the program folder (build/dist).
#
# Other subsystems add to what is made without editing this file:
#   - an archive item: a list file data/archives/<archive>/<anything>.list (lines "ITEM SOURCE
#     [KIND [EXTRA]]", SOURCE looked up in data/ and then in ${LEXADORE_MEDIA_DIR}); a SOURCE
#     that a rule of yours makes is appended to the global property LEXADORE_ARCHIVE_INPUTS, so
#     the archive is packed after it;
#   - a picture drawn at set-up: a list file data/pictures/<anything>.list (see make_pictures);
#   - a skin picture: a list file data/skins/<container>/<anything>.list (see make_skins);
#   - a voice clip: a line in a list file data/voice/<anything>.list (see make_voice_clips).
pkg_check_modules(LEXADORE_CAIRO REQUIRED IMPORTED_TARGET cairo)
foreach(t make_archives make_sounds make_skins make_pictures make_cursors make_voice_clips)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE PkgConfig::LEXADORE_CAIRO)
  endif()
endforeach()

set(LEXADORE_MEDIA_DIR ${CMAKE_BINARY_DIR}/generated/media)
file(MAKE_DIRECTORY ${LEXADORE_MEDIA_DIR})

if(LEXADORE_DATA AND TARGET make_sounds)
  file(GLOB sound_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/sounds/*.list)
  set(sound_stamp ${LEXADORE_MEDIA_DIR}/sounds.stamp)
  add_custom_command(
    OUTPUT ${sound_stamp}
    COMMAND make_sounds --out ${LEXADORE_DIST_DATA}/Sound ${sound_lists}
    COMMAND ${CMAKE_COMMAND} -E touch ${sound_stamp}
    DEPENDS make_sounds ${sound_lists}
    COMMENT "Synthesising the sounds"
    VERBATIM)
  add_custom_target(lexadore_sounds ALL DEPENDS ${sound_stamp})
endif()

# The tests of the shell and of the game play the build's sounds and read its media.
foreach(t shell_tests core_tests platform_dmusic_tests)
  if(TARGET ${t} AND TARGET lexadore_sounds)
    add_dependencies(${t} lexadore_sounds)
  endif()
endforeach()
