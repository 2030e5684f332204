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
pkg_check_modules(LEXADORE_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
foreach(t make_archives make_sounds make_skins make_pictures make_cursors make_voice_clips)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE PkgConfig::LEXADORE_CAIRO)
  endif()
endforeach()

set(LEXADORE_MEDIA_DIR ${CMAKE_BINARY_DIR}/generated/media)
file(MAKE_DIRECTORY ${LEXADORE_MEDIA_DIR})

if(TARGET make_sounds)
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

# The tests of the shell and of the game play the build's sounds and read its media and font.
if(TARGET shell_tests AND TARGET lexadore_font)
  add_dependencies(shell_tests lexadore_font)
endif()
foreach(t shell_tests core_tests platform_dmusic_tests)
  if(TARGET ${t} AND TARGET lexadore_sounds)
    add_dependencies(${t} lexadore_sounds)
  endif()
endforeach()

# The skins, their themes and wallpapers. Each container's pictures come from the lists of
# data/skins/<container>/; a picture file a rule makes is appended to LEXADORE_SKIN_INPUTS and its
# target to LEXADORE_SKIN_INPUT_TARGETS, which the skins wait for, so that rule runs once.
if(TARGET make_skins)
  file(GLOB gui_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/skins/GUIResources/*.list)
  file(GLOB lx256_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/skins/LX256Data/*.list)
  set(skin_args --skins ${CMAKE_SOURCE_DIR}/data/skins/skins.ini --out ${LEXADORE_DIST_DATA}
    --search ${CMAKE_SOURCE_DIR}/data --search ${LEXADORE_MEDIA_DIR})
  foreach(l IN LISTS gui_lists)
    list(APPEND skin_args --gui ${l})
  endforeach()
  foreach(l IN LISTS lx256_lists)
    list(APPEND skin_args --lx256 ${l})
  endforeach()
  set(skin_stamp ${LEXADORE_MEDIA_DIR}/skins.stamp)
  function(lexadore_skin_rule)
    get_property(inputs GLOBAL PROPERTY LEXADORE_SKIN_INPUTS)
    add_custom_command(
      OUTPUT ${skin_stamp}
      COMMAND make_skins ${skin_args}
      COMMAND ${CMAKE_COMMAND} -E touch ${skin_stamp}
      DEPENDS make_skins ${CMAKE_SOURCE_DIR}/data/skins/skins.ini ${gui_lists} ${lx256_lists} ${inputs}
      COMMENT "Drawing the skins"
      VERBATIM)
    get_property(input_targets GLOBAL PROPERTY LEXADORE_SKIN_INPUT_TARGETS)
    foreach(t IN LISTS input_targets)
      add_dependencies(lexadore_skins ${t})
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_skin_rule)
  add_custom_target(lexadore_skins ALL DEPENDS ${skin_stamp})
  foreach(t shell_tests)
    if(TARGET ${t})
      add_dependencies(${t} lexadore_skins)
    endif()
  endforeach()
endif()

# Pictures, the archives' sounds and the voice clips, into the media folder; then the archives.
if(TARGET make_pictures AND TARGET make_voice_clips AND TARGET make_archives)
  file(GLOB picture_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/pictures/*.list)
  set(picture_stamp ${LEXADORE_MEDIA_DIR}/pictures.stamp)
  add_custom_command(
    OUTPUT ${picture_stamp}
    COMMAND make_pictures --out ${LEXADORE_MEDIA_DIR}/pictures ${picture_lists}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LEXADORE_DIST}/Print
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${LEXADORE_MEDIA_DIR}/pictures/print ${LEXADORE_DIST}/Print
    COMMAND ${CMAKE_COMMAND} -E touch ${picture_stamp}
    DEPENDS make_pictures ${picture_lists}
    COMMENT "Drawing the pictures"
    VERBATIM)
  file(GLOB archive_sound_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/sounds/archive/*.list)
  set(archive_sound_stamp ${LEXADORE_MEDIA_DIR}/archive_sounds.stamp)
  add_custom_command(
    OUTPUT ${archive_sound_stamp}
    COMMAND make_sounds --out ${LEXADORE_MEDIA_DIR}/sounds ${archive_sound_lists}
    COMMAND ${CMAKE_COMMAND} -E touch ${archive_sound_stamp}
    DEPENDS make_sounds ${archive_sound_lists}
    COMMENT "Synthesising the archives' sounds"
    VERBATIM)

  file(GLOB archive_folders LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/data/archives/*)
  set(archive_names "")
  foreach(f IN LISTS archive_folders)
    if(IS_DIRECTORY ${f})
      get_filename_component(n ${f} NAME)
      list(APPEND archive_names ${n})
    endif()
  endforeach()
  set(voice_args "")
  foreach(n IN LISTS archive_names)
    list(APPEND voice_args --archive ${n})
  endforeach()
  file(GLOB voice_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/voice/*.list)
  set(voice_stamp ${LEXADORE_MEDIA_DIR}/voice.stamp)
  add_custom_command(
    OUTPUT ${voice_stamp}
    COMMAND make_voice_clips --out ${LEXADORE_MEDIA_DIR}/voice ${voice_args} ${voice_lists}
    COMMAND ${CMAKE_COMMAND} -E touch ${voice_stamp}
    DEPENDS make_voice_clips ${voice_lists}
    COMMENT "Speaking the voice clips"
    VERBATIM)

  function(lexadore_archive_rules)
    get_property(inputs GLOBAL PROPERTY LEXADORE_ARCHIVE_INPUTS)
    set(outputs "")
    foreach(n IN LISTS archive_names)
      file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/archives/${n}/*.list)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/archives/${n}/*)
      add_custom_command(
        OUTPUT ${LEXADORE_DIST}/${n}.idx ${LEXADORE_DIST}/${n}.dat
        # What the set-up made from a source (the commented games in the program's code page)
        # is packed in place of the source it was made from.
        COMMAND make_archives --name ${n} --out ${LEXADORE_DIST}
          --search ${LEXADORE_MEDIA_DIR} --search ${CMAKE_SOURCE_DIR}/data
          ${lists} ${LEXADORE_MEDIA_DIR}/voice/${n}.list
        DEPENDS make_archives ${sources} ${picture_stamp} ${archive_sound_stamp} ${voice_stamp} ${inputs}
        COMMENT "Packing the archive ${n}"
        VERBATIM)
      list(APPEND outputs ${LEXADORE_DIST}/${n}.idx)
    endforeach()
    add_custom_target(lexadore_archives ALL DEPENDS ${outputs})
    foreach(t shell_tests)
      if(TARGET ${t})
        add_dependencies(${t} lexadore_archives)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_archive_rules)
endif()

# The cursors: the resources' .cur files for the resource script, the animated ones beside the
# program.
if(TARGET make_cursors)
  # Made before the program's resources, so it links no library of the program.
  get_property(link_all GLOBAL PROPERTY LEXADORE_LINK_ALL)
  list(REMOVE_ITEM link_all make_cursors)
  set_property(GLOBAL PROPERTY LEXADORE_LINK_ALL ${link_all})
endif()
if(TARGET make_cursors)
  # The folder tools/resources.cmake names for pictures the build makes for the resource script.
  set(cursor_dir ${CMAKE_BINARY_DIR}/generated/resources)
  set(cursor_ids 2994 2995 2996 2997 2998 2999 3000 3001 3002 3004 3005 3006 3007 3008 3009 3010 3011 3012
    3019 3020 3021)
  set(cursor_files "")
  foreach(id IN LISTS cursor_ids)
    list(APPEND cursor_files ${cursor_dir}/${id}.cur)
  endforeach()
  set(ani_files "")
  foreach(a busy MoveBoard SizeBoard RotateBoard_LR RotateBoard_UD PerspectiveBoard)
    list(APPEND ani_files ${LEXADORE_DIST}/${a}.ani)
  endforeach()
  add_custom_command(
    OUTPUT ${cursor_files} ${ani_files}
    COMMAND make_cursors --resources ${cursor_dir} --animated ${LEXADORE_DIST}
    DEPENDS make_cursors
    COMMENT "Drawing the cursors"
    VERBATIM)
  add_custom_target(lexadore_cursors ALL DEPENDS ${cursor_files} ${ani_files})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_GENERATED_RESOURCES ${cursor_files})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_GENERATED_RESOURCE_TARGETS lexadore_cursors)
endif()
