# Who may include and link whom (HACKING.md): checked on the sources, on the declared links, and by
# linking each library whole with nothing but what it declares.

# Each library's layer; a library may link only libraries of lower layers.
set(PK_LAYER_pk_fileio 0)
set(PK_LAYER_pk_text 1)
set(PK_LAYER_pk_sound 1)
set(PK_LAYER_pk_draw 1)
set(PK_LAYER_pk_bmp 1)
set(PK_LAYER_pk_png 1)
set(PK_LAYER_pk_core 2)
set(PK_LAYER_pk_unlocks 2)
set(PK_LAYER_pk_minigames 3)
set(PK_LAYER_pk_trollrun 4)
set(PK_LAYER_pk_frontend 4)
set(PK_LAYER_pk_program 5)
set(PK_LAYERED_LIBRARIES pk_fileio pk_text pk_sound pk_draw pk_bmp pk_png pk_core pk_unlocks pk_minigames pk_trollrun pk_frontend pk_program)

foreach(lib ${PK_LAYERED_LIBRARIES})
  if(NOT TARGET ${lib})
    message(FATAL_ERROR "layering: the library ${lib} is gone; update tests/layering.cmake and HACKING.md")
  endif()
  get_target_property(deps ${lib} LINK_LIBRARIES)
  if(NOT deps)
    set(deps "")
  endif()
  foreach(dep ${deps})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep MATCHES "^pk_" AND NOT DEFINED PK_LAYER_${dep})
      message(FATAL_ERROR "layering: ${lib} links ${dep}, which has no layer in tests/layering.cmake")
    endif()
    if(DEFINED PK_LAYER_${dep} AND NOT PK_LAYER_${dep} LESS PK_LAYER_${lib})
      message(FATAL_ERROR "layering: ${lib} (layer ${PK_LAYER_${lib}}) links ${dep} "
                          "(layer ${PK_LAYER_${dep}}); a library links only layers below its own")
    endif()
  endforeach()

  add_executable(layering_link_${lib} layering/link_check.cpp)
  target_link_libraries(layering_link_${lib} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  add_test(NAME layering_link_${lib} COMMAND layering_link_${lib})
  set_tests_properties(layering_link_${lib} PROPERTIES LABELS unit)
endforeach()

# The programs' own sources (the game's main, the replay tool) stand above every folder.
set(PK_PROGRAM_SOURCES)
foreach(program pebbleknot pebbleknot-replay)
  if(TARGET ${program})
    get_target_property(sources ${program} SOURCES)
    get_target_property(dir ${program} SOURCE_DIR)
    foreach(source ${sources})
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
      list(APPEND PK_PROGRAM_SOURCES ${source})
    endforeach()
  endif()
endforeach()
add_test(NAME layering_includes
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check_includes.sh ${PROJECT_SOURCE_DIR} ${PK_PROGRAM_SOURCES})
add_test(NAME layering_includes_check
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layering/check_includes_test.sh
                 ${PROJECT_SOURCE_DIR}/scripts/check_includes.sh)
set_tests_properties(layering_includes layering_includes_check PROPERTIES LABELS unit)
