/* Times one start of a windowed program as the display sees it, the same way for any program:
 * from the fork to its first top-level window being mapped, and to the first time that window
 * shows a painted screen (more than a few hundred pixels apart from its background colour: text,
 * borders; a blank or single-colour window is not a screen yet). The window's contents are read
 * back whenever the X server reports drawing in it (DAMAGE), so nothing polls the program. Then,
 * after a pause, the proportional set size of the program and every process it started (WebKit's
 * web and network processes), and the program is ended.
 *
 *   arranque-medir PAUSA_MS COMMAND [ARGS...]
 *
 * Prints one line: "janela_ms pintura_ms pss_kb". Run under an X server (Xvfb).
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { PIXELS_DE_CONTEUDO = 400, LIMITE_MS = 60000, MAX_PROCESSOS = 4096 };

static double agora_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignorar_erro(Display *tela, XErrorEvent *erro) {
    (void)tela;
    (void)erro;
    return 0;  // a window may vanish between an event and the read of its contents
}

static long pid_da_janela(Display *tela, Window janela) {
    Atom tipo;
    int formato;
    unsigned long itens, resto;
    unsigned char *valor = NULL;
    long pid = -1;
    if (XGetWindowProperty(tela, janela, XInternAtom(tela, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &tipo,
                           &formato, &itens, &resto, &valor) == Success &&
        valor && itens == 1 && formato == 32) {
        pid = (long)*(unsigned long *)valor;
    }
    if (valor) XFree(valor);
    return pid;
}

/* Whether the window shows a screen: the most common of a grid of samples is the background, and
 * enough pixels differ from it. */
static int tem_conteudo(Display *tela, Window janela) {
    XWindowAttributes atributos;
    if (!XGetWindowAttributes(tela, janela, &atributos) || atributos.map_state != IsViewable) return 0;
    XImage *imagem = XGetImage(tela, janela, 0, 0, atributos.width, atributos.height, AllPlanes, ZPixmap);
    if (!imagem) return 0;
    uint32_t amostras[64];
    int n = 0;
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 8; ++j) {
            amostras[n++] = XGetPixel(imagem, atributos.width * j / 9, atributos.height * i / 9) & 0xffffff;
        }
    }
    uint32_t fundo = amostras[0];
    int melhor = 0;
    for (int i = 0; i < n; ++i) {
        int vezes = 0;
        for (int j = 0; j < n; ++j) vezes += amostras[j] == amostras[i];
        if (vezes > melhor) melhor = vezes, fundo = amostras[i];
    }
    long diferentes = 0;
    for (int y = 0; y < atributos.height && diferentes < PIXELS_DE_CONTEUDO; ++y) {
        for (int x = 0; x < atributos.width; ++x) diferentes += (XGetPixel(imagem, x, y) & 0xffffff) != fundo;
    }
    XDestroyImage(imagem);
    return diferentes >= PIXELS_DE_CONTEUDO;
}

static long pai_de(long pid) {
    char caminho[64], linha[1024];
    snprintf(caminho, sizeof caminho, "/proc/%ld/stat", pid);
    FILE *arquivo = fopen(caminho, "r");
    if (!arquivo) return -1;
    const size_t lidos = fread(linha, 1, sizeof linha - 1, arquivo);
    fclose(arquivo);
    linha[lidos] = '\0';
    const char *fim = strrchr(linha, ')');
    long pai = -1;
    if (!fim || sscanf(fim + 2, "%*c %ld", &pai) != 1) return -1;
    return pai;
}

static long pss_kb(long pid) {
    char caminho[64], linha[256];
    snprintf(caminho, sizeof caminho, "/proc/%ld/smaps_rollup", pid);
    FILE *arquivo = fopen(caminho, "r");
    if (!arquivo) return 0;
    long kb = 0;
    while (fgets(linha, sizeof linha, arquivo)) {
        if (sscanf(linha, "Pss: %ld kB", &kb) == 1) break;
    }
    fclose(arquivo);
    return kb;
}

