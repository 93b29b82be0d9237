#!/usr/bin/env python3
"""Start-up benchmark, run by bench/arranque.sh under a virtual display and a private session:
start to first painted screen of the main window, against a bare WebKitGTK window showing a static
page, both timed the same way by arranque-medir (fork to the first time the window shows a screen,
as the X server sees it), in the same run, alternating, several rounds; medians. The program is
started in the three states a user starts in: no vault chosen, a plain vault open, a protected
vault locked. Also the total PSS of each program and its web processes once its screen is up.
Prints figures and the goals (1.2 × the bare window; 200 MB), judges nothing.

    bench/arranque.py BIN_DIR COFRE_PLANO ROUNDS [OTHER_EXECUTABLE]

BIN_DIR holds arranque-medir, arranque-janela-nua, cofre-quintara and cofre-rotear. COFRE_PLANO is
the open vault (one the program may write into); the locked one is a small generated vault,
protected by cofre-rotear.
OTHER_EXECUTABLE, if given, is another build of the program measured alongside (e.g. main's, for
an A/B in the same run).
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

RAIZ = pathlib.Path(__file__).resolve().parents[1]

IDENTIFICADOR = "br.com.quintara.cofre"
PAUSA_MS = 2000  # after the first paint, before the PSS is read: the screen's data has come in
META_RAZAO = 1.2
META_PSS_MB = 200


def medir(medidor, comando, ambiente):
    r = subprocess.run([medidor, str(PAUSA_MS), *comando], env=ambiente, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"arranque: {comando[0]} failed: {r.stderr.strip()}")
    janela, pintura, pss = r.stdout.split()
    return float(janela), float(pintura), int(pss) / 1024


def ambiente_com(pasta, cofre):
    """A settings folder of its own: the program starts in the state `cofre` gives."""
    config = pathlib.Path(pasta) / "config"
    (config / IDENTIFICADOR).mkdir(parents=True, exist_ok=True)
    arquivo = config / IDENTIFICADOR / "config.json"
    if cofre:
        arquivo.write_text(json.dumps({"pasta_cofre": str(cofre)}))
    elif arquivo.exists():
        arquivo.unlink()
    return dict(os.environ, XDG_CONFIG_HOME=str(config), XDG_DATA_HOME=str(pathlib.Path(pasta) / "dados"),
                XDG_CACHE_HOME=str(pathlib.Path(pasta) / "cache"), NO_AT_BRIDGE="1")


def preparar(binarios, pasta):
    """The locked vault: what it holds does not change the lock screen."""
    protegido = pasta / "protegido"
    subprocess.run([sys.executable, str(RAIZ / "bench" / "gerar_cofre.py"), str(protegido),
                    "--pacientes", "20", "--documentos", "100"], check=True, capture_output=True)
    # The password goes on standard input, never in the command line.
    pedido = json.dumps({"comando": "proteger_com_senha", "args": {"senha": "senha da bancada de arranque"}})
    r = subprocess.run([str(binarios / "cofre-rotear"), "--linhas"], input=pedido + "\n", capture_output=True,
                       text=True, env=ambiente_com(pasta / "protegendo", protegido))
    if r.returncode != 0 or "erro" in json.loads(r.stdout or "{}"):
        sys.exit(f"arranque: protecting the locked vault failed: {r.stdout}{r.stderr}")
    return protegido


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    binarios = pathlib.Path(sys.argv[1])
    rodadas = int(sys.argv[3])
    medidor = str(binarios / "arranque-medir")
    nua = str(binarios / "arranque-janela-nua")
    executaveis = {"": str(binarios / "cofre-quintara")}
    if len(sys.argv) == 5:
        executaveis = {" (outro)": sys.argv[4], **executaveis}
    medidas = {}
    with tempfile.TemporaryDirectory() as pasta:
        plano, protegido = sys.argv[2], preparar(binarios, pathlib.Path(pasta))
        estados = {"sem cofre": None, "cofre aberto": plano, "cofre trancado": protegido}
        casos = [("janela nua", [nua], ambiente_com(pasta + "/nua", None))]
        for sufixo, executavel in executaveis.items():
            for estado, cofre in estados.items():
                casos.append((estado + sufixo, [executavel], ambiente_com(f"{pasta}/{estado}{sufixo}", cofre)))
        # One discarded round warms the page cache for every program alike.
        for rodada in range(rodadas + 1):
            for nome, comando, ambiente in casos:
                figura = medir(medidor, comando, ambiente)
                if rodada:
                    medidas.setdefault(nome, []).append(figura)
            print(f"round {rodada}/{rodadas} done", file=sys.stderr)

    base = statistics.median(p for _, p, _ in medidas["janela nua"])
    print(f"start → first painted screen, median of {rodadas} (window mapped / painted / total PSS)")
    for nome, figuras in medidas.items():
        janela = statistics.median(j for j, _, _ in figuras)
        pintura = statistics.median(p for _, p, _ in figuras)
        pss = statistics.median(m for _, _, m in figuras)
        razao = "" if nome == "janela nua" else f"   {pintura / base:.2f} × the bare window"
        print(f"  {nome:<26} {janela:6.0f} ms {pintura:6.0f} ms {pss:6.0f} MB{razao}")
    print(f"goals: ≤{META_RAZAO} × the bare window; total PSS ≤{META_PSS_MB} MB")
    print("(PSS splits a shared page among every process that maps it: other WebKit programs running at the "
          "same time lower it; compare at rest)")


if __name__ == "__main__":
    main()
