#include "nfse/empacotamento.hpp"

#include "comum/base64.hpp"
#include "comum/erro.hpp"
#include "comum/utf8.hpp"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace quintara {

namespace {

constexpr std::string_view DECLARACAO = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Deflate, no flags, modification time 0, no extra flags, operating system "unknown": the same
// bytes for the same document on every machine.
constexpr std::array<std::uint8_t, 10> CABECALHO_GZIP = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff};
constexpr int NIVEL_PADRAO = 6;
constexpr int JANELA_MAXIMA = 15;
constexpr int SO_GZIP = 16;  // added to the window bits: read the gzip wrapper, not zlib's

void juntar_32_bits(std::vector<std::uint8_t>& saida, std::uint32_t valor) {
    for (int i = 0; i < 4; ++i) saida.push_back(static_cast<std::uint8_t>(valor >> (8 * i)));
}

std::string texto_do_zlib(const z_stream& fluxo, int codigo) {
    if (fluxo.msg) return fluxo.msg;
    return zError(codigo);
}

}  // namespace

std::string compactar_xml_base64(std::string_view xml) {
    std::string entrada;
    entrada.reserve(DECLARACAO.size() + xml.size());
    entrada.append(DECLARACAO).append(xml);
    if (entrada.size() > std::numeric_limits<uInt>::max()) throw Erro("Documento grande demais para compactar.");

    z_stream fluxo{};
    // Raw deflate (negative window bits): the gzip header and trailer are written here, so that
    // their bytes do not depend on the library's defaults.
    int codigo = deflateInit2(&fluxo, NIVEL_PADRAO, Z_DEFLATED, -JANELA_MAXIMA, 8, Z_DEFAULT_STRATEGY);
    if (codigo != Z_OK) throw Erro(texto_do_zlib(fluxo, codigo));

    std::vector<std::uint8_t> saida(CABECALHO_GZIP.begin(), CABECALHO_GZIP.end());
    const uLong limite = deflateBound(&fluxo, static_cast<uLong>(entrada.size()));
    saida.resize(CABECALHO_GZIP.size() + limite);
    fluxo.next_in = reinterpret_cast<Bytef*>(entrada.data());
    fluxo.avail_in = static_cast<uInt>(entrada.size());
    fluxo.next_out = saida.data() + CABECALHO_GZIP.size();
    fluxo.avail_out = static_cast<uInt>(limite);
    codigo = deflate(&fluxo, Z_FINISH);
    const std::string falha = codigo == Z_STREAM_END ? std::string() : texto_do_zlib(fluxo, codigo);
    saida.resize(CABECALHO_GZIP.size() + fluxo.total_out);
    deflateEnd(&fluxo);
    if (!falha.empty()) throw Erro(falha);

    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(entrada.data()),
                            static_cast<uInt>(entrada.size()));
    juntar_32_bits(saida, static_cast<std::uint32_t>(crc));
    juntar_32_bits(saida, static_cast<std::uint32_t>(entrada.size()));
    return codificar_base64(saida);
}

std::optional<std::string> descompactar_xml_base64(std::string_view texto) {
    const std::string aparado = aparar_espacos(texto);
    const auto bytes = decodificar_base64(aparado);
    if (!bytes) return std::nullopt;
    if (bytes->size() < 2 || (*bytes)[0] != 0x1f || (*bytes)[1] != 0x8b) {
        std::string xml(bytes->begin(), bytes->end());
        if (xml.size() > MAIOR_XML_DESCOMPACTADO || !texto_utf8_valido(xml)) return std::nullopt;
        return xml;
    }
    if (bytes->size() > std::numeric_limits<uInt>::max()) return std::nullopt;

    z_stream fluxo{};
    if (inflateInit2(&fluxo, SO_GZIP + JANELA_MAXIMA) != Z_OK) return std::nullopt;
    fluxo.next_in = const_cast<Bytef*>(bytes->data());
    fluxo.avail_in = static_cast<uInt>(bytes->size());
    std::string xml;
    std::array<char, 16384> bloco{};
    int codigo = Z_OK;
    while (codigo == Z_OK) {
        fluxo.next_out = reinterpret_cast<Bytef*>(bloco.data());
        fluxo.avail_out = static_cast<uInt>(bloco.size());
        codigo = inflate(&fluxo, Z_NO_FLUSH);
        xml.append(bloco.data(), bloco.size() - fluxo.avail_out);
        if (xml.size() > MAIOR_XML_DESCOMPACTADO) break;
        // Input used up before the end of the member: a cut-off body.
        if (codigo == Z_BUF_ERROR || (codigo == Z_OK && fluxo.avail_in == 0 && fluxo.avail_out != 0)) break;
    }
    // The trailer's CRC-32 and length are checked by zlib before it reports the end; bytes after
    // the member (another member, or anything else) are refused.
    const bool inteiro = codigo == Z_STREAM_END && fluxo.avail_in == 0 && xml.size() <= MAIOR_XML_DESCOMPACTADO;
    inflateEnd(&fluxo);
    if (!inteiro || !texto_utf8_valido(xml)) return std::nullopt;
    return xml;
}

}  // namespace quintara
