# cmake -DINPUT=<file> -DOUTPUT=<file.inc> -DNAME=<identifier> -P embed_text.cmake
# Writes the bytes of INPUT as a C array, so a test carries its data with it.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "constexpr unsigned char ${NAME}[] = {${bytes}};\n")
