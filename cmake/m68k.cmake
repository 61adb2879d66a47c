# Assembles 68000 sources at build time and embeds the binaries as C++ byte arrays.
#
#   m68k_embed(<target> <file.s>... [INCLUDES <dir>...] [NAMESPACE <ns>])
#
# For each foo.s the target gets the symbols `m68k_foo` (const uint8_t[]) and
# `m68k_foo_size` (const uint32_t), declared by M68K_BLOB(foo) from cmake/m68k_blob.h; with
# NAMESPACE they are defined in that C++ namespace (the library's own blobs: no global names),
# so M68K_BLOB then goes inside the same namespace.
# The INCLUDES folders are searched by `.include` (a source is reassembled when a *.inc
# file there changes); the test programs' macros are in ${TALVIK_TEST_ASM}.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)

function(m68k_embed target)
  cmake_parse_arguments(PARSE_ARGV 1 M68K "" "NAMESPACE" "INCLUDES")
  set(include_flags)
  set(include_files)
  foreach(dir ${M68K_INCLUDES})
    list(APPEND include_flags -I ${dir})
    file(GLOB incs CONFIGURE_DEPENDS ${dir}/*.inc)
    list(APPEND include_files ${incs})
  endforeach()
  # One folder per target: two targets may embed the same source.
  set(out ${CMAKE_CURRENT_BINARY_DIR}/m68k/${target})
  foreach(src ${M68K_UNPARSED_ARGUMENTS})
    get_filename_component(stem ${src} NAME_WE)
    get_filename_component(abs ${src} ABSOLUTE)
    set(obj ${out}/${stem}.o)
    set(bin ${out}/${stem}.bin)
    set(cpp ${out}/${stem}.cpp)
    add_custom_command(
      OUTPUT ${cpp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${M68K_AS} -m68000 --register-prefix-optional ${include_flags} -o ${obj} ${abs}
      COMMAND ${M68K_OBJCOPY} -O binary ${obj} ${bin}
      COMMAND ${CMAKE_COMMAND} -DBIN=${bin} -DOUT=${cpp} -DSYM=m68k_${stem} -DNS=${M68K_NAMESPACE}
              -P ${CMAKE_SOURCE_DIR}/cmake/bin2cpp.cmake
      DEPENDS ${abs} ${include_files} ${CMAKE_SOURCE_DIR}/cmake/bin2cpp.cmake
      COMMENT "Assembling 68000 ${stem}.s")
    target_sources(${target} PRIVATE ${cpp})
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
endfunction()
