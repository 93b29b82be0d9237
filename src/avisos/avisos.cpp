#include "avisos/avisos.hpp"

#include "cofre/config.hpp"
#include "comum/tarefas.hpp"
#include "comum/url.hpp"
#include "conta/servidor.hpp"
#include "conta/sessao.hpp"
#include "sistema/notificacoes.hpp"
#include "sistema/servicos.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <string_view>

namespace quintara {

namespace {

constexpr const char* TITULO_CONSULTA = "Consulta nova pelo WhatsApp";
constexpr const char* TITULO_PENDENCIAS = "Pedidos e alertas";
// The longest request line a cursor may make, as the platform's server reads it ("GET ", the
// address's own path, "/api/v1", the news path, the encoded cursor, " HTTP/1.1" and CR LF):
// 8 KiB, the buffer a common web server in front of the platform reads a request line into. A
// longer `agora` would make every later request one the platform cannot take (or that cannot be
// sent at all), and an empty one would send an empty `desde`, which a platform refuses: either
// would silence the reminders until restart.
constexpr std::size_t MAIOR_LINHA_DE_PEDIDO = 8 * 1024;
constexpr std::string_view CAMINHO_NOVIDADES = "/app/novidades?desde=";

std::string caminho_desde(const std::string& desde) {
    return std::string(CAMINHO_NOVIDADES) + codificar_para_url(desde);
}

bool cabe_no_pedido(const std::string& servidor, const std::string& desde) {
    const auto linha = linha_de_pedido_do_painel(servidor, caminho_desde(desde));
    return linha && linha->size() <= MAIOR_LINHA_DE_PEDIDO;
}

std::atomic<std::chrono::milliseconds::rep> intervalo_ms{120'000};

bool digitos(const std::string& texto, std::size_t inicio, std::size_t quantos, int& valor) {
    valor = 0;
    for (std::size_t i = inicio; i < inicio + quantos; ++i) {
        if (texto[i] < '0' || texto[i] > '9') return false;
        valor = valor * 10 + (texto[i] - '0');
    }
    return true;
}

// "sex, 14/03 às 09:30" when `inicio` is exactly "%Y-%m-%dT%H:%M" and a real date.
std::optional<std::string> data_e_hora(const std::string& inicio) {
    if (inicio.size() != 16 || inicio[4] != '-' || inicio[7] != '-' || inicio[10] != 'T' || inicio[13] != ':') {
        return std::nullopt;
    }
    int ano, mes, dia, hora, minuto;
    if (!digitos(inicio, 0, 4, ano) || !digitos(inicio, 5, 2, mes) || !digitos(inicio, 8, 2, dia) ||
        !digitos(inicio, 11, 2, hora) || !digitos(inicio, 14, 2, minuto) || hora > 23 || minuto > 59) {
        return std::nullopt;
    }
    const std::chrono::year_month_day data{std::chrono::year(ano), std::chrono::month(static_cast<unsigned>(mes)),
                                           std::chrono::day(static_cast<unsigned>(dia))};
    if (!data.ok()) return std::nullopt;
    static constexpr std::array<const char*, 7> DIAS = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    const unsigned semana = std::chrono::weekday(std::chrono::sys_days(data)).c_encoding();
    // The digits were checked above, so the fields are copied as written.
    return std::string(DIAS[semana]) + ", " + inicio.substr(8, 2) + "/" + inicio.substr(5, 2) + " às " +
           inicio.substr(11, 5);
}

// `pendencias` as a signed 64-bit integer; 0 for anything else.
std::int64_t pendencias_de(const Json& novidades) {
    if (!novidades.is_object() || !novidades.contains("pendencias")) return 0;
    const Json& valor = novidades["pendencias"];
    if (valor.is_number_unsigned()) {
        const auto sem_sinal = valor.get<std::uint64_t>();
        return sem_sinal > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? 0
                   : static_cast<std::int64_t>(sem_sinal);
    }
    return valor.is_number_integer() ? valor.get<std::int64_t>() : 0;
}

// Whether this pass should ask at all, and where: reminders not switched off and a token stored
// for the address in effect.
std::optional<std::string> servidor_para_avisos() {
    const Config config = ler_config();
    const std::string servidor = resolver_servidor(config);
    if (config.avisos == false) return std::nullopt;
    if (!ler_token_sessao(servidor)) return std::nullopt;
    return servidor;
}

void mostrar_notificacao(const std::string& titulo, const std::string& corpo) {
    try {
        notificacoes().mostrar(titulo, corpo);
    } catch (...) {
        // A notice that cannot be shown is lost; the pass goes on.
    }
}

void proxima_passagem(std::shared_ptr<EstadoAvisos> estado) {
    try {
        if (const auto servidor = servidor_para_avisos()) {
            passo_de_avisos(*estado, std::chrono::system_clock::now(), *servidor, consultar_painel,
                            mostrar_notificacao);
        }
    } catch (...) {
        // Nothing a pass meets may end the loop.
    }
    tarefas::apos(intervalo_avisos(), [estado] { proxima_passagem(estado); });
}

}  // namespace

std::string momento_utc(std::chrono::system_clock::time_point momento) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(momento);
    const std::time_t segundos = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(ms));
    const auto milesimos = (ms - std::chrono::floor<std::chrono::seconds>(ms)).count();
    std::tm utc{};
    gmtime_r(&segundos, &utc);
    char texto[40];
    const std::size_t n = std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(texto + n, sizeof texto - n, ".%03dZ", static_cast<int>(milesimos));
    return texto;
}

