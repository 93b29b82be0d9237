#include "host/menu_da_vista.hpp"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace quintara {
namespace {

// One item of a menu, with its submenu's items, if any.
struct Item {
    WebKitContextMenuAction acao;
    std::vector<Item> submenu = {};
    bool operator==(const Item&) const = default;
};
using Itens = std::vector<Item>;

constexpr auto SEPARADOR = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
constexpr auto DO_PROGRAMA = WEBKIT_CONTEXT_MENU_ACTION_CUSTOM;  // an item of the host's own

std::ostream& operator<<(std::ostream& saida, const Item& item) {
    saida << item.acao;
    if (item.submenu.empty()) return saida;
    saida << "{";
    for (const Item& dentro : item.submenu) saida << dentro << " ";
    return saida << "}";
}

// A menu as the web view proposes it: its own items, in its own words, a separator for SEPARADOR,
// and for DO_PROGRAMA an item of no stock action, as the web view's Unicode characters are.
WebKitContextMenu* menu_de(const Itens& itens) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (const Item& item : itens) {
        WebKitContextMenuItem* novo = nullptr;
        if (item.acao == SEPARADOR) {
            novo = webkit_context_menu_item_new_separator();
        } else if (item.acao == DO_PROGRAMA) {
            GSimpleAction* acao = g_simple_action_new("caractere", nullptr);
            novo = webkit_context_menu_item_new_from_gaction(G_ACTION(acao), "LRM", nullptr);
            g_object_unref(acao);
        } else {
            novo = webkit_context_menu_item_new_from_stock_action(item.acao);
        }
        if (!item.submenu.empty()) {
            WebKitContextMenu* submenu = menu_de(item.submenu);
            webkit_context_menu_item_set_submenu(novo, submenu);
            g_object_unref(submenu);
        }
        webkit_context_menu_append(menu, novo);
    }
    return menu;
}

Itens itens_de(WebKitContextMenu* menu) {
    Itens itens;
    for (GList* i = webkit_context_menu_get_items(menu); i; i = i->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(i->data);
        WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item);
        itens.push_back({webkit_context_menu_item_get_stock_action(item), submenu ? itens_de(submenu) : Itens{}});
    }
    return itens;
}

WebKitContextMenuItem* item_em(WebKitContextMenu* menu, guint posicao) {
    return webkit_context_menu_get_item_at_position(menu, posicao);
}

// What a window can do beyond the web view: the main and document windows paste images from other
// programs and save the vault's images; the panel window does neither and opens only https links.
AcoesDoMenu do_cofre() {
    return {.colar = [] {}, .salvar_imagem = [](const std::string&) {}, .so_https = false};
}
AcoesDoMenu do_painel() {
    return {.colar = {}, .salvar_imagem = {}, .so_https = true};
}

constexpr char PAGINA[] = "app://localhost/index.html";
constexpr char PAINEL[] = "app://localhost/index.html?painel=1";
constexpr char IMAGEM_DO_COFRE[] = "blob:app://localhost/42c3c7ce-71af-4bca-825c-4e31884b1c6f";

