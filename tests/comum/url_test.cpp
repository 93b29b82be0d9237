/*
 * Tests the URL parser and its helpers against fixed tables. analisar_url must accept or reject
 * each input and yield the listed scheme, credentials, host, port, path, query, fragment and
 * serialised origin. A separate table covers inputs with embedded NUL bytes. A deterministic
 * pseudo-random sweep checks that broken input ends in either a result or a rejection. Two small
 * tables check codificar_para_url and endereco_web.
 */
#include "comum/url.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {
namespace {

// nullptr stands for an absent component; -1 for no explicit port.
struct Caso {
    // A plain C string, so it cannot carry NUL bytes; CasoComNul covers those.
    const char* entrada;
    // When false, the remaining fields keep their defaults and are never compared.
    bool valida;
    const char* esquema = "";
    const char* usuario = "";
    const char* senha = "";
    const char* host = nullptr;
    int porta = -1;
    const char* caminho = "";
    // nullptr means no '?' appeared, while an empty string means a '?' with nothing after it.
    const char* consulta = nullptr;
    const char* fragmento = nullptr;
    // Expected serializar_origem output. The literal text null is the opaque origin given to
    // non-special schemes, file, and most blob URLs.
    const char* origem = "";
};

// Turns the nullptr convention into std::nullopt so that it compares directly with the parser's
// optional fields.
std::optional<std::string> opcional(const char* texto) {
    return texto ? std::optional<std::string>(texto) : std::nullopt;
}

// Expected values taken from a WHATWG-conforming parser (Node.js 20's URL).
const Caso kCasos[] = {
    {"HTTPS://Exemplo.COM:443/a?b#c", true, "https", "", "", "exemplo.com", -1, "/a", "b", "c", "https://exemplo.com"},
    {"HTTP://EXEMPLO.COM", true, "http", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "http://exemplo.com"},
    {"https://exemplo.com:443/a", true, "https", "", "", "exemplo.com", -1, "/a", nullptr, nullptr,
     "https://exemplo.com"},
    {"https://exemplo.com:8443/a", true, "https", "", "", "exemplo.com", 8443, "/a", nullptr, nullptr,
     "https://exemplo.com:8443"},
    {"http://exemplo.com:80/", true, "http", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "http://exemplo.com"},
    {"https://exemplo.com:80/", true, "https", "", "", "exemplo.com", 80, "/", nullptr, nullptr,
     "https://exemplo.com:80"},
    {"http://exemplo.com:443/", true, "http", "", "", "exemplo.com", 443, "/", nullptr, nullptr,
     "http://exemplo.com:443"},
    {"https://exemplo.com:65535", true, "https", "", "", "exemplo.com", 65535, "/", nullptr, nullptr,
     "https://exemplo.com:65535"},
    {"https://exemplo.com:65536", false},
    {"https://exemplo.com:0", true, "https", "", "", "exemplo.com", 0, "/", nullptr, nullptr, "https://exemplo.com:0"},
    {"https://exemplo.com:00443", true, "https", "", "", "exemplo.com", -1, "/", nullptr, nullptr,
     "https://exemplo.com"},
    {"https://exemplo.com:99999999999999999999", false},
    {"https://exemplo.com:12a", false},
    {"http://exemplo.com:/", true, "http", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "http://exemplo.com"},
    {"ws://a:80", true, "ws", "", "", "a", -1, "/", nullptr, nullptr, "ws://a"},
    {"wss://a:443/x", true, "wss", "", "", "a", -1, "/x", nullptr, nullptr, "wss://a"},
    {"wss://a:80/x", true, "wss", "", "", "a", 80, "/x", nullptr, nullptr, "wss://a:80"},
    {"ftp://a:21/x", true, "ftp", "", "", "a", -1, "/x", nullptr, nullptr, "ftp://a"},
    {"ftp://a:22/x", true, "ftp", "", "", "a", 22, "/x", nullptr, nullptr, "ftp://a:22"},
    {"http://localhost", true, "http", "", "", "localhost", -1, "/", nullptr, nullptr, "http://localhost"},
    {"http://LOCALHOST:3000/x", true, "http", "", "", "localhost", 3000, "/x", nullptr, nullptr,
     "http://localhost:3000"},
    {"http://LocalHost.", true, "http", "", "", "localhost.", -1, "/", nullptr, nullptr, "http://localhost."},
    {"http://localhost.localdomain", true, "http", "", "", "localhost.localdomain", -1, "/", nullptr, nullptr,
     "http://localhost.localdomain"},
    {"http://127.1", true, "http", "", "", "127.0.0.1", -1, "/", nullptr, nullptr, "http://127.0.0.1"},
    {"http://0x7f.0.0.1", true, "http", "", "", "127.0.0.1", -1, "/", nullptr, nullptr, "http://127.0.0.1"},
    {"http://2130706433", true, "http", "", "", "127.0.0.1", -1, "/", nullptr, nullptr, "http://127.0.0.1"},
    {"http://127.0.0.1.", true, "http", "", "", "127.0.0.1", -1, "/", nullptr, nullptr, "http://127.0.0.1"},
    {"http://127.0.0.1..", true, "http", "", "", "127.0.0.1..", -1, "/", nullptr, nullptr, "http://127.0.0.1.."},
    {"http://0177.0.0.1", true, "http", "", "", "127.0.0.1", -1, "/", nullptr, nullptr, "http://127.0.0.1"},
    {"http://0x", true, "http", "", "", "0.0.0.0", -1, "/", nullptr, nullptr, "http://0.0.0.0"},
    {"http://127.0.0.1:8080/x", true, "http", "", "", "127.0.0.1", 8080, "/x", nullptr, nullptr,
     "http://127.0.0.1:8080"},
    {"http://1.2.3.4.5", false},
    {"http://1.2.3.09", false},
    {"http://foo.09", false},
    {"http://foo.0x", false},
    {"http://foo.0x1", false},
    {"http://256.0.0.1", false},
    {"http://1.256", true, "http", "", "", "1.0.1.0", -1, "/", nullptr, nullptr, "http://1.0.1.0"},
    {"http://1.65536", true, "http", "", "", "1.1.0.0", -1, "/", nullptr, nullptr, "http://1.1.0.0"},
    {"http://1.16777216", false},
    {"http://4294967295", true, "http", "", "", "255.255.255.255", -1, "/", nullptr, nullptr, "http://255.255.255.255"},
    {"http://4294967296", false},
    {"http://0x100000000", false},
    {"http://00000000000000000000000000000000000000001", true, "http", "", "", "0.0.0.1", -1, "/", nullptr, nullptr,
     "http://0.0.0.1"},
    {"http://0..0x300/", false},
    {"http://%30%78%37%66.1", true, "http", "", "", "127.0.0.1", -1, "/", nullptr, nullptr, "http://127.0.0.1"},
    {"http://1.2.3.ç", true, "http", "", "", "1.2.3.xn--7ca", -1, "/", nullptr, nullptr, "http://1.2.3.xn--7ca"},
    {"http://[::1]", true, "http", "", "", "[::1]", -1, "/", nullptr, nullptr, "http://[::1]"},
    {"http://[0:0::1]", true, "http", "", "", "[::1]", -1, "/", nullptr, nullptr, "http://[::1]"},
    {"http://[::1]:8080", true, "http", "", "", "[::1]", 8080, "/", nullptr, nullptr, "http://[::1]:8080"},
    {"http://[1:0:0:2::3:0]", true, "http", "", "", "[1::2:0:0:3:0]", -1, "/", nullptr, nullptr,
     "http://[1::2:0:0:3:0]"},
    {"http://[::1.2.3.4]", true, "http", "", "", "[::102:304]", -1, "/", nullptr, nullptr, "http://[::102:304]"},
    {"http://[::FFFF:127.0.0.1]", true, "http", "", "", "[::ffff:7f00:1]", -1, "/", nullptr, nullptr,
     "http://[::ffff:7f00:1]"},
    {"http://[1:2:3:4:5:6:7:8]", true, "http", "", "", "[1:2:3:4:5:6:7:8]", -1, "/", nullptr, nullptr,
     "http://[1:2:3:4:5:6:7:8]"},
    {"http://[1:2:3:4:5:6:7:8:9]", false},
    {"http://[1::2::3]", false},
    {"http://[::]", true, "http", "", "", "[::]", -1, "/", nullptr, nullptr, "http://[::]"},
    {"http://[1::]", true, "http", "", "", "[1::]", -1, "/", nullptr, nullptr, "http://[1::]"},
    {"http://[::1.2.3]", false},
    {"http://[::1.2.3.04]", false},
    {"http://[::1.2.3.4.5]", false},
    {"http://[:1]", false},
    {"http://[1:]", false},
    {"http://[12345::]", false},
    {"http://[0:0:1:0:0:0:0:0]", true, "http", "", "", "[0:0:1::]", -1, "/", nullptr, nullptr, "http://[0:0:1::]"},
    {"http://[0:1:0:0:1:0:0:0]", true, "http", "", "", "[0:1:0:0:1::]", -1, "/", nullptr, nullptr,
     "http://[0:1:0:0:1::]"},
    {"http://[", false},
    {"http://[]", false},
    {"http://[::1", false},
    {"http://[::%31]", false},
    {"http://%5B::1%5D", false},
    {"http://a[b]", false},
    {"http://::1", false},
    {"foo://[::1]:8/x", true, "foo", "", "", "[::1]", 8, "/x", nullptr, nullptr, "null"},
    {"", false},
    {"   ", false},
    {"\t\n", false},
    {" \001 https://exemplo.com/ \037", true, "https", "", "", "exemplo.com", -1, "/", nullptr, nullptr,
     "https://exemplo.com"},
    {"htt\tps://exe\nmplo.com/a\r/b", true, "https", "", "", "exemplo.com", -1, "/a/b", nullptr, nullptr,
     "https://exemplo.com"},
    {"exemplo.com", false},
    {"exemplo.com:8080", true, "exemplo.com", "", "", nullptr, -1, "8080", nullptr, nullptr, "null"},
    {"localhost:3000", true, "localhost", "", "", nullptr, -1, "3000", nullptr, nullptr, "null"},
    {"127.0.0.1:8080", false},
    {"http://", false},
    {"https://", false},
    {"http:", false},
    {"http:///", false},
    {"http:exemplo.com", true, "http", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "http://exemplo.com"},
    {"http:\\\\exemplo.com\\a\\b", true, "http", "", "", "exemplo.com", -1, "/a/b", nullptr, nullptr,
     "http://exemplo.com"},
    {"ht tp://x", false},
    {":x", false},
    {"1a:x", false},
    {"a+b-c.d:x", true, "a+b-c.d", "", "", nullptr, -1, "x", nullptr, nullptr, "null"},
    {"https://exa mple.com", false},
    {"https://exemplo.com/", true, "https", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "https://exemplo.com"},
    {"https://exemplo.com", true, "https", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "https://exemplo.com"},
    {"https://exemplo.com/a/./b/../c/%2e/%2E%2e/d", true, "https", "", "", "exemplo.com", -1, "/a/d", nullptr, nullptr,
     "https://exemplo.com"},
    {"https://exemplo.com/a/..", true, "https", "", "", "exemplo.com", -1, "/", nullptr, nullptr,
     "https://exemplo.com"},
    {"https://exemplo.com/a/%2e%2E", true, "https", "", "", "exemplo.com", -1, "/", nullptr, nullptr,
     "https://exemplo.com"},
    {"http://a/b/../../..", true, "http", "", "", "a", -1, "/", nullptr, nullptr, "http://a"},
    {"https://exemplo.com/a b/\"c\"<d>`e`{f}|h", true, "https", "", "", "exemplo.com", -1,
     "/a%20b/%22c%22%3Cd%3E%60e%60%7Bf%7D|h", nullptr, nullptr, "https://exemplo.com"},
    {"https://exemplo.com/á?é#í", true, "https", "", "", "exemplo.com", -1, "/%C3%A1", "%C3%A9", "%C3%AD",
     "https://exemplo.com"},
    {"https://exemplo.com/?a b\"c<e>'f`", true, "https", "", "", "exemplo.com", -1, "/", "a%20b%22c%3Ce%3E%27f`",
     nullptr, "https://exemplo.com"},
    {"foo://x/?a b\"c'd", true, "foo", "", "", "x", -1, "/", "a%20b%22c'd", nullptr, "null"},
    {"https://exemplo.com/#a b\"c<d>`e`#f", true, "https", "", "", "exemplo.com", -1, "/", nullptr,
     "a%20b%22c%3Cd%3E%60e%60#f", "https://exemplo.com"},
    {"https://exemplo.com/?", true, "https", "", "", "exemplo.com", -1, "/", "", nullptr, "https://exemplo.com"},
    {"https://exemplo.com/#", true, "https", "", "", "exemplo.com", -1, "/", nullptr, "", "https://exemplo.com"},
    {"https://exemplo.com/?#", true, "https", "", "", "exemplo.com", -1, "/", "", "", "https://exemplo.com"},
    {"http://a/%zz", true, "http", "", "", "a", -1, "/%zz", nullptr, nullptr, "http://a"},
    {"http://a/%C3%A7", true, "http", "", "", "a", -1, "/%C3%A7", nullptr, nullptr, "http://a"},
    {"https://user:pa ss@exemplo.com/", true, "https", "user", "pa%20ss", "exemplo.com", -1, "/", nullptr, nullptr,
     "https://exemplo.com"},
    {"https://user@exemplo.com/", true, "https", "user", "", "exemplo.com", -1, "/", nullptr, nullptr,
     "https://exemplo.com"},
    {"https://:senha@exemplo.com/", true, "https", "", "senha", "exemplo.com", -1, "/", nullptr, nullptr,
     "https://exemplo.com"},
    {"https://@exemplo.com/", true, "https", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "https://exemplo.com"},
    {"https://a:b@c:d@e/", true, "https", "a", "b%40c%3Ad", "e", -1, "/", nullptr, nullptr, "https://e"},
    {"https://us[e]r:p|a^s`s@x/", true, "https", "us%5Be%5Dr", "p%7Ca%5Es%60s", "x", -1, "/", nullptr, nullptr,
     "https://x"},
    {"https://@/", false},
    {"https://user@/", false},
    {"http://a:b:c@d", true, "http", "a", "b%3Ac", "d", -1, "/", nullptr, nullptr, "http://d"},
    {"http://%6c%6fcalhost", true, "http", "", "", "localhost", -1, "/", nullptr, nullptr, "http://localhost"},
    {"http://%6C%6FCALHOST", true, "http", "", "", "localhost", -1, "/", nullptr, nullptr, "http://localhost"},
    {"http://%zz", false},
    {"http://a%2eb", true, "http", "", "", "a.b", -1, "/", nullptr, nullptr, "http://a.b"},
    {"http://a%00b", false},
    {"http://%", false},
    {"http://a%20b", false},
    {"https://açaí.com.br", true, "https", "", "", "xn--aa-4iaz.com.br", -1, "/", nullptr, nullptr,
     "https://xn--aa-4iaz.com.br"},
    {"https://AÇAÍ.com.br", true, "https", "", "", "xn--aa-4iaz.com.br", -1, "/", nullptr, nullptr,
     "https://xn--aa-4iaz.com.br"},
    {"https://faß.de", true, "https", "", "", "xn--fa-hia.de", -1, "/", nullptr, nullptr, "https://xn--fa-hia.de"},
    {"https://ç..com", true, "https", "", "", "xn--7ca..com", -1, "/", nullptr, nullptr, "https://xn--7ca..com"},
    {"https://ç.com.", true, "https", "", "", "xn--7ca.com.", -1, "/", nullptr, nullptr, "https://xn--7ca.com."},
    {"http://xn--abc.com", false},
    {"https://xn--.com", false},
    {"http://xn--zca.com", true, "http", "", "", "xn--zca.com", -1, "/", nullptr, nullptr, "http://xn--zca.com"},
    {"http://a。b", true, "http", "", "", "a.b", -1, "/", nullptr, nullptr, "http://a.b"},
    {"http://ＥＸＥＭＰＬＯ.com", true, "http", "", "", "exemplo.com", -1, "/", nullptr, nullptr, "http://exemplo.com"},
    {"http://a＜b.com", false},
    {"http://exemplo.com％２ｅ", false},
    {"http://a_b.ção", true, "http", "", "", "a_b.xn--o-xfal", -1, "/", nullptr, nullptr, "http://a_b.xn--o-xfal"},
    {"http://a*b", true, "http", "", "", "a*b", -1, "/", nullptr, nullptr, "http://a*b"},
    {"http://a<b", false},
    {"http://a^b", false},
    {"http://a|b", false},
    {"http://a%7Fb", false},
    {"mailto:X@Y.com", true, "mailto", "", "", nullptr, -1, "X@Y.com", nullptr, nullptr, "null"},
    {"javascript:alert(1)", true, "javascript", "", "", nullptr, -1, "alert(1)", nullptr, nullptr, "null"},
    {"data:text/plain,oi", true, "data", "", "", nullptr, -1, "text/plain,oi", nullptr, nullptr, "null"},
    {"foo:", true, "foo", "", "", nullptr, -1, "", nullptr, nullptr, "null"},
    {"foo://", true, "foo", "", "", "", -1, "", nullptr, nullptr, "null"},
    {"foo:///x", true, "foo", "", "", "", -1, "/x", nullptr, nullptr, "null"},
    {"foo:/a/../b", true, "foo", "", "", nullptr, -1, "/b", nullptr, nullptr, "null"},
    {"foo://EXEMPLO.com/A", true, "foo", "", "", "EXEMPLO.com", -1, "/A", nullptr, nullptr, "null"},
    {"foo://exa%20mple", true, "foo", "", "", "exa%20mple", -1, "", nullptr, nullptr, "null"},
    {"foo://a b", false},
    {"foo://ñ/", true, "foo", "", "", "%C3%B1", -1, "/", nullptr, nullptr, "null"},
    {"foo://a:65536", false},
    {"foo://a:0", true, "foo", "", "", "a", 0, "", nullptr, nullptr, "null"},
    {"file:///C:/x", true, "file", "", "", "", -1, "/C:/x", nullptr, nullptr, "null"},
    {"file://C:/x", true, "file", "", "", "", -1, "/C:/x", nullptr, nullptr, "null"},
    {"file://localhost/x", true, "file", "", "", "", -1, "/x", nullptr, nullptr, "null"},
    {"file://host/x", true, "file", "", "", "host", -1, "/x", nullptr, nullptr, "null"},
    {"file:x", true, "file", "", "", "", -1, "/x", nullptr, nullptr, "null"},
    {"file:///c|/a/../..", true, "file", "", "", "", -1, "/c:/", nullptr, nullptr, "null"},
    {"blob:https://a.com:443/x", true, "blob", "", "", nullptr, -1, "https://a.com:443/x", nullptr, nullptr,
     "https://a.com"},
    {"blob:http://a.com:8080/x", true, "blob", "", "", nullptr, -1, "http://a.com:8080/x", nullptr, nullptr,
     "http://a.com:8080"},
    {"blob:ws://a.com/x", true, "blob", "", "", nullptr, -1, "ws://a.com/x", nullptr, nullptr, "null"},
    {"blob:foo", true, "blob", "", "", nullptr, -1, "foo", nullptr, nullptr, "null"},
};

// SCOPED_TRACE tags each failure with its input, so the offending table row can be found.
TEST(AnalisarUrl, ConcordaComAnalisadorDeReferencia) {
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(std::string("entrada: \"") + caso.entrada + "\"");
        const auto url = analisar_url(caso.entrada);
        // ASSERT ends the test at the first accept/reject mismatch, because the field checks after
        // it would only add noise.
        ASSERT_EQ(url.has_value(), caso.valida);
        if (!url) continue;
        EXPECT_EQ(url->esquema, caso.esquema);
        EXPECT_EQ(url->usuario, caso.usuario);
        // Userinfo ends at the last '@'. In a:b@c:d@e the password is b@c:d with '@' and ':'
        // percent-encoded. An empty user or password stays empty rather than absent, and an '@'
        // with no host after it is rejected.
        EXPECT_EQ(url->senha, caso.senha);
        EXPECT_EQ(url->host, opcional(caso.host));
        // The table's -1 becomes nullopt. Any other value fits in 16 bits, because every row with
        // a port above 65535 is marked invalid.
        const std::optional<std::uint16_t> porta =
            caso.porta < 0 ? std::nullopt : std::optional<std::uint16_t>(static_cast<std::uint16_t>(caso.porta));
        // An explicit port equal to the scheme's default is dropped, leading zeros included
        // (:00443 on https). Another scheme's default, such as 80 on https, is kept. An empty port
        // after ':' counts as none.
        EXPECT_EQ(url->porta, porta);
        // Path rows show dot segments, including %2e and %2E%2e, being resolved without ever
        // climbing above the root. Backslashes act as slashes in special schemes. Space, quotes, <
        // > ` { } are percent-encoded, while | and malformed escapes such as %zz are left alone.
        EXPECT_EQ(url->caminho, caso.caminho);
        // The query set differs from the path set: ' is encoded only for special schemes, and
        // backtick is kept.
        EXPECT_EQ(url->consulta, opcional(caso.consulta));
        // The fragment set encodes backtick as well, and a second '#' stays literal inside the
        // fragment.
        EXPECT_EQ(url->fragmento, opcional(caso.fragmento));
        EXPECT_EQ(serializar_origem(*url), caso.origem);
    }
}

