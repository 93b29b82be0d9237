// programa-de-fora: another program of the desktop, for the end-to-end tests of what reaches the
// program's windows from outside. It uses the system clipboard (CLIPBOARD) and drags through GTK 3,
// as a screenshot tool, an image viewer or a file manager does:
//
//   programa-de-fora imagem PNG          owns the clipboard with the image of the file PNG, as a
//                                        screenshot tool does (gtk_clipboard_set_image: GTK offers
//                                        it as image/png, image/jpeg, image/bmp, image/tiff, ...)
//   programa-de-fora imagem-bmp-tiff PNG owns it with that image as image/bmp and image/tiff only
//   programa-de-fora arquivos ARQ...     owns it with the files as a file manager copies them:
//                                        x-special/gnome-copied-files ("copy", then one file: URI
//                                        a line), text/uri-list (the URIs, CRLF after each) and
//                                        text (UTF8_STRING, text/plain, ...: the paths, one a line)
//   programa-de-fora texto TEXTO         owns it with plain text
//   programa-de-fora arrastar-uri ARQ... shows a window whose drag gives the files as
//                                        text/uri-list only
//   programa-de-fora arrastar-gerenciador ARQ...
//                                        the same window offering what a file manager's icon view
//                                        offers: x-special/gnome-icon-list, text/uri-list,
//                                        UTF8_STRING and COMPOUND_TEXT
//   programa-de-fora alvos               prints the targets the clipboard's owner offers, one a line
//   programa-de-fora ler ALVO            writes what the clipboard's owner gives as ALVO to stdout
//
// The clipboard modes print "pronto" once they own the clipboard; the drag modes print
// "pronto X Y", the middle of their window on the screen, once it is shown, then for each drag
// "entregue ALVO" for every target the drop asked for and "fim ok" or "fim falhou" when the drag
// ends. They keep what they offer until their standard input ends or reads "sair", or until
// SIGTERM or SIGINT, and then end with status 0. A file named may be missing (a test removes one
// after the copy): only its address is offered. Nothing is written but standard output and
// standard error; a bad call gets a sentence on standard error and status 2.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

enum { COPIADOS, LISTA_DE_URIS, TEXTO, LISTA_DE_ICONES, BMP, TIFF };

// The files of the modes that offer files: their file: URIs and their paths, in the order given.
static gchar** uris;
static gchar** caminhos;
static GdkPixbuf* imagem;
static gboolean arrasto_falhou;