const Itens UNICODE = {{DO_PROGRAMA}, {DO_PROGRAMA}};
// The editor's menu, on a word selected or at the caret alike.
const Itens DO_EDITOR = {{WEBKIT_CONTEXT_MENU_ACTION_CUT},
                         {WEBKIT_CONTEXT_MENU_ACTION_COPY},
                         {WEBKIT_CONTEXT_MENU_ACTION_PASTE},
                         {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT},
                         {WEBKIT_CONTEXT_MENU_ACTION_DELETE},
                         {SEPARADOR},
                         {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
                         {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI},
                         {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU,
                          {{WEBKIT_CONTEXT_MENU_ACTION_BOLD},
                           {WEBKIT_CONTEXT_MENU_ACTION_ITALIC},
                           {WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE},
                           {SEPARADOR},
                           {WEBKIT_CONTEXT_MENU_ACTION_OUTLINE}}},
                         {SEPARADOR},
                         {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, UNICODE}};
// A field's menu, and a misspelt word's: every item works, and stays as it is.
const Itens DE_CAMPO = {{WEBKIT_CONTEXT_MENU_ACTION_CUT},
                        {WEBKIT_CONTEXT_MENU_ACTION_COPY},
                        {WEBKIT_CONTEXT_MENU_ACTION_PASTE},
                        {WEBKIT_CONTEXT_MENU_ACTION_DELETE},
                        {SEPARADOR},
                        {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
                        {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI},
                        {SEPARADOR},
                        {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, UNICODE}};
const Itens DE_ORTOGRAFIA = {{WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS},
                             {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS},
                             {SEPARADOR},
                             {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING},
                             {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING},
                             {SEPARADOR},
                             {WEBKIT_CONTEXT_MENU_ACTION_COPY}};
const Itens DE_IMAGEM = {{WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW},
                         {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK},
                         {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD},
                         {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD}};
const Itens DE_LINK = {{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK},
                       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW},
                       {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK},
                       {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD}};

// The menus the web view proposes in the program's windows, by where they open (as it proposed them
// to real right clicks there), and what each offers: only the items that work there, in the web
// view's order, with no separator at an end or beside another, and the host's own "Colar" and
// "Salvar imagem como" in place of the web view's where the window has them.
TEST(MenuDaVista, OffersByWhereItOpensOnlyWhatWorksThere) {
    struct Caso {
        const char* onde;
        LugarDoMenu lugar;
        AcoesDoMenu acoes;
        Itens proposto;
        Itens oferecido;
    };
    const Caso casos[] = {
        {"a vault image in the editor or the image viewer: saved under its name, copied; not opened, its address not "
         "copied",
         {.link = "", .imagem = IMAGEM_DO_COFRE, .pagina = PAGINA},
         do_cofre(),
         DE_IMAGEM,
         {{DO_PROGRAMA}, {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD}}},
        {"a picture the panel draws from data (its two-factor code): only copied",
         {.link = "", .imagem = "data:image/png;base64,iVBORw0KGgo=", .pagina = PAINEL},
         do_painel(),
         DE_IMAGEM,
         {{WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD}}},
        {"an image the page holds, in a window that saves no vault image: only copied",
         {.link = "", .imagem = IMAGEM_DO_COFRE, .pagina = PAINEL},
         do_painel(),
         DE_IMAGEM,
         {{WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD}}},
        {"the editor, a word selected: the host's paste; of the font, bold and italic, no underline, no outline",
         {.link = "", .imagem = "", .pagina = PAGINA},
         do_cofre(),
         DO_EDITOR,
         {{WEBKIT_CONTEXT_MENU_ACTION_CUT},
          {WEBKIT_CONTEXT_MENU_ACTION_COPY},
          {DO_PROGRAMA},
          {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT},
          {WEBKIT_CONTEXT_MENU_ACTION_DELETE},
          {SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
          {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI},
          {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU,
           {{WEBKIT_CONTEXT_MENU_ACTION_BOLD}, {WEBKIT_CONTEXT_MENU_ACTION_ITALIC}}},
          {SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, UNICODE}}},
        {"a field of the panel: every editing item, the web view's own paste",
         {.link = "", .imagem = "", .pagina = PAINEL},
         do_painel(),
         DE_CAMPO,
         DE_CAMPO},
        {"a misspelt word: the spelling items",
         {.link = "", .imagem = "", .pagina = PAGINA},
         do_painel(),
         DE_ORTOGRAFIA,
         DE_ORTOGRAFIA},
        {"a link of the program's own pages (the panel's menu entry): nothing, a click follows it",
         {.link = "app://localhost/pacientes", .imagem = "", .pagina = PAINEL},
         do_painel(),
         DE_LINK,
         {}},
        {"an https link of the panel: opened in the browser, its address copied; not downloaded",
         {.link = "https://www.gov.br/receitafederal", .imagem = "", .pagina = PAINEL},
         do_painel(),
         DE_LINK,
         {{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK},
          {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW},
          {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD}}},
        {"an http link of the panel, which no click opens there: its address copied",
         {.link = "http://exemplo.com.br/", .imagem = "", .pagina = PAINEL},
         do_painel(),
         DE_LINK,
         {{WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD}}},
        {"outside a text field: nothing that moves the page",
         {.link = "", .imagem = "", .pagina = PAGINA},
         do_cofre(),
         {{WEBKIT_CONTEXT_MENU_ACTION_GO_BACK},
          {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD},
          {WEBKIT_CONTEXT_MENU_ACTION_STOP},
          {WEBKIT_CONTEXT_MENU_ACTION_RELOAD}},
         {}},
        {"the separators left around items taken out",
         {.link = "", .imagem = "", .pagina = PAGINA},
         do_painel(),
         {{SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK},
          {SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_COPY},
          {SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
          {SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
          {SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, {{WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE}}},
          {SEPARADOR},
          {WEBKIT_CONTEXT_MENU_ACTION_STOP},
          {SEPARADOR}},
         {{WEBKIT_CONTEXT_MENU_ACTION_COPY}, {SEPARADOR}, {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL}}},
        {"an empty menu", {.link = "", .imagem = "", .pagina = PAGINA}, do_cofre(), {}, {}},
    };
    for (const Caso& caso : casos) {
        WebKitContextMenu* menu = menu_de(caso.proposto);
        montar_menu(menu, caso.lugar, caso.acoes);
        EXPECT_EQ(itens_de(menu), caso.oferecido) << caso.onde;
        g_object_unref(menu);
    }
}

// The host's items do the window's own work: "Colar" its paste, "Salvar imagem como" the save of
// the image the menu opened on; each greyed out as the web view's own was.
TEST(MenuDaVista, TheHostsItemsRunTheWindowsOwnActions) {
    int colados = 0;
    std::vector<std::string> salvas;
    const AcoesDoMenu acoes{.colar = [&] { ++colados; },
                            .salvar_imagem = [&](const std::string& endereco) { salvas.push_back(endereco); },
                            .so_https = false};

    WebKitContextMenu* editor = menu_de(DO_EDITOR);
    montar_menu(editor, {.link = "", .imagem = "", .pagina = PAGINA}, acoes);
    GAction* colar = webkit_context_menu_item_get_gaction(item_em(editor, 2));
    EXPECT_TRUE(g_action_get_enabled(colar));
    g_action_activate(colar, nullptr);
    EXPECT_EQ(colados, 1);
    g_object_unref(editor);

    // Nothing on the clipboard: the web view greys its paste out.
    WebKitContextMenu* vazio = menu_de({{WEBKIT_CONTEXT_MENU_ACTION_PASTE}});
    g_simple_action_set_enabled(G_SIMPLE_ACTION(webkit_context_menu_item_get_gaction(item_em(vazio, 0))), FALSE);
    montar_menu(vazio, {.link = "", .imagem = "", .pagina = PAGINA}, acoes);
    EXPECT_EQ(itens_de(vazio), Itens{{DO_PROGRAMA}});
    EXPECT_FALSE(g_action_get_enabled(webkit_context_menu_item_get_gaction(item_em(vazio, 0))));
    g_object_unref(vazio);

    WebKitContextMenu* imagem = menu_de(DE_IMAGEM);
    montar_menu(imagem, {.link = "", .imagem = IMAGEM_DO_COFRE, .pagina = PAGINA}, acoes);
    g_action_activate(webkit_context_menu_item_get_gaction(item_em(imagem, 0)), nullptr);
    EXPECT_EQ(salvas, std::vector<std::string>{IMAGEM_DO_COFRE});
    EXPECT_EQ(colados, 1);
    g_object_unref(imagem);
}

}  // namespace
}  // namespace quintara
