# The layer rule's own test (cmake -P check_layers_test.cmake): one small graph
# and its agreeing table, then one change per case, each of which the rule has
# to refuse with a message that names the row and the difference.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/HuebookLayers.cmake)

set(agreeing_readme [=[
# Game

## Layers

Top down:

| Folder | Links | What lives there |
|---|---|---|
| `app/` | `play/`, `engine/core/` | the executable; `main()` |
| `play/` | `engine/core/` | the play screen [with a bracket] |
| `engine/core/` | — | the core; two libraries |

Beside the layers: `tools/`.

## Next

| Folder | Links | Not the layer table |
|---|---|---|
| `elsewhere/` | `app/` | ignored |
]=])

# Two libraries share engine/core; links to targets that are not ours are ignored.
macro(agreeing_graph)
  set(HUEBOOK_LAYER_LIBRARIES huebook_app huebook_play huebook_core huebook_core_json)
  set(HUEBOOK_LAYER_FOLDER_huebook_app app)
  set(HUEBOOK_LAYER_FOLDER_huebook_play play)
  set(HUEBOOK_LAYER_FOLDER_huebook_core engine/core)
  set(HUEBOOK_LAYER_FOLDER_huebook_core_json engine/core)
  set(HUEBOOK_LAYER_DEPS_huebook_app huebook_play huebook_core Threads::Threads)
  set(HUEBOOK_LAYER_DEPS_huebook_play huebook_core_json PkgConfig::SDL2)
  set(HUEBOOK_LAYER_DEPS_huebook_core "")
  set(HUEBOOK_LAYER_DEPS_huebook_core_json huebook_core)
endmacro()

set(failures "")

# layer_case(<name> <README text> <graph change, CMake code> <expected message or "">)
function(layer_case name readme graph_change expected)
  agreeing_graph()
  cmake_language(EVAL CODE "${graph_change}")
  huebook_layers_check(errors README.md "${readme}")
  list(JOIN errors "\n    " shown)
  if(expected STREQUAL "")
    if(errors)
      list(APPEND failures "${name}: expected no complaint, got\n    ${shown}")
    endif()
  else()
    string(FIND "${shown}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: expected\n    ${expected}\n  got\n    ${shown}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# layer_edit(<name> <from> <to> <expected>): the agreeing README with one edit.
function(layer_edit name from to expected)
  string(FIND "${agreeing_readme}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the case's text '${from}' is not in the agreeing README")
  endif()
  string(REPLACE "${from}" "${to}" readme "${agreeing_readme}")
  layer_case("${name}" "${readme}" "" "${expected}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

layer_case("an agreeing table passes" "${agreeing_readme}" "" "")
layer_edit("trailing slashes are optional" "| `play/` | `engine/core/` |" "| `play` | `engine/core` |" "")

layer_edit("a row listing a link the build lacks is refused"
  "| `play/` | `engine/core/` |" "| `play/` | `engine/core/`, `tools/` |"
  "README.md:10: row `play/` lists `tools/`, which the build does not link. As built, its Links cell reads: `engine/core/`")
layer_edit("a row missing a link is refused, naming the library that links it"
  "| `app/` | `play/`, `engine/core/` |" "| `app/` | `play/` |"
  "README.md:9: row `app/` misses `engine/core/` (huebook_app links huebook_core). As built, its Links cell reads: `play/`, `engine/core/`")
layer_edit("a row naming no library's folder is refused"
  "| `engine/core/` | —" "| `purchases/` | — | the store |\n| `engine/core/` | —"
  "README.md:11: row `purchases/` names a folder that holds no library")
layer_edit("a library without a row is refused"
  "| `play/` | `engine/core/` | the play screen [with a bracket] |\n" ""
  "README.md: no row for `play/` (huebook_play): add `| `play/` | `engine/core/` | what lives there |`")
layer_edit("a folder listed above one that links it is refused"
  "| `app/` | `play/`, `engine/core/` | the executable; `main()` |\n| `play/` | `engine/core/` | the play screen [with a bracket] |"
  "| `play/` | `engine/core/` | the play screen |\n| `app/` | `play/`, `engine/core/` | the executable |"
  "README.md:10: row `app/` links `play/`, which is listed above it")
layer_edit("a folder with two rows is refused"
  "| `engine/core/` | —" "| `play/` | `engine/core/` | again |\n| `engine/core/` | —"
  "README.md:11: `play/` has a row already, on line 10")
layer_edit("a row without one backticked folder is refused"
  "| `engine/core/` | —" "| `tests/`, `fuzz/` | — | mirrors |\n| `engine/core/` | —"
  "README.md:11: the Folder cell \"`tests/`, `fuzz/`\" is not one folder in backticks")
layer_edit("a table without a Links column is refused"
  "| Folder | Links | What lives there |\n|---|---|---|" "| Folder | What lives there |\n|---|---|"
  "README.md:7: the layer table's header must start with `| Folder | Links |`")
layer_edit("a README without the layer section is refused" "## Layers" "## Folders"
  "README.md has no layer table under `## Layers`")

layer_case("libraries linking in a circle across folders are refused" "${agreeing_readme}"
  "list(APPEND HUEBOOK_LAYER_DEPS_huebook_core huebook_app)"
  "the build's libraries link in a circle: huebook_app -> huebook_play -> huebook_core_json -> huebook_core -> huebook_app")
layer_case("libraries linking in a circle inside one folder are refused" "${agreeing_readme}"
  "list(APPEND HUEBOOK_LAYER_DEPS_huebook_core huebook_core_json)"
  "the build's libraries link in a circle: huebook_core_json -> huebook_core -> huebook_core_json")

if(failures)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "The layer rule let through or misreported:\n  ${shown}")
endif()
message(STATUS "The layer rule refuses every kind of mismatch it should")
