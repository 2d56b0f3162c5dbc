# Shared build rules for every layer.
#
# huebook_library(<target> FOLDER <dir> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   Builds one layer. Its headers are reachable as "<dir>/<file>.h" only by
#   targets that link it: the include root handed out is a private folder that
#   holds nothing but a link to <dir>, so including a layer you do not link is
#   a compile error rather than a review comment. It also records the target's
#   folder and links for the layer rule (huebook_check_layers below).

set(HUEBOOK_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)
get_filename_component(HUEBOOK_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

function(huebook_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
                                           -Wno-missing-field-initializers)
  # GCC 12 reports false maybe-uninitialized warnings inside nlohmann::json once inlined.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

function(huebook_sanitizers target)
  if(HUEBOOK_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

function(huebook_library target)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  string(REGEX REPLACE "/+$" "" ARG_FOLDER "${ARG_FOLDER}")
  if(NOT ARG_FOLDER OR NOT IS_DIRECTORY ${HUEBOOK_ROOT}/${ARG_FOLDER})
    message(FATAL_ERROR "huebook_library(${target}): FOLDER '${ARG_FOLDER}' is not a folder of the "
                        "source tree; it names the folder the library's headers are included from")
  endif()
  # The layer table covers the game's folders; the tests' shared support is
  # built only with the tests, so it stays out of the graph every build checks.
  if(NOT ARG_FOLDER MATCHES "^tests/")
    set_property(GLOBAL APPEND PROPERTY HUEBOOK_LIBRARIES ${target})
    set_property(GLOBAL PROPERTY HUEBOOK_LIBRARY_FOLDER_${target} ${ARG_FOLDER})
    set_property(GLOBAL PROPERTY HUEBOOK_LIBRARY_DEPS_${target} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  set(root ${HUEBOOK_INCLUDE_ROOTS}/${target})
  get_filename_component(parent ${root}/${ARG_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${ARG_FOLDER})
    file(CREATE_LINK ${HUEBOOK_ROOT}/${ARG_FOLDER} ${root}/${ARG_FOLDER} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  huebook_warnings(${target})
  huebook_sanitizers(${target})
endfunction()

# huebook_check_layers(): the layer rule, called once after every library is
# declared. Writes the build's graph to huebook_layers.cmake in the build folder
# (the LayerRule test reads it there) and fails configure where README.md's
# layer table differs from it or where the libraries link in a circle.
include(${CMAKE_CURRENT_LIST_DIR}/HuebookLayers.cmake)

function(huebook_check_layers)
  get_property(HUEBOOK_LAYER_LIBRARIES GLOBAL PROPERTY HUEBOOK_LIBRARIES)
  set(graph "# The libraries, their folders and links, as configure saw them.\n")
  string(APPEND graph "set(HUEBOOK_LAYER_LIBRARIES \"${HUEBOOK_LAYER_LIBRARIES}\")\n")
  foreach(lib IN LISTS HUEBOOK_LAYER_LIBRARIES)
    get_property(HUEBOOK_LAYER_FOLDER_${lib} GLOBAL PROPERTY HUEBOOK_LIBRARY_FOLDER_${lib})
    get_property(deps GLOBAL PROPERTY HUEBOOK_LIBRARY_DEPS_${lib})
    set(HUEBOOK_LAYER_DEPS_${lib} "")
    foreach(dep IN LISTS deps)
      if(dep IN_LIST HUEBOOK_LAYER_LIBRARIES)
        list(APPEND HUEBOOK_LAYER_DEPS_${lib} ${dep})
      endif()
    endforeach()
    string(APPEND graph "set(HUEBOOK_LAYER_FOLDER_${lib} \"${HUEBOOK_LAYER_FOLDER_${lib}}\")\n"
                        "set(HUEBOOK_LAYER_DEPS_${lib} \"${HUEBOOK_LAYER_DEPS_${lib}}\")\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/huebook_layers.cmake "${graph}")
  huebook_layers_enforce(${HUEBOOK_ROOT}/README.md)
endfunction()

function(huebook_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  huebook_warnings(${target})
  huebook_sanitizers(${target})
endfunction()

# huebook_test(<target> [GL] SOURCES ... DEPS ...): one GoogleTest binary, its
# cases registered with CTest one by one. Its main() (tests/support) sets the
# environment every test runs in; GL marks binaries that open a GL context.
function(huebook_test target)
  cmake_parse_arguments(ARG "GL" "" "SOURCES;DEPS" ${ARGN})
  huebook_executable(${target} SOURCES ${ARG_SOURCES} ${HUEBOOK_ROOT}/tests/support/test_main.cpp
                     DEPS ${ARG_DEPS} GTest::gtest)
  target_compile_definitions(${target} PRIVATE HUEBOOK_TEST_ASSETS="${HUEBOOK_ROOT}/assets")
  if(ARG_GL)
    target_compile_definitions(${target} PRIVATE HUEBOOK_TEST_USES_GL)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
