# What `cmake --install` puts under the prefix besides the programs: the music library as one
# static archive (lib/libvexa.a), the faces of its rooms under include/vexa/ with their folders
# (reached as <vexa/player/plyr.h>), the C interface include/vexa/vexa.h, and
# lib/pkgconfig/vexa.pc, so another program builds against it with
# `pkg-config --cflags --libs vexa`. The Python module installs itself (python/).
include(GNUInstallDirs)
set(VEXA_VERSION ${PROJECT_VERSION})   # the one version: project() in the top CMakeLists.txt

# One archive of the four subsystems' objects, in their dependency order.
set(vexa_parts vexa_api vexa_player vexa_chips vexa_cpu vexa_files)
set(vexa_objects)
foreach(part ${vexa_parts})
  list(APPEND vexa_objects $<TARGET_OBJECTS:${part}>)
endforeach()
add_library(vexa_archive STATIC ${vexa_objects})
set_target_properties(vexa_archive PROPERTIES OUTPUT_NAME vexa LINKER_LANGUAGE CXX)
install(TARGETS vexa_archive ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Only the faces: the headers at a room's top level (its sub-folders are its inside), their
# includes of one another spelled "vexa/<room>/..." at install (cmake/install_faces.cmake).
install(CODE "set(VEXA_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(VEXA_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_faces.cmake)

# The C interface, the place to start: include/vexa/vexa.h.
install(FILES ${CMAKE_SOURCE_DIR}/include/vexa/vexa.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vexa)

# The pkg-config file finds the prefix from its own place, so a staged or moved install works.
file(RELATIVE_PATH vexa_pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" vexa_pc_to_prefix "${vexa_pc_to_prefix}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/vexa.pc.in ${CMAKE_BINARY_DIR}/vexa.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vexa.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
