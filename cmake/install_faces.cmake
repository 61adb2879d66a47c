# Run by `cmake --install`: the faces of the library's rooms into <prefix>/include/vexa/<room>/,
# their includes of one another spelled from the include folder ("vexa/cpu/korva.h" for the
# sources' "cpu/korva.h"), so that a host needs -I<prefix>/include only and no generic name
# such as "files/config.h" lands on its include path. Set by the caller: VEXA_SOURCE_DIR,
# VEXA_INCLUDEDIR (relative to the prefix, or absolute).
if(IS_ABSOLUTE "${VEXA_INCLUDEDIR}")
  set(include_dir "${VEXA_INCLUDEDIR}")
else()
  set(include_dir "${CMAKE_INSTALL_PREFIX}/${VEXA_INCLUDEDIR}")
endif()
foreach(room files cpu chips player)
  file(GLOB faces "${VEXA_SOURCE_DIR}/${room}/*.h")
  foreach(face IN LISTS faces)
    file(READ "${face}" text)
    string(REGEX REPLACE "#include \"(files|cpu|chips|player)/" "#include \"vexa/\\1/" text "${text}")
    get_filename_component(name "${face}" NAME)
    set(to "$ENV{DESTDIR}${include_dir}/vexa/${room}/${name}")
    message(STATUS "Installing: ${to}")
    file(WRITE "${to}" "${text}")
  endforeach()
endforeach()