// A NUL byte can only reach the parser through a string_view with an explicit
// length; it must be rejected in hosts and escaped elsewhere.
struct CasoComNul {
    std::string_view entrada;
    bool valida;
    const char* caminho = "";
    const char* consulta = nullptr;
    const char* fragmento = nullptr;
};

// Expected values taken from a WHATWG-conforming parser (Node.js 20's URL).
const CasoComNul kCasosComNul[] = {
    {std::string_view("http://a\0b", 10), false},
    {std::string_view("foo://a\0b/", 10), false},
    {std::string_view("http://a/\0?\0#\0x", 16), true, "/%00", "%00", "%00x"},
    {std::string_view("foo:\0x", 6), true, "%00x"},
};

// The second row shows that a non-special scheme's host also rejects NUL, and the last row that an
// opaque path escapes it as %00 like a special path does.
TEST(AnalisarUrl, TrataBytesNulos) {
    for (const CasoComNul& caso : kCasosComNul) {
        // PrintToString shows the NUL bytes as escapes in the trace, where plain concatenation
        // would hide them.
        SCOPED_TRACE(::testing::PrintToString(std::string(caso.entrada)));
        const auto url = analisar_url(caso.entrada);
        ASSERT_EQ(url.has_value(), caso.valida);
        if (!url) continue;
        EXPECT_EQ(url->caminho, caso.caminho);
        EXPECT_EQ(url->consulta, opcional(caso.consulta));
        EXPECT_EQ(url->fragmento, opcional(caso.fragmento));
    }
}

