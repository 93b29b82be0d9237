/*
 * Test support: a temporary folder removed on destruction, and in-memory fakes of the system
 * services that record what they were asked and can be told to fail. It also provides ComAmbiente,
 * which points the configuration folder into a temporary root and installs the fakes, plus small
 * file and process helpers. ComAmbiente's constructor installs the fakes and its destructor
 * installs an empty Servicos, so code running between them reaches only fakes.
 */
#include "apoio.hpp"

#include "comum/erro.hpp"
#include "comum/identidade.hpp"
#include "cripto/chave_sessao.hpp"
#include "sistema/servicos.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace quintara::teste {

PastaTemporaria::PastaTemporaria() {
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and then
    // kept as the path.
    std::string modelo = (std::filesystem::temp_directory_path() / "cofre-teste-XXXXXX").string();
    if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp falhou");
    caminho_ = modelo;
}

PastaTemporaria::~PastaTemporaria() {
    std::error_code ignorado;
    // Owner permissions are restored first, since a test may have locked the folder and remove_all
    // would then fail; errors are ignored so the destructor never throws.
    std::filesystem::permissions(caminho_, std::filesystem::perms::owner_all, ignorado);
    std::filesystem::remove_all(caminho_, ignorado);
}

std::optional<std::string> CredenciaisFalsas::ler(const std::string& servico, const std::string& usuario) {
    // With falhar set, every operation throws before touching entradas.
    if (falhar) throw Erro("O cofre de senhas não está disponível.");
    const auto achada = entradas.find({servico, usuario});
    if (achada == entradas.end()) return std::nullopt;
    return achada->second;
}

void CredenciaisFalsas::gravar(const std::string& servico, const std::string& usuario, const std::string& segredo) {
    if (falhar) throw Erro("O cofre de senhas não está disponível.");
    entradas[{servico, usuario}] = segredo;
}

void CredenciaisFalsas::apagar(const std::string& servico, const std::string& usuario) {
    if (falhar) throw Erro("O cofre de senhas não está disponível.");
    entradas.erase({servico, usuario});
}

std::optional<std::filesystem::path> DialogosFalsos::escolher_pasta(std::string_view, const std::string& titulo) {
    titulos.push_back(titulo);
    // Each call records its title and consumes the next queued answer in order; with none left it
    // answers as a cancelled dialog.
    if (respostas.empty()) return std::nullopt;
    auto resposta = respostas.front();
    respostas.erase(respostas.begin());
    return resposta;
}

std::optional<std::filesystem::path> DialogosFalsos::abrir_arquivo(std::string_view janela,
                                                                   const FiltroDeArquivos& filtro) {
    filtros.push_back(filtro);
    // The open and save dialogs share the folder queue; opening records its filter and an empty
    // title.
    return escolher_pasta(janela, "");
}

std::optional<std::filesystem::path> DialogosFalsos::salvar_arquivo(std::string_view janela, const std::string& nome) {
    return escolher_pasta(janela, nome);
}

std::optional<std::vector<ArquivoEscolhido>> DialogosFalsos::escolher_arquivos(std::string_view,
                                                                               const std::string& titulo,
                                                                               const FiltroDeArquivos& filtro) {
    titulos.push_back(titulo);
    filtros.push_back(filtro);
    if (respostas_arquivos.empty()) return std::nullopt;
    auto resposta = respostas_arquivos.front();
    respostas_arquivos.erase(respostas_arquivos.begin());
    return resposta;
}

void LixeiraFalsa::mover(const std::filesystem::path& item) {
    if (recusar) throw Erro("Lixeira indisponível.");
    movidos.push_back(item);
    if (ao_mover) ao_mover(item);
    // The item is recorded and the hook run before deletion, so the hook still finds it on disk.
    std::filesystem::remove_all(item);
}

std::vector<std::string> JanelasFalsas::rotulos() {
    std::vector<std::string> lista;
    for (const Aberta& aberta : abertas) lista.push_back(aberta.descricao.rotulo);
    return lista;
}

void JanelasFalsas::abrir(const DescricaoJanela& descricao) {
    // exchange clears antes_de_abrir before running it, so the hook fires on the next open only,
    // even if it opens a window itself.
    if (auto corrida = std::exchange(antes_de_abrir, nullptr)) corrida();
    if (achar(descricao.rotulo)) throw Erro("a window labelled `" + descricao.rotulo + "` already exists");
    abertas.push_back(Aberta{descricao});
}

JanelasFalsas::Aberta* JanelasFalsas::achar(std::string_view rotulo) {
    for (Aberta& aberta : abertas) {
        if (aberta.descricao.rotulo == rotulo) return &aberta;
    }
    return nullptr;
}

