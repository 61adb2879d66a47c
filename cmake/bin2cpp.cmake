# Writes the bytes of BIN as a C++ array named SYM into OUT.
file(READ ${BIN} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" body "${body}")
file(WRITE ${OUT} "#include <cstdint>\nextern const uint8_t ${SYM}[];\nextern const uint32_t ${SYM}_size;\n"
     "alignas(4) const uint8_t ${SYM}[] = {\n${body}0};\nconst uint32_t ${SYM}_size = ${size};\n")
