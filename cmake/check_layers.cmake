# The layer rule as a script, for the test that catches a README edit made
# without a configure:
#   cmake -DREADME=<source>/README.md -DGRAPH=<build>/huebook_layers.cmake -P check_layers.cmake
# GRAPH is written by configure (huebook_check_layers in Huebook.cmake).
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/HuebookLayers.cmake)

if(NOT DEFINED README OR NOT DEFINED GRAPH)
  message(FATAL_ERROR "usage: cmake -DREADME=README.md -DGRAPH=build/huebook_layers.cmake -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT EXISTS "${GRAPH}")
  message(FATAL_ERROR "${GRAPH} does not exist: configure the build first, it writes the graph")
endif()
include("${GRAPH}")
huebook_layers_enforce("${README}")
message(STATUS "The layer table in ${README} matches the build's graph")
