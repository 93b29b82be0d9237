/*
 * Picks a save dialog's starting folder: the XDG pictures folder for a name with an image
 * extension, documents otherwise, and home when that folder is unset or not a directory.
 */
#include "host/pasta_para_salvar.hpp"

#include "cofre/caminhos.hpp"

#include <glib.h>

#include <system_error>

namespace quintara {

std::filesystem::path pasta_para_salvar(std::string_view nome) {
    const GUserDirectory tipo =
        tem_extensao_imagem(std::filesystem::path(nome)) ? G_USER_DIRECTORY_PICTURES : G_USER_DIRECTORY_DOCUMENTS;
    if (const gchar* pasta = g_get_user_special_dir(tipo)) {
        std::error_code erro;
        if (std::filesystem::is_directory(pasta, erro)) return pasta;
    }
    return g_get_home_dir();
}

}  // namespace quintara
