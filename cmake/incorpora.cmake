# Turns files into C++ constants, so a program carries them without the
# sources holding them in strings.
#   cmake -DUSCITA=out.cc -DSPAZIO=a::b -DRISORSE="nome=file|nome=file" -P incorpora.cmake
# Each file becomes `const std::string_view nome` in namespace SPAZIO.
string(REPLACE "|" ";" risorse "${RISORSE}")
set(testo "// Made by cmake/incorpora.cmake from the files named below; do not edit.\n")
string(APPEND testo "#include <string_view>\n\nnamespace ${SPAZIO} {\n")
foreach(coppia IN LISTS risorse)
  string(FIND "${coppia}" "=" uguale)
  string(SUBSTRING "${coppia}" 0 ${uguale} nome)
  math(EXPR dopo "${uguale} + 1")
  string(SUBSTRING "${coppia}" ${dopo} -1 percorso)
  file(READ "${percorso}" esadecimale HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
         "\\1\n" esadecimale "${esadecimale}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," byte "${esadecimale}")
  get_filename_component(file_nome "${percorso}" NAME)
  string(APPEND testo "\n// ${file_nome}\nnamespace {\nconstexpr char ${nome}_byte[] = {\n${byte}};\n}  // namespace\n")
  string(APPEND testo "extern const std::string_view ${nome};\n")
  string(APPEND testo "const std::string_view ${nome}(${nome}_byte, sizeof ${nome}_byte);\n")
endforeach()
string(APPEND testo "\n}  // namespace ${SPAZIO}\n")
file(WRITE "${USCITA}" "${testo}")