// Malformed input must end in a clean failure or a URL, never in a crash;
// run under the sanitizers, this sweeps many broken shapes deterministically.
TEST(AnalisarUrl, EntradasArbitrariasNaoQuebram) {
    // Fragments chosen to reach many parser branches: scheme prefixes, separators, bracket and dot
    // tokens, valid and invalid percent escapes, numbers at and past integer limits, whitespace,
    // and raw high bytes.
    static constexpr std::string_view kPecas[] = {
        "http:", "https:",     "file:", "foo:", "//", "/",   "\\",    "@",       ":",    "[",
        "]",     "::",         ".",     "..",   "%",  "%2e", "%zz",   "%ff",     "0x",   "09",
        "255",   "4294967296", "?",     "#",    " ",  "\t",  "\xC3",  "\xA7",    "\xFF", "\xE2\x82\xAC",
        "xn--",  "a",          "-",     "|",    "C:", "%00", "65536", "1.2.3.4",
    };
    // The fixed seed makes every run build the same 20000 inputs, so any failure reproduces.
    std::uint32_t estado = 12345;
    for (int i = 0; i < 20000; ++i) {
        std::string entrada;
        // The piece count, 1 to 12, comes from the state before this input's first step. On the
        // first pass 12345 % 12 is 9, giving 10 pieces.
        const int pecas = 1 + static_cast<int>(estado % 12);
        for (int j = 0; j < pecas; ++j) {
            // Linear congruential step; uint32_t arithmetic wraps, which supplies the modulo 2^32.
            estado = estado * 1664525u + 1013904223u;
            // Shifting right by 8 discards the low bits, which cycle with short periods in a
            // power-of-two modulus generator, before a piece is picked.
            entrada += kPecas[(estado >> 8) % std::size(kPecas)];
        }
        const auto url = analisar_url(entrada);
        // Rejection is an acceptable outcome; only accepted URLs are checked further.
        if (!url) continue;
        // Special schemes other than "file" cannot exist without a host.
        if (url->esquema == "http" || url->esquema == "https") {
            // has_value is tested first, so the dereference in the same expression never touches
            // an empty optional.
            ASSERT_TRUE(url->host.has_value() && !url->host->empty()) << entrada;
        }
        (void)serializar_origem(*url);
    }
}

