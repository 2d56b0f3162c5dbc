# Holds two boundaries of the layer map over the whole source tree:
#  - the time of day is read through the engine's clock (engine/core/clock.h),
#    so tests can pin dates and day changes in one place;
#  - SDL and OpenGL stay inside the engine, and raw gl* calls inside the
#    parts of it that own the GL context;
#  - popups and screens are asked for by their declared ids (game/popup_ids.h,
#    game/screen_ids.h), never by retyped text, so the registry test that
#    walks the declared ids sees every id the game asks for.
# The engine's own tests (tests/engine/) exercise the engine and are exempt
# from the first two.
# Run as: cmake -DSOURCE_DIR=<repo> -P source_rules.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "[SourceRules] SOURCE_DIR is not set")
endif()

# Folders where raw gl* calls belong, and where SDL or GL headers may be included.
set(gl_owners engine/gfx/ engine/platform/ tests/engine/gfx/)
set(header_owners engine/gfx/ engine/platform/ engine/audio/ tests/engine/)

set(clock_pattern "system_clock::now|gmtime|localtime|(^|[^A-Za-z0-9_.>])(std::|::)?time\\( *(nullptr|NULL|0|&)")
set(include_pattern "#[ \t]*include[ \t]*[<\"](GLES|GL/|SDL|EGL)")
set(id_text_pattern "(Show|showPopup|showWithData|registerState|registerPopup|unregisterState)\\( *\"")
set(gl_call_pattern "(^|[^A-Za-z0-9_.>])gl[A-Z][A-Za-z0-9_]*\\(")

file(GLOB top LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(files)
foreach(dir ${top})
  if(IS_DIRECTORY ${SOURCE_DIR}/${dir} AND NOT dir MATCHES "^(build|\\.)")
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cc
         ${SOURCE_DIR}/${dir}/*.hpp ${SOURCE_DIR}/${dir}/*.inl)
    list(APPEND files ${found})
  endif()
endforeach()

set(faults 0)
macro(report file line what)
  message("${file}: ${what}: ${line}")
  math(EXPR faults "${faults} + 1")
endmacro()

# Sets out to TRUE when file lies under one of the folders given after it.
function(under_one_of out file)
  set(${out} FALSE PARENT_SCOPE)
  foreach(folder ${ARGN})
    string(FIND "${file}" "${folder}" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

foreach(file ${files})
  string(REGEX MATCH "^(engine|tests/engine)/" in_engine "${file}")
  string(REGEX MATCH "^tests/" in_tests "${file}")
  under_one_of(gl_allowed "${file}" ${gl_owners})
  under_one_of(headers_allowed "${file}" ${header_owners})
  if(gl_allowed AND headers_allowed AND in_engine)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines)
  foreach(line IN LISTS lines)
    # Comments may name what they avoid.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(NOT in_engine AND code MATCHES "${clock_pattern}")
      report(${file} "${line}" "reads the time outside the engine's clock")
    endif()
    if(NOT in_tests AND code MATCHES "${id_text_pattern}")
      report(${file} "${line}" "asks for a popup or screen by text instead of its declared id")
    endif()
    if(NOT headers_allowed AND code MATCHES "${include_pattern}")
      report(${file} "${line}" "includes an SDL or GL header outside engine/gfx, engine/platform and engine/audio")
    endif()
    if(NOT gl_allowed AND code MATCHES "${gl_call_pattern}")
      report(${file} "${line}" "calls GL outside engine/gfx and engine/platform")
    endif()
  endforeach()
endforeach()

list(LENGTH files scanned)
if(faults GREATER 0)
  message(FATAL_ERROR "[SourceRules] ${faults} line(s) break the rules above (${scanned} files scanned)")
endif()
message("[SourceRules] ${scanned} files keep the clock and the graphics inside the engine and ask for popups and screens by id")
