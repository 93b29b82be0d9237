/*
 * Tests filling a template. Each {{key}} becomes its value wrapped in "==" marks, or a
 * "==[preencher: description]==" placeholder when the key is absent or its value is null, and it
 * disappears when the value is empty. descrever_campo gives the description: a fixed phrase for a
 * known exact key, otherwise the trimmed text after the first colon, otherwise the trimmed key.
 * par_para_completar and pares_para_completar turn field values into (placeholder, value) pairs,
 * using the same description and trimming the value.
 */
#include "modelos/preencher.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(PreencherModelo, FillsEachFieldByItsKey) {
    // Values are optional: nullopt asks for a placeholder while "" removes the field. The empty
    // key is an ordinary entry, matched by "{{}}" and "{{ }}".
    const Campos campos = {
        {"paciente.nome", "Ana Souza"},
        {"finalidade", std::nullopt},
        {"solicitante", ""},
        {"igual", "a-==b"},
        {"tres", "x===y"},
        {"quatro", "x====y"},
        {"espacos", "  com espaços  "},
        {"clinica.cidade_data", "Recife, 2 de maio de 2024"},
        {"nome da escola: escola do paciente", "Escola Municipal"},
        {"", "vazia preenchida"},
    };
    struct Caso {
        const char* modelo;
        const char* esperado;
    } casos[] = {
        {"Nome: {{paciente.nome}}.", "Nome: ==Ana Souza==."},
        {"{{finalidade}}", "==[preencher: finalidade]=="},  // null
        {"a{{solicitante}}b", "ab"},                        // empty value: the field disappears
        {"{{escola}}", "==[preencher: escola]=="},          // not sent
        {"{{igual}}", "==a-=b=="},
        {"{{tres}} {{quatro}}", "==x==y== ==x==y=="},  // left to right, no overlap
        {"{{espacos}}", "==  com espaços  =="},        // the value is not trimmed
        {"{{ paciente.nome\t}}", "==Ana Souza=="},
        {"{{\u00a0paciente.nome\u2003}}", "==Ana Souza=="},                   // Unicode white space
        {"{{\u200bpaciente.nome}}", "==[preencher: \u200bpaciente.nome]=="},  // zero width space is not white space
        {"{{clinica.cidade\\_data}}", "==Recife, 2 de maio de 2024=="},
        {"{{paciente\\\\_nome}}", "==[preencher: paciente\\_nome]=="},  // "\\_": one backslash stays
        {"{{nome da escola: escola do paciente}}", "==Escola Municipal=="},
        {"{{outra escola:  escola do paciente }}", "==[preencher: escola do paciente]=="},
        {"{{a:b:c}}", "==[preencher: b:c]=="},
        {"{{}}", "==vazia preenchida=="},  // the empty key is a key too
        {"{{ }}", "==vazia preenchida=="},
        {"{{{paciente.nome}}}", "==[preencher: {paciente.nome]==}"},
        {"{{paciente.nome}} e {{paciente.nome", "==Ana Souza== e {{paciente.nome"},
        {"antes {{ sem fim {{paciente.nome}}", "antes ==[preencher: sem fim {{paciente.nome]=="},
        {"{{x}", "{{x}"},
        {"}}{{", "}}{{"},
        {"", ""},
        {"sem campos == nenhum", "sem campos == nenhum"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(preencher_modelo(caso.modelo, campos), caso.esperado) << caso.modelo;
    }
}

TEST(DescreverCampo, KnownKeysThenTheTextAfterAColonThenTheKey) {
    const std::pair<const char*, const char*> conhecidas[] = {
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
    };
    for (const auto& [chave, descricao] : conhecidas) {
        // Each known key must map to exactly its phrase.
        EXPECT_EQ(descrever_campo(chave), descricao) << chave;
        // The placeholder of a known key names it by its description.
        EXPECT_EQ(preencher_modelo(std::string("{{") + chave + "}}", {}),
                  std::string("==[preencher: ") + descricao + "]==");
    }
    const std::pair<const char*, const char*> outras[] = {
        {" hoje", "hoje"},  // only an exact key is known; the rest is trimmed
        {"Hoje", "Hoje"},
        {"paciente.nome ", "paciente.nome"},
        {"escola", "escola"},
        {"nome da escola: escola do paciente", "escola do paciente"},
        {"a:", ""},
        {":hoje", "hoje"},
        {"", ""},
        {" \u3000 ", ""},
    };
    for (const auto& [chave, descricao] : outras) EXPECT_EQ(descrever_campo(chave), descricao) << chave;
}

TEST(ParParaCompletar, ThePlaceholderOfTheKeyAsSentAndTheTrimmedValue) {
    using Par = std::optional<std::pair<std::string, std::string>>;
    // The value is trimmed, newline included, and each "==" becomes "=", giving "Ana =Souza=". The
    // placeholder carries no "==" marks.
    EXPECT_EQ(par_para_completar("paciente.nome", "  Ana ==Souza== \n"),
              Par({"[preencher: nome do paciente]", "Ana =Souza="}));
    // A null value, an empty value, or one with only white space (a no-break space included) gives
    // no pair.
    EXPECT_EQ(par_para_completar("paciente.nome", std::nullopt), Par());
    EXPECT_EQ(par_para_completar("paciente.nome", ""), Par());
    EXPECT_EQ(par_para_completar("paciente.nome", " \t\u00a0"), Par());
    // The key is neither trimmed nor unescaped before it is looked up.
    EXPECT_EQ(par_para_completar(" hoje", "1"), Par({"[preencher: hoje]", "1"}));
    EXPECT_EQ(par_para_completar("clinica.cidade\\_data", "x"), Par({"[preencher: clinica.cidade\\_data]", "x"}));
    // The colon rule still applies, so "x: escola" is described as "escola".
    EXPECT_EQ(par_para_completar("x: escola", "y"), Par({"[preencher: escola]", "y"}));
}

TEST(ParesParaCompletar, SortedByPlaceholderThenValueOnePerPlaceholder) {
    // "hoje" and "data" both describe as "data", and "valor" and "x: valor" both as "valor". For
    // "valor", sorting by value keeps "a" over "b". The null finalidade and blank solicitante give
    // no pair.
    const Campos campos = {
        {"hoje", "2024-05-02"},   {"data", "2024-05-01"},  // describes itself as "data", like hoje
        {"valor", "b"},           {"x: valor", "a"},       // describes itself as "valor" too
        {"paciente.nome", "Ana"}, {"finalidade", std::nullopt},
        {"solicitante", "   "},   {"Zeta", "z"},
    };
    const std::vector<std::pair<std::string, std::string>> esperado = {
        {"[preencher: Zeta]", "z"},  // bytes: upper case first
        {"[preencher: data]", "2024-05-01"},
        {"[preencher: nome do paciente]", "Ana"},
        {"[preencher: valor]", "a"},
    };
    EXPECT_EQ(pares_para_completar(campos), esperado);
    EXPECT_TRUE(pares_para_completar({}).empty());
}

}  // namespace
}  // namespace quintara
