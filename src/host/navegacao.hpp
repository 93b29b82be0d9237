#pragma once
// Where a navigation of a window's page may go: only to the application's own pages. Web
// addresses go to the system browser instead; anything else goes nowhere.

#include <string_view>

namespace quintara {

enum class DestinoDaNavegacao { nesta_janela, navegador_do_sistema, recusada };

// `nova_janela`: the page asked for a new window (window.open, target=_blank), which the
// application never opens for a page.
DestinoDaNavegacao decidir_navegacao(std::string_view endereco, bool nova_janela);

}  // namespace quintara