std::string texto_da_consulta(const std::string& inicio, const std::string& profissional) {
    return data_e_hora(inicio).value_or(inicio) + " \u00b7 " + profissional;
}

void passo_de_avisos(
    EstadoAvisos& estado, std::chrono::system_clock::time_point agora, const std::string& servidor,
    const std::function<ResultadoPainel(const std::string& servidor, const std::string& caminho)>& consultar,
    const std::function<void(const std::string& titulo, const std::string& corpo)>& mostrar) {
    const std::string desde = estado.cursor ? *estado.cursor : momento_utc(agora);
    const ResultadoPainel resultado = consultar(servidor, caminho_desde(desde));
    if (!resultado.valor) return;
    const Json& novidades = *resultado.valor;
    const bool objeto = novidades.is_object();

    std::string cursor = desde;
    if (objeto && novidades.contains("agora") && novidades["agora"].is_string()) {
        const auto& agora_lido = novidades["agora"].get_ref<const std::string&>();
        // An empty one leaves the `desde` sent. Keeping that `desde` for one too long would have
        // the platform report again, on every pass, what it has just reported: the next pass asks
        // from this one's own moment instead.
        if (!agora_lido.empty()) {
            cursor = cabe_no_pedido(servidor, agora_lido) ? agora_lido : momento_utc(agora);
        }
    }
    if (objeto && novidades.contains("consultas") && novidades["consultas"].is_array()) {
        for (const Json& consulta : novidades["consultas"]) {
            if (!consulta.is_object()) continue;
            const auto inicio = consulta.find("inicio");
            const auto profissional = consulta.find("profissional");
            if (inicio == consulta.end() || !inicio->is_string() || profissional == consulta.end() ||
                !profissional->is_string()) {
                continue;
            }
            mostrar(TITULO_CONSULTA, texto_da_consulta(inicio->get<std::string>(), profissional->get<std::string>()));
        }
    }
    const std::int64_t pendencias = pendencias_de(novidades);
    if (estado.contagem_anterior && pendencias > *estado.contagem_anterior) {
        mostrar(TITULO_PENDENCIAS, std::to_string(pendencias) + " pendência(s) no painel");
    }
    estado.contagem_anterior = pendencias;
    estado.cursor = cursor;
}

std::chrono::milliseconds intervalo_avisos() {
    return std::chrono::milliseconds(intervalo_ms.load());
}

void definir_intervalo_avisos(std::chrono::milliseconds intervalo) {
    intervalo_ms.store(intervalo.count());
}

void acompanhar_avisos() {
    proxima_passagem(std::make_shared<EstadoAvisos>());
}

}  // namespace quintara
