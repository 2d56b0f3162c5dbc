# Fails when a source under engine/ui (text and list included) includes a GL
# or SDL header: the UI draws through engine/gfx, which is the one GL boundary.
file(GLOB_RECURSE sources ${UI_FOLDER}/*.h ${UI_FOLDER}/*.cpp ${UI_FOLDER}/*.in)
set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](GLES|GL/|EGL|SDL)")
  if(lines)
    list(APPEND offenders "${source}: ${lines}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "engine/ui includes GL or SDL directly:\n${text}")
endif()