static void dizer(const char* linha) {
  fputs(linha, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

static void tomar_arquivos(int quantos, char** nomes) {
  uris = g_new0(gchar*, quantos + 1);
  caminhos = g_new0(gchar*, quantos + 1);
  for (int i = 0; i < quantos; i++) {
    GFile* arquivo = g_file_new_for_commandline_arg(nomes[i]);
    uris[i] = g_file_get_uri(arquivo);
    caminhos[i] = g_file_get_path(arquivo);
    g_object_unref(arquivo);
  }
}

// "copy\n" and the URIs, one a line, as GTK 3 file managers put copied files.
static gchar* arquivos_copiados(void) {
  gchar* lista = g_strjoinv("\n", uris);
  gchar* texto = g_strconcat("copy\n", lista, NULL);
  g_free(lista);
  return texto;
}

// A file manager's icon list: each URI, then the icon's place and size on its view.
static gchar* lista_de_icones(void) {
  GString* texto = g_string_new(NULL);
  for (int i = 0; uris[i]; i++) g_string_append_printf(texto, "%s\r%d:%d:%d:%d\r\n", uris[i], 10 + 60 * i, 10, 48, 48);
  return g_string_free(texto, FALSE);
}

static void dar_arquivos(GtkSelectionData* dados, guint tipo) {
  if (tipo == LISTA_DE_URIS) {
    gtk_selection_data_set_uris(dados, uris);
  } else if (tipo == TEXTO) {
    gchar* texto = g_strjoinv("\n", caminhos);
    gtk_selection_data_set_text(dados, texto, -1);
    g_free(texto);
  } else {
    gchar* texto = tipo == COPIADOS ? arquivos_copiados() : lista_de_icones();
    gtk_selection_data_set(dados, gtk_selection_data_get_target(dados), 8, (const guchar*)texto, (gint)strlen(texto));
    g_free(texto);
  }
}

static void dar_da_area(GtkClipboard* area, GtkSelectionData* dados, guint tipo, gpointer nada) {
  (void)area;
  (void)nada;
  if (tipo != BMP && tipo != TIFF) {
    dar_arquivos(dados, tipo);
    return;
  }
  gchar* bytes = NULL;
  gsize tamanho = 0;
  GError* erro = NULL;
  if (!gdk_pixbuf_save_to_buffer(imagem, &bytes, &tamanho, tipo == BMP ? "bmp" : "tiff", &erro, NULL)) {
    fprintf(stderr, "programa-de-fora: a imagem não virou %s: %s\n", tipo == BMP ? "BMP" : "TIFF", erro->message);
    g_error_free(erro);
    return;
  }
  gtk_selection_data_set(dados, gtk_selection_data_get_target(dados), 8, (const guchar*)bytes, (gint)tamanho);
  g_free(bytes);
}

static void largar_da_area(GtkClipboard* area, gpointer nada) {
  (void)area;
  (void)nada;
}

static gboolean ler_entrada(GIOChannel* canal, GIOCondition condicao, gpointer nada) {
  (void)condicao;
  (void)nada;
  gchar* linha = NULL;
  const GIOStatus estado = g_io_channel_read_line(canal, &linha, NULL, NULL, NULL);
  const gboolean sair = estado == G_IO_STATUS_EOF || estado == G_IO_STATUS_ERROR || (linha && g_str_has_prefix(linha, "sair"));
  g_free(linha);
  if (!sair) return G_SOURCE_CONTINUE;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

static gboolean ao_sinal(gpointer nada) {
  (void)nada;
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

static void arrasto_pede(GtkWidget* fonte, GdkDragContext* contexto, GtkSelectionData* dados, guint tipo, guint hora, gpointer nada) {
  (void)fonte;
  (void)contexto;
  (void)hora;
  (void)nada;
  dar_arquivos(dados, tipo);
  gchar* alvo = gdk_atom_name(gtk_selection_data_get_target(dados));
  gchar* linha = g_strconcat("entregue ", alvo, NULL);
  dizer(linha);
  g_free(linha);
  g_free(alvo);
}

static gboolean arrasto_falha(GtkWidget* fonte, GdkDragContext* contexto, GtkDragResult resultado, gpointer nada) {
  (void)fonte;
  (void)contexto;
  (void)resultado;
  (void)nada;
  arrasto_falhou = TRUE;
  return FALSE;
}

static void arrasto_comeca(GtkWidget* fonte, GdkDragContext* contexto, gpointer nada) {
  (void)fonte;
  (void)contexto;
  (void)nada;
  arrasto_falhou = FALSE;
}

static void arrasto_acaba(GtkWidget* fonte, GdkDragContext* contexto, gpointer nada) {
  (void)fonte;
  (void)contexto;
  (void)nada;
  dizer(arrasto_falhou ? "fim falhou" : "fim ok");
}

static gboolean janela_mostrada(GtkWidget* janela, GdkEvent* evento, gpointer nada) {
  (void)evento;
  (void)nada;
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(janela), &x, &y);
  char linha[64];
  snprintf(linha, sizeof linha, "pronto %d %d", x + gtk_widget_get_allocated_width(janela) / 2,
           y + gtk_widget_get_allocated_height(janela) / 2);
  dizer(linha);
  return FALSE;
}

// The drag source: a small window in the screen's bottom right corner, away from the program's
// windows, that starts a drag of the files with the left button.
static void mostrar_fonte(const GtkTargetEntry* alvos, int quantos, GdkDragAction acoes) {
  GtkWidget* janela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(janela), "Programa de fora");
  gtk_window_set_default_size(GTK_WINDOW(janela), 240, 160);
  GdkDisplay* tela_toda = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(tela_toda);
  GdkRectangle tela;
  gdk_monitor_get_geometry(monitor ? monitor : gdk_display_get_monitor(tela_toda, 0), &tela);
  gtk_window_move(GTK_WINDOW(janela), tela.x + tela.width - 280, tela.y + tela.height - 200);
  GtkWidget* fonte = gtk_event_box_new();
  gchar* nomes = g_strjoinv("\n", caminhos);
  gtk_container_add(GTK_CONTAINER(fonte), gtk_label_new(nomes));
  g_free(nomes);
  gtk_container_add(GTK_CONTAINER(janela), fonte);
  gtk_drag_source_set(fonte, GDK_BUTTON1_MASK, alvos, quantos, acoes);
  g_signal_connect(fonte, "drag-begin", G_CALLBACK(arrasto_comeca), NULL);
  g_signal_connect(fonte, "drag-data-get", G_CALLBACK(arrasto_pede), NULL);
  g_signal_connect(fonte, "drag-failed", G_CALLBACK(arrasto_falha), NULL);
  g_signal_connect(fonte, "drag-end", G_CALLBACK(arrasto_acaba), NULL);
  g_signal_connect(janela, "map-event", G_CALLBACK(janela_mostrada), NULL);
  g_signal_connect(janela, "delete-event", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(janela);
}

static int ler_da_area(GtkClipboard* area, const char* alvo) {
  if (alvo == NULL) {
    GdkAtom* alvos = NULL;
    gint quantos = 0;
    if (!gtk_clipboard_wait_for_targets(area, &alvos, &quantos)) {
      fputs("programa-de-fora: a área de transferência não oferece nada.\n", stderr);
      return 1;
    }
    for (gint i = 0; i < quantos; i++) {
      gchar* nome = gdk_atom_name(alvos[i]);
      dizer(nome);
      g_free(nome);
    }
    g_free(alvos);
    return 0;
  }
  GtkSelectionData* dados = gtk_clipboard_wait_for_contents(area, gdk_atom_intern(alvo, FALSE));
  if (dados == NULL || gtk_selection_data_get_length(dados) < 0) {
    fprintf(stderr, "programa-de-fora: a área de transferência não dá %s.\n", alvo);
    return 1;
  }
  fwrite(gtk_selection_data_get_data(dados), 1, (size_t)gtk_selection_data_get_length(dados), stdout);
  gtk_selection_data_free(dados);
  return 0;
}

static int uso(void) {
  fputs("uso: programa-de-fora imagem PNG | imagem-bmp-tiff PNG | arquivos ARQ... | texto TEXTO |\n"
        "     arrastar-uri ARQ... | arrastar-gerenciador ARQ... | alvos | ler ALVO\n",
        stderr);
  return 2;
}

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    fputs("programa-de-fora: sem tela (DISPLAY).\n", stderr);
    return 2;
  }
  if (argc < 2) return uso();
  const char* modo = argv[1];
  const int resto = argc - 2;
  char** argumentos = argv + 2;
  GtkClipboard* area = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);

  if (strcmp(modo, "alvos") == 0 && resto == 0) return ler_da_area(area, NULL);
  if (strcmp(modo, "ler") == 0 && resto == 1) return ler_da_area(area, argumentos[0]);

  gboolean arrasto = FALSE;
  if ((strcmp(modo, "imagem") == 0 || strcmp(modo, "imagem-bmp-tiff") == 0) && resto == 1) {
    GError* erro = NULL;
    imagem = gdk_pixbuf_new_from_file(argumentos[0], &erro);
    if (imagem == NULL) {
      fprintf(stderr, "programa-de-fora: a imagem não abriu: %s\n", erro->message);
      g_error_free(erro);
      return 2;
    }
    if (strcmp(modo, "imagem") == 0) {
      gtk_clipboard_set_image(area, imagem);
    } else {
      static const GtkTargetEntry alvos[] = {{"image/bmp", 0, BMP}, {"image/tiff", 0, TIFF}};
      if (!gtk_clipboard_set_with_data(area, alvos, G_N_ELEMENTS(alvos), dar_da_area, largar_da_area, NULL)) return 1;
    }
  } else if (strcmp(modo, "texto") == 0 && resto == 1) {
    gtk_clipboard_set_text(area, argumentos[0], -1);
  } else if (strcmp(modo, "arquivos") == 0 && resto > 0) {
    tomar_arquivos(resto, argumentos);
    GtkTargetList* lista = gtk_target_list_new(NULL, 0);
    gtk_target_list_add(lista, gdk_atom_intern_static_string("x-special/gnome-copied-files"), 0, COPIADOS);
    gtk_target_list_add_uri_targets(lista, LISTA_DE_URIS);
    gtk_target_list_add_text_targets(lista, TEXTO);
    gint quantos = 0;
    GtkTargetEntry* alvos = gtk_target_table_new_from_list(lista, &quantos);
    const gboolean tomou = gtk_clipboard_set_with_data(area, alvos, (guint)quantos, dar_da_area, largar_da_area, NULL);
    gtk_target_table_free(alvos, quantos);
    gtk_target_list_unref(lista);
    if (!tomou) return 1;
  } else if (strcmp(modo, "arrastar-uri") == 0 && resto > 0) {
    tomar_arquivos(resto, argumentos);
    static const GtkTargetEntry alvos[] = {{"text/uri-list", 0, LISTA_DE_URIS}};
    mostrar_fonte(alvos, G_N_ELEMENTS(alvos), GDK_ACTION_COPY);
    arrasto = TRUE;
  } else if (strcmp(modo, "arrastar-gerenciador") == 0 && resto > 0) {
    tomar_arquivos(resto, argumentos);
    static const GtkTargetEntry alvos[] = {
        {"x-special/gnome-icon-list", 0, LISTA_DE_ICONES},
        {"text/uri-list", 0, LISTA_DE_URIS},
        {"UTF8_STRING", 0, TEXTO},
        {"COMPOUND_TEXT", 0, TEXTO},
    };
    mostrar_fonte(alvos, G_N_ELEMENTS(alvos), GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);
    arrasto = TRUE;
  } else {
    return uso();
  }
  if (!arrasto) dizer("pronto");

  GIOChannel* entrada = g_io_channel_unix_new(0);
  g_io_add_watch(entrada, G_IO_IN | G_IO_HUP | G_IO_ERR, ler_entrada, NULL);
  g_unix_signal_add(SIGTERM, ao_sinal, NULL);
  g_unix_signal_add(SIGINT, ao_sinal, NULL);
  gtk_main();
  g_io_channel_unref(entrada);
  return 0;
}
