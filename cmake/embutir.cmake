# Writes a C++ file that defines one std::string_view per (name, file) pair, holding the file's
# bytes (any bytes, NUL included). Runs at configure time; editing an embedded file re-runs the configuration.
function(embutir_textos saida)
  set(corpo "// Generated at configure time from files of the repository. Do not edit.\n#include <string_view>\n\nnamespace quintara {\n")
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR ultimo "${n} - 1")
  foreach(i RANGE 0 ${ultimo} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} nome)
    list(GET args ${j} arquivo)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arquivo})
    file(READ ${arquivo} conteudo HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" conteudo "${conteudo}")
    # Sized from the array, not by strlen, so that binary files with NUL bytes come through whole.
    string(APPEND corpo "static const char ${nome}_BYTES[] = \"${conteudo}\";\n"
                        "extern const std::string_view ${nome};\n"
                        "const std::string_view ${nome}(${nome}_BYTES, sizeof ${nome}_BYTES - 1);\n")
  endforeach()
  string(APPEND corpo "}  // namespace quintara\n")
  file(WRITE ${saida}.tmp "${corpo}")
  file(COPY_FILE ${saida}.tmp ${saida} ONLY_IF_DIFFERENT)
endfunction()
