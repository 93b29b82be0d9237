#pragma once
// The user's settings: one small record in "config.json" in the per-user settings folder,
// read afresh by every reader and rewritten whole by every writer.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quintara {

struct Config {
    std::optional<std::string> pasta_cofre;
    std::optional<std::string> servidor;
    std::optional<std::string> profissional;
    std::optional<bool> avisos;  // unset counts as on

    bool operator==(const Config&) const = default;
};

// The settings folder joined with "config.json"; creates the folder (and parents) on every
// call. Throws Erro with the system's description.
std::filesystem::path caminho_config();

// Never fails: a missing, unreadable or malformed file gives every field unset.
Config ler_config();

// The file's exact bytes for a record: four keys in order, two-space indent, no final newline.
std::string serializar_config(const Config& config);

// Rewrites the whole file atomically. Throws Erro with the failure's text.
void salvar_config(const Config& config);

// Reads the record, lets `mudar` change it and writes it back, with no other change of the
// settings made by this process in between. Throws Erro when the write fails.
void alterar_config(const std::function<void(Config&)>& mudar);

// The vault folder, or Erro "Escolha a pasta do cofre primeiro." / "A pasta do cofre não foi
// encontrada. Ela foi movida ou o disco está desconectado?"
std::filesystem::path exigir_pasta_cofre();

}  // namespace quintara
