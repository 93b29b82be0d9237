/*
 * Fills the "{{key}}" fields of a template's Markdown with values from a Campos map, and builds
 * the placeholder and value pairs the editor uses to complete a document that is already open.
 * preencher_modelo writes each value or placeholder inside "==" highlighting. Both it and
 * par_para_completar build placeholders through espaco_reservado, which names the field with
 * descrever_campo, so the placeholder written into a document is the same text that is later
 * searched for. Values pass through sem_destaque on both paths.
 */
#include "modelos/preencher.hpp"

#include "comum/utf8.hpp"

#include <algorithm>
#include <array>

namespace quintara {

namespace {

// Searched in this order by descrever_campo, so if a key were listed twice only its first
// description would ever be used.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> DESCRICOES{{
    {"hoje", "data"},
    {"finalidade", "finalidade"},
    {"solicitante", "quem pediu o documento"},
    {"valor_recibo", "valor recebido"},
    {"paciente.nome", "nome do paciente"},
    {"paciente.nascimento", "data de nascimento"},
    {"paciente.documento", "documento do paciente"},
    {"paciente.responsavel_nome", "nome do responsável legal"},
    {"paciente.responsavel_linha", "responsável (nome e CPF)"},
    {"paciente.pagador", "nome de quem pagou"},
    {"paciente.assinante", "nome de quem assina"},
    {"profissional.nome", "seu nome"},
    {"profissional.profissao", "profissão"},
    {"profissional.registro", "conselho e número de registro"},
    {"profissional.titulacao", "titulação"},
    {"outros_profissionais", "outros profissionais e registros"},
    {"timbre.linha2", "profissão e registro"},
    {"timbre.linha3", "endereço e contato"},
    {"clinica.local", "endereço do atendimento"},
    {"clinica.cidade_data", "cidade e data"},
    {"contrato.valor", "valor da sessão"},
    {"contrato.duracao", "duração da sessão"},
    {"contrato.dia_hora", "dia e horário das sessões"},
    {"contrato.frequencia", "frequência"},
    {"contrato.modalidade", "presencial ou on-line"},
    {"contrato.plataforma", "plataforma do atendimento on-line"},
    {"contrato.remarcacao", "regras de remarcação e falta"},
    {"sessoes.primeira", "data de início"},
    {"sessoes.periodo", "período de atendimento"},
    {"sessoes.ultimas", "datas e horários"},
}};

// Every occurrence of `de`, left to right without overlap, replaced by `por`.
std::string substituir(std::string_view texto, std::string_view de, std::string_view por) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t inicio = 0;;) {
        const std::size_t achado = texto.find(de, inicio);
        if (achado == std::string_view::npos) {
            saida.append(texto.substr(inicio));
            return saida;
        }
        saida.append(texto.substr(inicio, achado - inicio)).append(por);
        // The search resumes past the whole of `de`, so matches never overlap: "a==b==c" with "=="
        // made "=" gives "a=b=c".
        inicio = achado + de.size();
    }
}

// "==" inside a value would end the highlight early.
std::string sem_destaque(std::string_view valor) {
    return substituir(valor, "==", "=");
}

// For the key "paciente.nome" this gives "[preencher: nome do paciente]". The "==" is left to the
// callers, so par_para_completar can reuse the bare text.
std::string espaco_reservado(std::string_view chave) {
    return "[preencher: " + descrever_campo(chave) + "]";
}

}  // namespace

std::string preencher_modelo(std::string_view texto, const Campos& campos) {
    std::string saida;
    saida.reserve(texto.size() + 256);
    for (;;) {
        // The search always starts at the front of what remains. In "{{a{{b}}" the key is
        // therefore "a{{b", because a second "{{" before the "}}" stays inside the key.
        const std::size_t abre = texto.find("{{");
        if (abre == std::string_view::npos) break;
        const std::size_t fecha = texto.find("}}", abre + 2);
        // Breaking here lets the final append copy everything from the unclosed "{{" on,
        // unchanged.
        if (fecha == std::string_view::npos) break;
        saida.append(texto.substr(0, abre));
        // The key is trimmed first and only then has "\_" made "_", so "{{ paciente\_nome }}"
        // looks up "paciente_nome".
        const std::string chave = substituir(aparar_espacos(texto.substr(abre + 2, fecha - abre - 2)), "\\_", "_");
        const auto campo = campos.find(chave);
        // A key that is present but null takes the same placeholder branch as a key that is
        // missing.
        if (campo != campos.end() && campo->second) {
            // An empty value writes nothing at all, not even an empty "====".
            if (!campo->second->empty()) saida.append("==").append(sem_destaque(*campo->second)).append("==");
        } else {
            saida.append("==").append(espaco_reservado(chave)).append("==");
        }
        // Dropping everything up to and including "}}" means the text between two fields is copied
        // exactly once, on the next pass.
        texto.remove_prefix(fecha + 2);
    }
    saida.append(texto);
    return saida;
}

std::string descrever_campo(std::string_view chave) {
    for (const auto& [conhecida, descricao] : DESCRICOES) {
        if (conhecida == chave) return std::string(descricao);
    }
    // Only a key missing from the table is split, at its first colon: "nota: observação livre"
    // gives "observação livre".
    const std::size_t dois_pontos = chave.find(':');
    if (dois_pontos != std::string_view::npos) return aparar_espacos(chave.substr(dois_pontos + 1));
    return aparar_espacos(chave);
}

std::optional<std::pair<std::string, std::string>> par_para_completar(std::string_view chave,
                                                                      const std::optional<std::string>& valor) {
    if (!valor) return std::nullopt;
    const std::string aparado = aparar_espacos(*valor);
    if (aparado.empty()) return std::nullopt;
    // The placeholder is built from the key exactly as given, while the value is trimmed before
    // "==" is reduced.
    return std::pair{espaco_reservado(chave), sem_destaque(aparado)};
}

std::vector<std::pair<std::string, std::string>> pares_para_completar(const Campos& campos) {
    std::vector<std::pair<std::string, std::string>> pares;
    for (const auto& [chave, valor] : campos) {
        if (auto par = par_para_completar(chave, valor)) pares.push_back(std::move(*par));
    }
    // Sorting orders the pairs by placeholder and then by value. std::unique, comparing
    // placeholders only, then keeps the first pair of each run, which has the smallest value. Keys
    // "a:x" with "Z" and "b:x" with "A" both give "[preencher: x]", and only the pair with "A"
    // stays.
    std::sort(pares.begin(), pares.end());
    const auto mesmo_reservado = [](const auto& a, const auto& b) { return a.first == b.first; };
    pares.erase(std::unique(pares.begin(), pares.end(), mesmo_reservado), pares.end());
    return pares;
}

}  // namespace quintara
