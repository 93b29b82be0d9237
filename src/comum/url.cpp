/*
 * Parses absolute URLs in the manner of the WHATWG URL Standard's basic parser, with no base URL.
 * It also serializes origins and handles form encoding. analisar_url first cleans the input (trims
 * controls and spaces, drops tabs and newlines, replaces ill-formed UTF-8). Analisador then walks
 * a state machine one byte at a time. It gathers text in a shared buffer until a delimiter, then
 * hands host text to analisar_host (IPv6, opaque, IDNA domain, IPv4) and path text to a list of
 * segments that is joined at the end. serializar_origem and endereco_web parse again through
 * analisar_url.
 */
#include "comum/url.hpp"

#include "comum/caixa.hpp"
#include "comum/utf8.hpp"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quintara {
namespace {

// ---------------------------------------------------------------------------
// ASCII helpers. The <cctype> functions depend on the C locale, and a URL's
// meaning must not change with the user's language settings.

bool eh_alfa(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool eh_digito(int c) {
    return c >= '0' && c <= '9';
}
bool eh_hex(int c) {
    return eh_digito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool eh_alfanumerico(int c) {
    return eh_alfa(c) || eh_digito(c);
}

// Only meaningful after eh_hex has accepted `c`; every caller checks first.
int valor_hex(int c) {
    if (eh_digito(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool comeca_sem_caixa(std::string_view texto, std::string_view prefixo) {
    return texto.size() >= prefixo.size() && iguais_sem_caixa_ascii(texto.substr(0, prefixo.size()), prefixo);
}

// Empty pieces are kept and at least one piece is always returned: "a..b" gives "a", "", "b"; "a."
// gives "a", ""; "" gives a single empty piece. termina_em_numero and analisar_ipv4 rely on back()
// always existing.
std::vector<std::string_view> dividir(std::string_view texto, char separador) {
    std::vector<std::string_view> partes;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t fim = texto.find(separador, inicio);
        if (fim == std::string_view::npos) {
            partes.push_back(texto.substr(inicio));
            return partes;
        }
        partes.push_back(texto.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
}

// ---------------------------------------------------------------------------
// UTF-8 and percent-encoding.

// The parser works on Unicode scalar values; replacing ill-formed UTF-8 with
// U+FFFD up front (with the same "maximal subpart" rule browsers use) lets
// every later step treat bytes >= 0x80 as parts of valid code points.
std::string sanear_utf8(std::string_view bytes) {
    static constexpr std::string_view kSubstituto = "\xEF\xBF\xBD";
    std::string saida;
    saida.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lider = static_cast<unsigned char>(bytes[i]);
        if (lider < 0x80) {
            saida.push_back(static_cast<char>(lider));
            ++i;
            continue;
        }
        // The bounds apply only to the first continuation byte; the loop resets them to 0x80..0xBF
        // after it.
        std::size_t continuacoes = 0;
        unsigned char minimo = 0x80;
        unsigned char maximo = 0xBF;
        if (lider >= 0xC2 && lider <= 0xDF) {
            continuacoes = 1;
        } else if (lider >= 0xE0 && lider <= 0xEF) {
            continuacoes = 2;
            if (lider == 0xE0) minimo = 0xA0;  // overlong
            if (lider == 0xED) maximo = 0x9F;  // surrogates
        } else if (lider >= 0xF0 && lider <= 0xF4) {
            continuacoes = 3;
            if (lider == 0xF0) minimo = 0x90;  // overlong
            if (lider == 0xF4) maximo = 0x8F;  // beyond U+10FFFF
        } else {
            saida.append(kSubstituto);
            ++i;
            continue;
        }
        std::size_t lidos = 1;
        // With the lead byte 0xE2 followed by 0x82 and then 'A', 'A' breaks the loop with lidos ==
        // 2. The two bytes become one U+FFFD and 'A' is read again as its own character.
        for (; lidos <= continuacoes && i + lidos < bytes.size(); ++lidos) {
            const auto byte = static_cast<unsigned char>(bytes[i + lidos]);
            if (byte < minimo || byte > maximo) break;
            minimo = 0x80;
            maximo = 0xBF;
        }
        // lidos > continuacoes only when every continuation byte was present and in range.
        if (lidos > continuacoes) {
            saida.append(bytes.substr(i, lidos));
        } else {
            // The offending byte is not consumed: it may start the next sequence.
            saida.append(kSubstituto);
        }
        i += lidos;
    }
    return saida;
}

enum class Conjunto { ControleC0, Fragmento, Consulta, ConsultaEspecial, Caminho, InfoUsuario };

bool pertence(unsigned char c, Conjunto conjunto) {
    // Non-ASCII bytes always belong: the input is valid UTF-8 here, so encoding
    // byte by byte equals UTF-8 percent-encoding each code point.
    if (c < 0x20 || c > 0x7E) return true;
    // ConsultaEspecial, Caminho and InfoUsuario each extend a smaller set through recursion, so
    // InfoUsuario also escapes everything Caminho and Consulta escape; '%' is in none of them, so
    // existing escapes survive.
    switch (conjunto) {
        case Conjunto::ControleC0: return false;
        case Conjunto::Fragmento: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
        case Conjunto::Consulta: return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
        case Conjunto::ConsultaEspecial: return c == '\'' || pertence(c, Conjunto::Consulta);
        case Conjunto::Caminho:
            return c == '?' || c == '^' || c == '`' || c == '{' || c == '}' || pertence(c, Conjunto::Consulta);
        case Conjunto::InfoUsuario:
            return c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') || c == '|' ||
                   pertence(c, Conjunto::Caminho);
    }
    return true;
}

// Appends to `destino` rather than replacing it, and uses upper-case hex. For example, a space in
// the Consulta set becomes "%20", and the byte 0xC3 becomes "%C3" in every set.
void codificar_percentual(std::string& destino, std::string_view texto, Conjunto conjunto) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : texto) {
        const auto c = static_cast<unsigned char>(ch);
        if (pertence(c, conjunto)) {
            destino.push_back('%');
            destino.push_back(kHex[c >> 4]);
            destino.push_back(kHex[c & 0x0F]);
        } else {
            destino.push_back(ch);
        }
    }
}

// Hex digits are read in either case ("%4a" and "%4A" both give 'J'). A '%' that is not decoded is
// copied as it is. The output can hold any byte, NUL and ill-formed UTF-8 included, which is why
// analisar_host sanitizes it and checks it afterwards.
std::string decodificar_percentual(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '%' && i + 2 < texto.size() && eh_hex(texto[i + 1]) && eh_hex(texto[i + 2])) {
            saida.push_back(static_cast<char>(valor_hex(texto[i + 1]) * 16 + valor_hex(texto[i + 2])));
            i += 2;
        } else {
            saida.push_back(texto[i]);
        }
    }
    return saida;
}

// ---------------------------------------------------------------------------
// Schemes.

bool eh_especial(std::string_view esquema) {
    return esquema == "http" || esquema == "https" || esquema == "ws" || esquema == "wss" || esquema == "ftp" ||
           esquema == "file";
}

// "file" and non-special schemes have no default, so the comparison in porta never matches for
// them and any port they give is kept.
std::optional<std::uint16_t> porta_padrao(std::string_view esquema) {
    if (esquema == "http" || esquema == "ws") return 80;
    if (esquema == "https" || esquema == "wss") return 443;
    if (esquema == "ftp") return 21;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Hosts.

bool eh_proibido_em_host(unsigned char c) {
    // Opaque hosts are rejected for any of these; domains add controls, '%' and DEL in
    // eh_proibido_em_domínio.
    switch (c) {
        case 0x00:
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|': return true;
        default: return false;
    }
}

bool eh_proibido_em_dominio(unsigned char c) {
    return eh_proibido_em_host(c) || c < 0x20 || c == '%' || c == 0x7F;
}

bool contem_proibido_em_dominio(std::string_view texto) {
    for (char c : texto) {
        if (eh_proibido_em_dominio(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

// Saturating: any value above 2^32 - 1 is already invalid, and saturation
// keeps a thousand-digit label from overflowing.
constexpr std::uint64_t kTetoIpv4 = std::uint64_t{1} << 33;

// The base comes from the prefix: "0x1F" is hex 31, "017" is octal 15, and "0" or "9" are decimal.
// "0x" alone reads as 0, and "08" fails because 8 is not an octal digit.
std::optional<std::uint64_t> analisar_numero_ipv4(std::string_view parte) {
    if (parte.empty()) return std::nullopt;
    int base = 10;
    if (parte.size() >= 2 && parte[0] == '0' && (parte[1] == 'x' || parte[1] == 'X')) {
        parte.remove_prefix(2);
        base = 16;
    } else if (parte.size() >= 2 && parte[0] == '0') {
        parte.remove_prefix(1);
        base = 8;
    }
    std::uint64_t valor = 0;
    for (char c : parte) {
        int digito = 0;
        if (base == 16 && eh_hex(c)) {
            digito = valor_hex(c);
        } else if (base != 16 && eh_digito(c) && c - '0' < base) {
            digito = c - '0';
        } else {
            return std::nullopt;
        }
        valor = valor * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digito);
        // 2^33 is above every valid address, so the caps in analisar_ipv4 still reject a saturated
        // value.
        if (valor > kTetoIpv4) valor = kTetoIpv4;
    }
    return valor;
}

// Decides whether a host must be read as IPv4: "foo.09" is then a failure
// instead of a domain, so such names can never be confused with addresses.
bool termina_em_numero(std::string_view dominio) {
    // "foo.09" ends in digits, so the whole host goes to analisar_ipv4, which fails on "foo". "a."
    // ignores its trailing empty label and tests "a", which is not numeric. "." leaves one empty
    // label, which analisar_numero_ipv4 rejects.
    auto partes = dividir(dominio, '.');
    if (partes.back().empty()) {
        if (partes.size() == 1) return false;
        partes.pop_back();
    }
    const std::string_view ultima = partes.back();
    if (!ultima.empty()) {
        bool so_digitos = true;
        for (char c : ultima) so_digitos = so_digitos && eh_digito(c);
        if (so_digitos) return true;
    }
    return analisar_numero_ipv4(ultima).has_value();
}

std::optional<std::uint32_t> analisar_ipv4(std::string_view texto) {
    auto partes = dividir(texto, '.');
    // A single trailing dot is allowed, so "1.2.3.4." reads as four parts; "1.2.3.4.." keeps an
    // empty part, and that part fails.
    if (partes.back().empty() && partes.size() > 1) partes.pop_back();
    if (partes.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numeros;
    for (std::string_view parte : partes) {
        const auto numero = analisar_numero_ipv4(parte);
        if (!numero) return std::nullopt;
        numeros.push_back(*numero);
    }
    for (std::size_t i = 0; i + 1 < numeros.size(); ++i) {
        // Every part but the last must fit one byte.
        if (numeros[i] > 255) return std::nullopt;
    }
    // The last number covers every byte the earlier parts did not set.
    const std::uint64_t limite = std::uint64_t{1} << (8 * (5 - numeros.size()));
    // With two parts the limit is 2^24, so "127.1" gives (127 << 24) + 1, which is 127.0.0.1. With
    // four parts the last one must be below 256, and a single part may take the whole 32 bits.
    if (numeros.back() >= limite) return std::nullopt;
    std::uint64_t endereco = numeros.back();
    for (std::size_t i = 0; i + 1 < numeros.size(); ++i) endereco += numeros[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(endereco);
}

// Dotted decimal, most significant byte first.
std::string serializar_ipv4(std::uint32_t endereco) {
    std::string saida;
    for (int deslocamento = 24; deslocamento >= 0; deslocamento -= 8) {
        saida += std::to_string((endereco >> deslocamento) & 0xFF);
        if (deslocamento != 0) saida.push_back('.');
    }
    return saida;
}

using Ipv6 = std::array<std::uint16_t, 8>;

// Reads an IPv4 tail ("::ffff:1.2.3.4") into the two pieces at `peca`.
bool analisar_ipv4_embutido(std::string_view texto, std::size_t& p, Ipv6& endereco, std::size_t& peca) {
    const auto c = [&] { return p < texto.size() ? static_cast<int>(texto[p]) : -1; };
    int vistos = 0;
    while (c() != -1) {
        if (vistos > 0) {
            if (c() != '.' || vistos >= 4) return false;
            ++p;
        }
        if (!eh_digito(c())) return false;
        int valor = -1;
        while (eh_digito(c())) {
            const int digito = c() - '0';
            if (valor == 0) return false;  // leading zeros would hint at octal; reject
            valor = valor < 0 ? digito : valor * 10 + digito;
            if (valor > 255) return false;
            ++p;
        }
        // Each octet is shifted into the current piece, high byte first.
        endereco[peca] = static_cast<std::uint16_t>(endereco[peca] * 0x100 + valor);
        ++vistos;
        if (vistos == 2 || vistos == 4) ++peca;
    }
    return vistos == 4;
}

// Reads pieces left to right into `endereco`. `compressao` records the piece index where "::"
// occurred, so the zeros can be inserted there at the end.
std::optional<Ipv6> analisar_ipv6(std::string_view texto) {
    Ipv6 endereco{};
    std::size_t peca = 0;
    std::optional<std::size_t> compressao;
    std::size_t p = 0;
    const auto c = [&] { return p < texto.size() ? static_cast<int>(texto[p]) : -1; };

    // A leading colon must be a "::"; ":1::" fails.
    if (c() == ':') {
        if (texto.size() < 2 || texto[1] != ':') return std::nullopt;
        p += 2;
        ++peca;
        compressao = peca;
    }
    while (c() != -1) {
        if (peca == 8) return std::nullopt;
        // The colon that closed the previous piece was already consumed, so a colon here is the
        // second half of "::". A second "::" in the same address fails.
        if (c() == ':') {
            if (compressao) return std::nullopt;
            ++p;
            ++peca;
            compressao = peca;
            continue;
        }
        unsigned valor = 0;
        std::size_t tamanho = 0;
        // At most four hex digits are read; a fifth leaves a character that is neither ':' nor the
        // end, so the address fails.
        while (tamanho < 4 && eh_hex(c())) {
            valor = valor * 0x10 + static_cast<unsigned>(valor_hex(c()));
            ++p;
            ++tamanho;
        }
        if (c() == '.') {
            if (tamanho == 0 || peca > 6) return std::nullopt;
            p -= tamanho;
            if (!analisar_ipv4_embutido(texto, p, endereco, peca)) return std::nullopt;
            break;
        }
        if (c() == ':') {
            ++p;
            // A single trailing colon, as in "1:", fails.
            if (c() == -1) return std::nullopt;
        } else if (c() != -1) {
            return std::nullopt;
        }
        endereco[peca] = static_cast<std::uint16_t>(valor);
        ++peca;
    }
    if (compressao) {
        // Slide the pieces read after "::" to the end; the gap becomes zeros.
        std::size_t trocas = peca - *compressao;
        // For "1::2", the pieces 1 and 2 sit at indices 0 and 1 with compressao 1. One swap moves
        // 2 to index 7, giving 1,0,0,0,0,0,0,2.
        peca = 7;
        while (peca != 0 && trocas > 0) {
            std::swap(endereco[peca], endereco[*compressao + trocas - 1]);
            --peca;
            --trocas;
        }
    } else if (peca != 8) {
        return std::nullopt;
    }
    return endereco;
}

std::string serializar_ipv6(const Ipv6& endereco) {
    // Compress the first longest run of two or more zero pieces.
    std::optional<std::size_t> compressao;
    std::size_t melhor = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t fim = i;
        while (fim < 8 && endereco[fim] == 0) ++fim;
        if (fim - i > melhor) {
            melhor = fim - i;
            compressao = i;
        }
        i = fim == i ? i + 1 : fim;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string saida = "[";
    bool ignorar_zeros = false;
    // Pieces are written in lower-case hex without leading zeros.
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignorar_zeros && endereco[i] == 0) continue;
        ignorar_zeros = false;
        // The colon after the previous piece is already written, so one more ':' makes "::". For
        // example 1,0,0,0,0,0,0,2 gives "[1::2]" and all zeros give "[::]".
        if (compressao == i) {
            saida += i == 0 ? "::" : ":";
            ignorar_zeros = true;
            continue;
        }
        std::string peca;
        unsigned valor = endereco[i];
        do {
            peca.insert(peca.begin(), kHex[valor & 0xF]);
            valor >>= 4;
        } while (valor != 0);
        saida += peca;
        if (i != 7) saida.push_back(':');
    }
    saida.push_back(']');
    return saida;
}

// Only C0 controls, DEL and non-ASCII bytes are escaped; escapes already present stay as they are,
// and no case folding happens.
std::optional<std::string> analisar_host_opaco(std::string_view texto) {
    for (char c : texto) {
        if (eh_proibido_em_host(static_cast<unsigned char>(c))) return std::nullopt;
    }
    std::string saida;
    codificar_percentual(saida, texto, Conjunto::ControleC0);
    return saida;
}

bool precisa_de_idna(std::string_view dominio) {
    for (char c : dominio) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    // Existing A-labels must be decoded and checked, or "xn--" garbage would pass.
    for (std::string_view rotulo : dividir(dominio, '.')) {
        if (comeca_sem_caixa(rotulo, "xn--")) return true;
    }
    return false;
}

std::optional<std::string> dominio_para_ascii(const std::string& dominio) {
    // IDNA keeps ASCII code points as they are, so a forbidden ASCII character
    // fails either way; rejecting it here also keeps NUL away from libidn2.
    if (contem_proibido_em_dominio(dominio)) return std::nullopt;
    std::string resultado;
    if (precisa_de_idna(dominio)) {
        char* saida = nullptr;
        // libidn2 is asked to NFC-normalize the input and to use nontransitional processing, so
        // deviation characters such as 'ß' are kept rather than mapped.
        const int rc = idn2_to_ascii_8z(dominio.c_str(), &saida, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
        if (rc != IDN2_OK || saida == nullptr) {
            idn2_free(saida);
            return std::nullopt;
        }
        resultado = saida;
        idn2_free(saida);
    } else {
        // For pure ASCII without A-labels, UTS #46 mapping is just lower-casing.
        resultado = minusculas_ascii(dominio);
    }
    // Mapping can turn non-ASCII look-alikes (e.g. full-width '<') into
    // forbidden ASCII, hence the second check.
    if (resultado.empty() || contem_proibido_em_dominio(resultado)) return std::nullopt;
    return resultado;
}

std::optional<std::string> analisar_host(std::string_view texto, bool eh_opaco) {
    if (!texto.empty() && texto.front() == '[') {
        // "[" alone or an unclosed bracket fails.
        if (texto.size() < 2 || texto.back() != ']') return std::nullopt;
        const auto endereco = analisar_ipv6(texto.substr(1, texto.size() - 2));
        if (!endereco) return std::nullopt;
        return serializar_ipv6(*endereco);
    }
    if (eh_opaco) return analisar_host_opaco(texto);
    // Decoding first means escapes cannot hide a domain: "%41.com" becomes "a.com".
    const std::string dominio = sanear_utf8(decodificar_percentual(texto));
    auto ascii = dominio_para_ascii(dominio);
    if (!ascii) return std::nullopt;
    if (termina_em_numero(*ascii)) {
        const auto endereco = analisar_ipv4(*ascii);
        if (!endereco) return std::nullopt;
        return serializar_ipv4(*endereco);
    }
    return ascii;
}

// ---------------------------------------------------------------------------
// Paths.

bool eh_segmento_ponto(std::string_view s) {
    // The escaped forms are compared without case, so "%2E" also counts.
    return s == "." || iguais_sem_caixa_ascii(s, "%2e");
}

bool eh_segmento_ponto_ponto(std::string_view s) {
    return s == ".." || iguais_sem_caixa_ascii(s, ".%2e") || iguais_sem_caixa_ascii(s, "%2e.") || iguais_sem_caixa_ascii(s, "%2e%2e");
}

// '|' is accepted as the separator of a legacy drive letter; caminho rewrites it to ':' when it
// keeps the segment.
bool eh_letra_de_unidade(std::string_view s) {
    return s.size() == 2 && eh_alfa(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool eh_letra_de_unidade_normalizada(std::string_view s) {
    return s.size() == 2 && eh_alfa(s[0]) && s[1] == ':';
}

// ---------------------------------------------------------------------------
// The state machine.

constexpr int kFim = -1;

// Each state handles one byte of input.
enum class Estado {
    InicioEsquema,
    Esquema,
    BarrasAutoridadeEspecial,
    IgnorarBarrasAutoridadeEspecial,
    CaminhoOuAutoridade,
    Autoridade,
    Host,
    Porta,
    Arquivo,
    BarraArquivo,
    HostArquivo,
    InicioCaminho,
    Caminho,
    CaminhoOpaco,
    Consulta,
    Fragmento,
};

// Used once per input. States read the byte at ponteiro_. A state that wants its byte handled by
// the next state decrements ponteiro_ before executar increments it again.
class Analisador {
public:
    explicit Analisador(std::string entrada) : entrada_(std::move(entrada)) {}

    std::optional<Url> executar() {
        for (;;) {
            if (!passo(atual())) return std::nullopt;
            if (ponteiro_ >= static_cast<std::ptrdiff_t>(entrada_.size())) break;
            ++ponteiro_;
        }
        if (!caminho_opaco_) {
            for (const std::string& segmento : segmentos_) url_.caminho += "/" + segmento;
        }
        return std::move(url_);
    }

private:
    // Positions before the start or at or past the end all read as kFim.
    int atual() const {
        if (ponteiro_ < 0 || ponteiro_ >= static_cast<std::ptrdiff_t>(entrada_.size())) return kFim;
        return static_cast<unsigned char>(entrada_[static_cast<std::size_t>(ponteiro_)]);
    }

    // The text after the current byte; it is empty at the last byte or beyond.
    std::string_view restante() const {
        const auto inicio = static_cast<std::size_t>(ponteiro_ + 1);
        return inicio >= entrada_.size() ? std::string_view{} : std::string_view(entrada_).substr(inicio);
    }

    bool especial() const { return eh_especial(url_.esquema); }

    // Characters that end the authority, host and port; '\' only counts for
    // special schemes, where browsers have always treated it as '/'.
    bool fim_de_autoridade(int c) const {
        return c == kFim || c == '/' || c == '?' || c == '#' || (especial() && c == '\\');
    }

    bool passo(int c) {
        switch (estado_) {
            case Estado::InicioEsquema: return inicio_esquema(c);
            case Estado::Esquema: return esquema(c);
            case Estado::BarrasAutoridadeEspecial: return barras_autoridade_especial(c);
            case Estado::IgnorarBarrasAutoridadeEspecial: return ignorar_barras_autoridade_especial(c);
            case Estado::CaminhoOuAutoridade: return caminho_ou_autoridade(c);
            case Estado::Autoridade: return autoridade(c);
            case Estado::Host: return host(c);
            case Estado::Porta: return porta(c);
            case Estado::Arquivo: return arquivo(c);
            case Estado::BarraArquivo: return barra_arquivo(c);
            case Estado::HostArquivo: return host_arquivo(c);
            case Estado::InicioCaminho: return inicio_caminho(c);
            case Estado::Caminho: return caminho(c);
            case Estado::CaminhoOpaco: return caminho_opaco(c);
            case Estado::Consulta: return consulta(c);
            case Estado::Fragmento: return fragmento(c);
        }
        return false;
    }

    bool inicio_esquema(int c) {
        // Without a base URL there is nothing a scheme-less input could be
        // relative to, so anything but a scheme is a failure.
        if (!eh_alfa(c)) return false;
        buffer_.push_back(minuscula_ascii(static_cast<char>(c)));
        estado_ = Estado::Esquema;
        return true;
    }

    // The scheme is lower-cased, so "HTTP:" gives "http". "file" has its own states, and special
    // schemes expect "//". Other schemes go to authority or path only when a '/' follows the ':',
    // and that '/' is skipped here. Anything else, like "mailto:a@b", gets an opaque path.
    bool esquema(int c) {
        if (eh_alfanumerico(c) || c == '+' || c == '-' || c == '.') {
            buffer_.push_back(minuscula_ascii(static_cast<char>(c)));
            return true;
        }
        if (c != ':') return false;
        url_.esquema = std::move(buffer_);
        buffer_.clear();
        if (url_.esquema == "file") {
            estado_ = Estado::Arquivo;
        } else if (especial()) {
            estado_ = Estado::BarrasAutoridadeEspecial;
        } else if (restante().starts_with('/')) {
            estado_ = Estado::CaminhoOuAutoridade;
            ++ponteiro_;
        } else {
            caminho_opaco_ = true;
            estado_ = Estado::CaminhoOpaco;
        }
        return true;
    }

    bool barras_autoridade_especial(int c) {
        estado_ = Estado::IgnorarBarrasAutoridadeEspecial;
        if (c == '/' && restante().starts_with('/')) {
            ++ponteiro_;
        } else {
            --ponteiro_;
        }
        return true;
    }

    bool ignorar_barras_autoridade_especial(int c) {
        // "http:example.com" and "http:\\\\example.com" still name a host.
        if (c != '/' && c != '\\') {
            estado_ = Estado::Autoridade;
            --ponteiro_;
        }
        return true;
    }

    bool caminho_ou_autoridade(int c) {
        if (c == '/') {
            estado_ = Estado::Autoridade;
        } else {
            estado_ = Estado::Caminho;
            --ponteiro_;
        }
        return true;
    }

    bool autoridade(int c) {
        if (c == '@') {
            // Only the last '@' ends the userinfo; earlier ones belong to the password.
            if (arroba_vista_) buffer_.insert(0, "%40");
            arroba_vista_ = true;
            for (char ch : buffer_) {
                if (ch == ':' && !senha_vista_) {
                    senha_vista_ = true;
                    continue;
                }
                codificar_percentual(senha_vista_ ? url_.senha : url_.usuario, std::string_view(&ch, 1),
                                     Conjunto::InfoUsuario);
            }
            buffer_.clear();
            return true;
        }
        if (fim_de_autoridade(c)) {
            if (arroba_vista_ && buffer_.empty()) return false;
            // Re-read what was buffered, this time as host and port.
            ponteiro_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            estado_ = Estado::Host;
            return true;
        }
        buffer_.push_back(static_cast<char>(c));
        return true;
    }

    bool guardar_host() {
        // Non-special schemes get the opaque host rules; special schemes get domain or IP parsing.
        auto host = analisar_host(buffer_, !especial());
        if (!host) return false;
        url_.host = std::move(*host);
        buffer_.clear();
        return true;
    }

    bool host(int c) {
        if (c == ':' && !dentro_colchetes_) {
            if (buffer_.empty()) return false;
            if (!guardar_host()) return false;
            estado_ = Estado::Porta;
            return true;
        }
        if (fim_de_autoridade(c)) {
            --ponteiro_;
            if (especial() && buffer_.empty()) return false;
            if (!guardar_host()) return false;
            estado_ = Estado::InicioCaminho;
            return true;
        }
        if (c == '[') dentro_colchetes_ = true;
        if (c == ']') dentro_colchetes_ = false;
        buffer_.push_back(static_cast<char>(c));
        return true;
    }

    bool porta(int c) {
        if (eh_digito(c)) {
            // Saturate so that a long run of digits cannot overflow.
            porta_lida_ = std::min<std::uint32_t>(porta_lida_ * 10 + static_cast<std::uint32_t>(c - '0'), 100000);
            buffer_.push_back(static_cast<char>(c));
            return true;
        }
        if (!fim_de_autoridade(c)) return false;
        if (!buffer_.empty()) {
            if (porta_lida_ > 65535) return false;
            const auto valor = static_cast<std::uint16_t>(porta_lida_);
            if (porta_padrao(url_.esquema) != valor) url_.porta = valor;
            buffer_.clear();
        }
        estado_ = Estado::InicioCaminho;
        --ponteiro_;
        return true;
    }

    bool arquivo(int c) {
        // File URLs always get a host, empty when none is given, even "file:x".
        url_.host = std::string();
        if (c == '/' || c == '\\') {
            estado_ = Estado::BarraArquivo;
        } else {
            estado_ = Estado::Caminho;
            --ponteiro_;
        }
        return true;
    }

    bool barra_arquivo(int c) {
        if (c == '/' || c == '\\') {
            estado_ = Estado::HostArquivo;
        } else {
            estado_ = Estado::Caminho;
            --ponteiro_;
        }
        return true;
    }

    bool host_arquivo(int c) {
        if (c != kFim && c != '/' && c != '\\' && c != '?' && c != '#') {
            buffer_.push_back(static_cast<char>(c));
            return true;
        }
        --ponteiro_;
        if (eh_letra_de_unidade(buffer_)) {
            // "file://C:/x" is a drive, not a host; the buffer becomes the first
            // path segment.
            estado_ = Estado::Caminho;
            return true;
        }
        if (!buffer_.empty()) {
            auto host = analisar_host(buffer_, false);
            if (!host) return false;
            url_.host = *host == "localhost" ? std::string() : std::move(*host);
            buffer_.clear();
        }
        estado_ = Estado::InicioCaminho;
        return true;
    }

    bool inicio_caminho(int c) {
        if (especial()) {
            estado_ = Estado::Caminho;
            if (c != '/' && c != '\\') --ponteiro_;
        } else if (c == '?') {
            url_.consulta = std::string();
            estado_ = Estado::Consulta;
        } else if (c == '#') {
            url_.fragmento = std::string();
            estado_ = Estado::Fragmento;
        } else if (c != kFim) {
            estado_ = Estado::Caminho;
            if (c != '/') --ponteiro_;
        }
        return true;
    }

    void encurtar_caminho() {
        // A file URL's drive letter is its root and cannot be climbed out of.
        if (url_.esquema == "file" && segmentos_.size() == 1 && eh_letra_de_unidade_normalizada(segmentos_[0])) return;
        if (!segmentos_.empty()) segmentos_.pop_back();
    }

    // Each slash or terminator closes the buffered segment. For example, "/a/../b" drops "a" at
    // "..", and "/a/." at the end adds an empty segment, giving "/a/". In non-special schemes '\'
    // is kept as a literal character.
    bool caminho(int c) {
        const bool barra = c == '/' || (especial() && c == '\\');
        if (!barra && c != kFim && c != '?' && c != '#') {
            const char ch = static_cast<char>(c);
            codificar_percentual(buffer_, std::string_view(&ch, 1), Conjunto::Caminho);
            return true;
        }
        if (eh_segmento_ponto_ponto(buffer_)) {
            encurtar_caminho();
            // "/a/.." keeps a trailing slash: the result is "/", not "".
            if (!barra) segmentos_.emplace_back();
        } else if (eh_segmento_ponto(buffer_)) {
            if (!barra) segmentos_.emplace_back();
        } else {
            if (url_.esquema == "file" && segmentos_.empty() && eh_letra_de_unidade(buffer_)) buffer_[1] = ':';
            segmentos_.push_back(buffer_);
        }
        buffer_.clear();
        if (c == '?') {
            url_.consulta = std::string();
            estado_ = Estado::Consulta;
        } else if (c == '#') {
            url_.fragmento = std::string();
            estado_ = Estado::Fragmento;
        }
        return true;
    }

    // Only controls and non-ASCII bytes are escaped, so an opaque path stays nearly literal, other
    // spaces included.
    bool caminho_opaco(int c) {
        if (c == '?') {
            url_.consulta = std::string();
            estado_ = Estado::Consulta;
        } else if (c == '#') {
            url_.fragmento = std::string();
            estado_ = Estado::Fragmento;
        } else if (c == ' ' && (restante().starts_with('?') || restante().starts_with('#'))) {
            // A trailing space would be lost if the query or fragment were later
            // dropped, so it is escaped to keep the URL round-tripping.
            url_.caminho += "%20";
        } else if (c != kFim) {
            const char ch = static_cast<char>(c);
            codificar_percentual(url_.caminho, std::string_view(&ch, 1), Conjunto::ControleC0);
        }
        return true;
    }

    // The query is buffered whole and escaped once at its end, with the set chosen by the scheme.
    bool consulta(int c) {
        if (c == '#' || c == kFim) {
            // Special schemes also escape "'" for the sake of old servers that
            // mishandle it.
            codificar_percentual(*url_.consulta, buffer_, especial() ? Conjunto::ConsultaEspecial : Conjunto::Consulta);
            buffer_.clear();
            if (c == '#') {
                url_.fragmento = std::string();
                estado_ = Estado::Fragmento;
            }
            return true;
        }
        buffer_.push_back(static_cast<char>(c));
        return true;
    }

    // Fragments are escaped byte by byte as they arrive.
    bool fragmento(int c) {
        if (c != kFim) {
            const char ch = static_cast<char>(c);
            codificar_percentual(*url_.fragmento, std::string_view(&ch, 1), Conjunto::Fragmento);
        }
        return true;
    }

    std::string entrada_;
    // Signed because states step back one byte and autoridade rewinds over a whole buffer.
    std::ptrdiff_t ponteiro_ = 0;
    Estado estado_ = Estado::InicioEsquema;
    // Shared by the scheme, authority, host, port, file host, path segment and query states; every
    // hand-off clears it.
    std::string buffer_;
    bool arroba_vista_ = false;
    bool senha_vista_ = false;
    bool dentro_colchetes_ = false;
    std::uint32_t porta_lida_ = 0;
    bool caminho_opaco_ = false;
    // Joined with "/" by executar unless the path is opaque, which is written straight to
    // url_.caminho.
    std::vector<std::string> segmentos_;
    Url url_;
};

// Leading/trailing controls and spaces, and tabs/newlines anywhere, are
// artefacts of copy-and-paste; browsers ignore them, so we do too.
std::string preprocessar(std::string_view entrada) {
    // Anything up to 0x20 counts, so every C0 control and the space are trimmed from both ends.
    const auto eh_c0_ou_espaco = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!entrada.empty() && eh_c0_ou_espaco(entrada.front())) entrada.remove_prefix(1);
    while (!entrada.empty() && eh_c0_ou_espaco(entrada.back())) entrada.remove_suffix(1);
    std::string limpa;
    limpa.reserve(entrada.size());
    for (char c : entrada) {
        if (c != '\t' && c != '\n' && c != '\r') limpa.push_back(c);
    }
    // Sanitized here so the parser and pertence can assume valid UTF-8.
    return sanear_utf8(limpa);
}

}  // namespace

// Returns nullopt on any failure; with no base URL, a relative input such as "/x" always fails.
std::optional<Url> analisar_url(std::string_view entrada) {
    return Analisador(preprocessar(entrada)).executar();
}

std::string serializar_origem(const Url& url) {
    if (url.esquema == "blob") {
        // A blob URL belongs to the web origin that created it, which is
        // spelled out in its path.
        const auto interna = analisar_url(url.caminho);
        if (interna && (interna->esquema == "http" || interna->esquema == "https")) return serializar_origem(*interna);
        return "null";
    }
    const bool tupla = url.esquema == "http" || url.esquema == "https" || url.esquema == "ws" || url.esquema == "wss" ||
                       url.esquema == "ftp";
    if (!tupla || !url.host) return "null";
    std::string origem = url.esquema + "://" + *url.host;
    if (url.porta) origem += ":" + std::to_string(*url.porta);
    return origem;
}

// '+' becomes a space before percent-decoding, so an escaped plus survives: "a+b%2Bc" gives "a
// b+c".
std::string decodificar_formulario(std::string_view texto) {
    std::string sem_mais(texto);
    std::replace(sem_mais.begin(), sem_mais.end(), '+', ' ');
    return corrigir_utf8(decodificar_percentual(sem_mais));
}

// Form-style encoding: letters, digits and "*-._" stay, a space becomes '+', and any other byte is
// escaped in upper-case hex, so "a b&c" gives "a+b%26c".
std::string codificar_para_url(std::string_view texto) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string saida;
  saida.reserve(texto.size());
  for (const char c : texto) {
    const auto byte = static_cast<unsigned char>(c);
    if (eh_alfanumerico(byte) || c == '*' || c == '-' || c == '.' || c == '_') {
      saida += c;
    } else if (c == ' ') {
      saida += '+';
    } else {
      saida += '%';
      saida += kHex[byte >> 4];
      saida += kHex[byte & 0x0F];
    }
  }
  return saida;
}

// True only for a URL that parses with scheme http or https and a non-empty host.
bool endereco_web(std::string_view endereco) {
  const auto url = analisar_url(endereco);
  return url && (url->esquema == "http" || url->esquema == "https") && url->host && !url->host->empty();
}

}  // namespace quintara
