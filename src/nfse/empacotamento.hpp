#pragma once
// How XML documents travel inside the national NFS-e API's JSON bodies: the UTF-8 text behind
// its XML declaration, as one gzip member, in standard base64.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// The body member's text for `xml` (a document without declaration): base64, without line
// breaks, of the gzip member (header 1F 8B 08 00 00 00 00 00 00 FF, deflate at level 6) of
// `<?xml version="1.0" encoding="UTF-8"?>` followed directly by the document. A compressor
// failure throws Erro with the compressor's own text.
std::string compactar_xml_base64(std::string_view xml);

// The XML text of a reply member: white space at both ends removed, strict padded base64,
// gunzipped when it begins with 1F 8B (header fields, CRC-32 and length checked, nothing after
// the member), otherwise taken as it is; it must be well-formed UTF-8 and at most
// MAIOR_XML_DESCOMPACTADO bytes. Anything else: nullopt.
std::optional<std::string> descompactar_xml_base64(std::string_view texto);

// Far above any note the national layout describes, and far below what a small reply would
// become if unpacked without end (deflate packs a run of one byte about a thousand times).
inline constexpr std::size_t MAIOR_XML_DESCOMPACTADO = 8 * 1024 * 1024;

}  // namespace quintara