/* The PSS of `raiz` and of all its descendants. */
static long pss_da_arvore(long raiz) {
    static long pids[MAX_PROCESSOS], pais[MAX_PROCESSOS];
    int n = 0;
    DIR *proc = opendir("/proc");
    struct dirent *entrada;
    while (proc && (entrada = readdir(proc)) && n < MAX_PROCESSOS) {
        char *fim;
        const long pid = strtol(entrada->d_name, &fim, 10);
        if (*fim || pid <= 0) continue;
        pids[n] = pid;
        pais[n++] = pai_de(pid);
    }
    if (proc) closedir(proc);
    static long arvore[MAX_PROCESSOS];
    int m = 0;
    arvore[m++] = raiz;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            if (pais[j] == arvore[i] && m < MAX_PROCESSOS) arvore[m++] = pids[j];
        }
    }
    long total = 0;
    for (int i = 0; i < m; ++i) total += pss_kb(arvore[i]);
    return total;
}

static int descende_de(long pid, long raiz) {
    for (int passos = 0; pid > 1 && passos < 64; ++passos, pid = pai_de(pid)) {
        if (pid == raiz) return 1;
    }
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "uso: %s PAUSA_MS COMANDO [ARGUMENTOS...]\n", argv[0]);
        return 2;
    }
    const int pausa_ms = atoi(argv[1]);
    Display *tela = XOpenDisplay(NULL);
    int evento_dano, erro_dano;
    if (!tela || !XDamageQueryExtension(tela, &evento_dano, &erro_dano)) {
        fprintf(stderr, "arranque-medir: no X display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignorar_erro);
    XSelectInput(tela, DefaultRootWindow(tela), SubstructureNotifyMask);
    XSync(tela, False);

    const double inicio = agora_ms();
    const pid_t filho = fork();
    if (filho == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    Window janela = None;
    double janela_ms = -1, pintura_ms = -1;
    while (pintura_ms < 0 && agora_ms() - inicio < LIMITE_MS) {
        struct pollfd espera = {.fd = ConnectionNumber(tela), .events = POLLIN};
        if (!XPending(tela)) poll(&espera, 1, janela == None ? 20 : 50);
        int status;
        if (waitpid(filho, &status, WNOHANG) == filho) {
            fprintf(stderr, "arranque-medir: %s ended before painting\n", argv[2]);
            return 1;
        }
        while (XPending(tela)) {
            XEvent evento;
            XNextEvent(tela, &evento);
            if (evento.type == MapNotify && janela == None && !evento.xmap.override_redirect) {
                const Window mapeada = evento.xmap.window;
                XWindowAttributes atributos;
                if (XGetWindowAttributes(tela, mapeada, &atributos) && atributos.width >= 400 &&
                    descende_de(pid_da_janela(tela, mapeada), filho)) {
                    janela = mapeada;
                    janela_ms = agora_ms() - inicio;
                    XDamageCreate(tela, janela, XDamageReportNonEmpty);
                }
            } else if (evento.type == evento_dano + XDamageNotify) {
                XDamageSubtract(tela, ((XDamageNotifyEvent *)&evento)->damage, None, None);
            }
        }
        // Looked at after every batch of reports, and every 50 ms without one: a missed report
        // costs at most that much, never the whole run.
        if (janela != None && tem_conteudo(tela, janela)) pintura_ms = agora_ms() - inicio;
    }
    long pss = 0;
    if (pintura_ms >= 0) {
        usleep((useconds_t)pausa_ms * 1000);
        pss = pss_da_arvore(filho);
    }
    kill(filho, SIGTERM);
    for (int i = 0; i < 100 && waitpid(filho, NULL, WNOHANG) == 0; ++i) usleep(50000);
    if (waitpid(filho, NULL, WNOHANG) == 0) {
        kill(filho, SIGKILL);
        waitpid(filho, NULL, 0);
    }
    XCloseDisplay(tela);
    if (pintura_ms < 0) {
        fprintf(stderr, "arranque-medir: %s painted nothing in %d s\n", argv[2], LIMITE_MS / 1000);
        return 1;
    }
    printf("%.1f %.1f %ld\n", janela_ms, pintura_ms, pss);
    return 0;
}
