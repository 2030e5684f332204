# The panels' 2D tile pictures, one sheet per letter set, written into the program folder where
# the main archive's items are looked for first (until the archive packs them).
if(TARGET make_letter_sheets)
  set(LEXADORE_LETTER_SHEETS ${LEXADORE_DIST}/letters_uk.bmp ${LEXADORE_DIST}/letters_fr.bmp)
  add_custom_command(OUTPUT ${LEXADORE_LETTER_SHEETS}
    COMMAND make_letter_sheets ${LEXADORE_DIST}
    DEPENDS make_letter_sheets
    COMMENT "Drawing the 2D letter sheets")
  add_custom_target(letter_sheets ALL DEPENDS ${LEXADORE_LETTER_SHEETS})
  if(TARGET view_tests)
    add_dependencies(view_tests letter_sheets)
  endif()
endif()