// Expected values from Node.js 20's URLSearchParams, which implements the same serialiser.
TEST(CodificarParaUrl, IsTheFormUrlencodedSerialiser) {
  // The form serialiser turns space into '+' and keeps only alphanumerics and * - . _, so '~',
  // '/', '%' and '+' are escaped. Each byte of a multi-byte character is escaped separately, and
  // empty input gives empty output.
  const std::pair<const char*, const char*> casos[] = {
      {"Pacientes/João Câmara/Evolução 2024.md", "Pacientes%2FJo%C3%A3o+C%C3%A2mara%2FEvolu%C3%A7%C3%A3o+2024.md"},
      {"a*b-c.d_e~f", "a*b-c.d_e%7Ef"},
      {"ç", "%C3%A7"},
      {"100% (x)+y&z=1", "100%25+%28x%29%2By%26z%3D1"},
      {"", ""},
      {"tab\there\xF0\x9F\x98\x80", "tab%09here%F0%9F%98%80"},
  };
  // Streaming texto after the check labels a failing row with its input.
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(codificar_para_url(texto), esperado) << texto;
}

TEST(EnderecoWeb, OnlyHttpAndHttpsWithAHost) {
  const std::pair<const char*, bool> casos[] = {
      {"https://quintara.com.br/x?y#z", true}, {"http://127.0.0.1:8080/", true}, {"HTTPS://A.B", true},
      {"file:///etc/passwd", false},           {"javascript:alert(1)", false},  {"data:text/html,x", false},
      {"app://localhost/index.html", false},   {"mailto:a@b.c", false},         {"https://", false},
      {"/relativo", false},                    {"", false},                     {"ftp://a.b/", false},
  };
  for (const auto& [endereco, web] : casos) EXPECT_EQ(endereco_web(endereco), web) << endereco;
}

}  // namespace
}  // namespace quintara