void JanelasFalsas::restaurar(std::string_view rotulo) {
    Aberta* aberta = achar(rotulo);
    // A label listed in recusar behaves as a missing window.
    if (!aberta || recusar.contains(rotulo)) throw Erro("window `" + std::string(rotulo) + "` not found");
    aberta->minimizada = false;
}

void JanelasFalsas::focar(std::string_view rotulo) {
    Aberta* aberta = achar(rotulo);
    if (!aberta || recusar.contains(rotulo)) throw Erro("window `" + std::string(rotulo) + "` not found");
    ++aberta->focos;
}

void JanelasFalsas::fechar(std::string_view rotulo) {
    // Every request is recorded, including those that then throw.
    pedidos_de_fechar.emplace_back(rotulo);
    if (!achar(rotulo) || recusar.contains(rotulo)) throw Erro("window `" + std::string(rotulo) + "` not found");
    if (ao_fechar) ao_fechar(rotulo);
    // A label in lentas stays open after a successful request, so esperar_fecharem times out on
    // it.
    if (lentas.contains(rotulo)) return;
    std::erase_if(abertas, [rotulo](const Aberta& aberta) { return aberta.descricao.rotulo == rotulo; });
}

void JanelasFalsas::descartar(std::string_view rotulo) {
    pedidos_de_fechar.emplace_back(rotulo);
    if (!achar(rotulo) || recusar.contains(rotulo)) throw Erro("window `" + std::string(rotulo) + "` not found");
    // Unlike fechar, ao_fechar is not run and lentas has no effect.
    descartadas.emplace_back(rotulo);
    std::erase_if(abertas, [rotulo](const Aberta& aberta) { return aberta.descricao.rotulo == rotulo; });
}

void JanelasFalsas::salvar(std::string_view rotulo) {
    // ao_salvar runs only for an open window; otherwise the call returns at once.
    if (achar(rotulo) && ao_salvar) ao_salvar(rotulo);
}

void JanelasFalsas::cancelar_saidas(std::string_view rotulo) {
    saidas_canceladas.emplace_back(rotulo);
}

void NotificacoesFalsas::mostrar(const std::string& titulo, const std::string& corpo) {
    mostradas.emplace_back(titulo, corpo);
}

void NavegadorFalso::abrir(const std::string& endereco) {
    abertos.push_back(endereco);
    if (ao_abrir) ao_abrir(endereco);
}

ComAmbiente::ComAmbiente() {
    ::setenv("XDG_CONFIG_HOME", (raiz.caminho() / "config").c_str(), 1);
    Servicos falsos;
    falsos.credenciais = &credenciais_falsas;
    falsos.dialogos = &dialogos_falsos;
    falsos.lixeira = &lixeira_falsa;
    falsos.janelas = &janelas_falsas;
    falsos.notificacoes = &notificacoes_falsas;
    falsos.navegador = &navegador_falso;
    instalar_servicos(falsos);
    limpar_chave_sessao();
}

ComAmbiente::~ComAmbiente() {
    instalar_servicos({});
    limpar_chave_sessao();
}

std::filesystem::path ComAmbiente::arquivo_config() const {
    return raiz.caminho() / "config" / identidade().identificador / "config.json";
}

// Every byte of the key is the given value: chave_de(7) is TAMANHO_CHAVE bytes of 0x07.
Chave chave_de(std::uint8_t byte) {
    std::array<std::uint8_t, TAMANHO_CHAVE> bytes;
    bytes.fill(byte);
    return Chave(bytes);
}

// Runs the command through the shell and returns its standard output; a nonzero pclose status
// throws with the captured output appended.
std::string saida_de(const std::string& comando) {
    FILE* processo = ::popen(comando.c_str(), "r");
    if (!processo) throw std::runtime_error("popen failed: " + comando);
    std::string saida;
    std::array<char, 4096> bloco;
    while (const std::size_t lidos = std::fread(bloco.data(), 1, bloco.size(), processo))
        saida.append(bloco.data(), lidos);
    const int estado = ::pclose(processo);
    if (estado != 0)
        throw std::runtime_error("command failed (" + std::to_string(estado) + "): " + comando + "\n" + saida);
    return saida;
}

std::string repetir(std::string_view pedaco, std::size_t vezes) {
    std::string texto;
    for (std::size_t i = 0; i < vezes; ++i) texto += pedaco;
    return texto;
}

std::string ler_arquivo(const std::filesystem::path& caminho) {
    // A missing file gives an empty string: nothing is read from the unopened stream.
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream bytes;
    bytes << arquivo.rdbuf();
    return bytes.str();
}

void escrever_arquivo(const std::filesystem::path& caminho, std::string_view bytes) {
    // Missing parent folders are created first, then any existing file is truncated.
    std::filesystem::create_directories(caminho.parent_path());
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    arquivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quintara::teste
