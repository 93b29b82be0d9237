/*
 * Checks the base64-over-gzip packing of XML in both directions. Packed output must stay on one
 * line, carry the UTF-8 XML declaration in front, and be readable by Python's strict decoders and
 * by the base64, gzip and xxd tools. Unpacking is driven by a table of hand-built inputs. gzip_com
 * assembles gzip members from a chosen header, zlib raw deflate data and a built trailer, so
 * header flags, a bad CRC, truncation and trailing data can each be tested, along with the size
 * limit MAIOR_XML_DESCOMPACTADO.
 */
#include "nfse/empacotamento.hpp"

#include "apoio.hpp"
#include "comum/base64.hpp"
#include "nacional_no_teste.hpp"

#include <gtest/gtest.h>

#include <zlib.h>


namespace quintara {
namespace {

const std::string DECLARACAO = R"(<?xml version="1.0" encoding="UTF-8"?>)";

using teste::saida_de;

// Base64 of the raw bytes of a string, through the project's own encoder, so test inputs can hold
// arbitrary binary.
std::string base64_de(std::string_view bytes) {
    return codificar_base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A gzip member with the given header bytes (so that optional header fields can be exercised),
// raw deflate data, and a trailer whose CRC may be spoiled.
std::string gzip_com(std::string_view cabecalho, std::string_view dados, bool estragar_crc = false) {
    std::string saida(cabecalho);
    z_stream fluxo{};
    // Window bits of -15 ask zlib for raw deflate with no zlib wrapper, so the header given by the
    // caller and the trailer built below are the only framing.
    deflateInit2(&fluxo, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for the output, so one Z_FINISH call fits it all; the
    // string is then shrunk to total_out.
    std::string comprimido(deflateBound(&fluxo, static_cast<uLong>(dados.size())), '\0');
    fluxo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    fluxo.avail_in = static_cast<uInt>(dados.size());
    fluxo.next_out = reinterpret_cast<Bytef*>(comprimido.data());
    fluxo.avail_out = static_cast<uInt>(comprimido.size());
    deflate(&fluxo, Z_FINISH);
    comprimido.resize(fluxo.total_out);
    deflateEnd(&fluxo);
    saida += comprimido;
    // The gzip trailer holds the CRC-32 of the uncompressed data and then its length, each as four
    // bytes little-endian. Flipping the lowest CRC bit makes the member fail its check while
    // keeping its size.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(dados.data()), static_cast<uInt>(dados.size()));
    if (estragar_crc) crc ^= 1;
    for (int i = 0; i < 4; ++i) saida += static_cast<char>((crc >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; ++i) saida += static_cast<char>((dados.size() >> (8 * i)) & 0xff);
    return saida;
}

// The ten-byte header the packer is expected to write; the xxd check reads back the same bytes
// from packed output.
const std::string CABECALHO(std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));

TEST(Empacotamento, PythonAndTheCommandLineReadWhatWePack) {
    teste::PastaTemporaria pasta;
    const std::string documento = "<DPS><infDPS Id=\"DPS1\"><xDescServ>Sessão de psicoterapia — ação</xDescServ>"
                                  "</infDPS></DPS>" + std::string(5000, 'x');
    // The empty XML is packed too, and its output still unpacks to the declaration alone.
    for (const std::string& xml : {std::string(), documento}) {
        const std::string corpo = compactar_xml_base64(xml);
        // The body must be one unbroken base64 line, with none of the line wrapping some encoders
        // add.
        EXPECT_EQ(corpo.find_first_of("\r\n "), std::string::npos);
        const auto arquivo = pasta.caminho() / "corpo.txt";
        teste::escrever_arquivo(arquivo, corpo);
        // Python's own base64 (strict) and gzip readers, then base64(1), gzip(1) and xxd(1).
        const std::string lido = saida_de(
            "python3 -c 'import base64,gzip,sys; sys.stdout.buffer.write(gzip.decompress(base64.b64decode("
            "open(sys.argv[1]).read(), validate=True)))' " + arquivo.string());
        EXPECT_EQ(lido, DECLARACAO + xml);
        EXPECT_EQ(saida_de("base64 -d " + arquivo.string() + " | gzip -t && echo integro"), "integro\n");
        EXPECT_EQ(saida_de("base64 -d " + arquivo.string() + " | xxd -l 10 -p"), "1f8b08000000000000ff\n");
    }
    // Round trip through this library's own unpacker; the declaration added by packing stays in
    // the result.
    EXPECT_EQ(descompactar_xml_base64(compactar_xml_base64(documento)), DECLARACAO + documento);
}

TEST(Empacotamento, UnpackingIsStrict) {
    const std::string xml = "<NFSe><nNFSe>12</nNFSe>ç</NFSe>";
    const std::string gzip = gzip_com(CABECALHO, xml);
    // FEXTRA, FNAME, FCOMMENT and FHCRC fields before the data; zlib checks the header CRC.
    std::string com_campos("\x1f\x8b\x08\x1e\x00\x00\x00\x00\x00\x03", 10);
    // FEXTRA is a two-byte little-endian length (here 2) followed by that many bytes; then come
    // the zero-terminated name and comment.
    com_campos += std::string("\x02\x00" "ab", 4) + std::string("nome\0", 5) + std::string("nota\0", 5);
    // FHCRC is the low 16 bits of the CRC-32 of every header byte before it, stored little-endian.
    // It must therefore be computed after the optional fields are appended.
    const uLong crc_cabecalho =
        crc32(0, reinterpret_cast<const Bytef*>(com_campos.data()), static_cast<uInt>(com_campos.size()));
    com_campos += static_cast<char>(crc_cabecalho & 0xff);
    com_campos += static_cast<char>((crc_cabecalho >> 8) & 0xff);
    // Each case pairs a named input with its expected result; nullopt means the text must be
    // refused.
    struct Caso {
        const char* nome;
        std::string texto;
        std::optional<std::string> esperado;
    } casos[] = {
        {"gzip", base64_de(gzip), xml},
        {"white space at both ends", "\n " + base64_de(gzip) + "\r\n\t", xml},
        {"header fields", base64_de(gzip_com(com_campos, xml)), xml},
        {"plain XML in base64 (not gzip)", base64_de(xml), xml},
        {"the empty text", "", std::string()},
        {"raw XML (not base64)", xml, std::nullopt},
        {"base64 without its padding", base64_de("<a/>x").substr(0, 7), std::nullopt},
        {"white space inside", base64_de(gzip).insert(8, "\n"), std::nullopt},
        {"the URL-safe alphabet", "-_-_", std::nullopt},
        {"invalid UTF-8, not gzip", base64_de("<a>\xc3\x28</a>"), std::nullopt},
        {"invalid UTF-8 inside gzip", base64_de(gzip_com(CABECALHO, "<a>\xff</a>")), std::nullopt},
        {"a spoiled CRC", base64_de(gzip_com(CABECALHO, xml, true)), std::nullopt},
        {"cut short", base64_de(gzip.substr(0, gzip.size() - 3)), std::nullopt},
        {"bytes after the member", base64_de(gzip + "x"), std::nullopt},
        {"a second member", base64_de(gzip + gzip), std::nullopt},
        {"only the magic", base64_de("\x1f\x8b"), std::nullopt},
        {"unpacked to the limit", base64_de(gzip_com(CABECALHO, std::string(MAIOR_XML_DESCOMPACTADO, 'a'))),
         std::string(MAIOR_XML_DESCOMPACTADO, 'a')},
        {"unpacked beyond the limit", base64_de(gzip_com(CABECALHO, std::string(MAIOR_XML_DESCOMPACTADO + 1, 'a'))),
         std::nullopt},
        {"plain beyond the limit", base64_de(std::string(MAIOR_XML_DESCOMPACTADO + 1, 'a')), std::nullopt},
    };
    // Among the cases: white space at the ends is accepted but white space inside is not. Base64
    // of plain XML without gzip is accepted when it is valid UTF-8. "<a/>x" is five bytes, which
    // makes eight base64 characters ending in one "="; its first seven alone are refused. Exactly
    // MAIOR_XML_DESCOMPACTADO bytes pass and one more fails, whether compressed or plain.
    for (const Caso& caso : casos) EXPECT_EQ(descompactar_xml_base64(caso.texto), caso.esperado) << caso.nome;
}

}  // namespace
}  // namespace quintara
