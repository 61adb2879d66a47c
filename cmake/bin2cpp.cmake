# Writes the bytes of BIN as a C++ array named SYM into OUT, in the namespace NS when given.
file(READ ${BIN} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" body "${body}")
set(open "")
set(close "")
if(NS)
  set(open "namespace ${NS} {\n")
  set(close "}\n")
endif()
file(WRITE ${OUT} "#include <cstdint>\n${open}extern const uint8_t ${SYM}[];\nextern const uint32_t ${SYM}_size;\n"
     "alignas(4) const uint8_t ${SYM}[] = {\n${body}0};\nconst uint32_t ${SYM}_size = ${size};\n${close}")
