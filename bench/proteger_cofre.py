#!/usr/bin/env python3
"""Benchmark of protecting a vault and of opening the protected vault. Prints figures, judges
nothing.

    bench/proteger_cofre.py [--documentos N] [--pacientes N] [--pasta DIR] [--origem DIR] [--rodadas N]

Generates a realistic plain vault (bench/gerar_cofre.py, 20,000 documents with images and PDFs
by default; --origem copies a plain vault generated before instead), then in one run, repeated
--rodadas times on the same vault (medians printed):
  1. `cp -a` of the vault to a copy, followed by `sync`: the cost of writing the vault once;
  2. proteger_com_senha through build/cofre-rotear (two Argon2id derivations, every file sealed
     and checked, every folder renamed), followed by `sync`, and its ratio to (1);
  3. abrir_cofre of the protected vault, minus one Argon2id derivation: the same command with a
     wrong password costs the process, the password file and the derivation, and nothing else,
     so the difference is the conversion pass over an already converted vault (median of three);
  4. remover_senha through build/cofre-rotear (every file opened and written back plain, every
     folder renamed back), followed by `sync`, and its ratio to (1). Goal for (2) and (4): 1.5 ×.
Each command runs in its own process, as the window's blocking task would, so each ratio counts
its Argon2id derivations (about 0.75 s each here) too.
COFRE_BUILD names the build folder (build/ by default).
"""
import argparse
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RAIZ = pathlib.Path(__file__).resolve().parents[1]
ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"
SENHA = "senha do teste de desempenho"


def cronometrar(comando, **opcoes):
    inicio = time.monotonic()
    r = subprocess.run(comando, capture_output=True, text=True, **opcoes)
    return time.monotonic() - inicio, r


def pedido(comando, senha):
    """One request line for cofre-rotear --linhas: the password goes on standard input, never in
    the command line."""
    return json.dumps({"comando": comando, "args": {"senha": senha}}) + "\n"


def resposta(r):
    linha = json.loads(r.stdout) if r.returncode == 0 and r.stdout.strip() else {"erro": r.stderr}
    return linha.get("erro")


def main():
    argumentos = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argumentos.add_argument("--documentos", type=int, default=20000)
    argumentos.add_argument("--pacientes", type=int, default=1000)
    argumentos.add_argument("--pasta", type=pathlib.Path, help="where to work (a temporary folder by default)")
    argumentos.add_argument("--origem", type=pathlib.Path, help="a plain vault to copy instead of generating one")
    argumentos.add_argument("--rodadas", type=int, default=1, help="rounds over the same vault (medians printed)")
    a = argumentos.parse_args()
    if not ROTEAR.exists():
        sys.exit(f"{ROTEAR} não existe: rode scripts/test (ou cmake --build build) antes.")

    with tempfile.TemporaryDirectory(dir=a.pasta) as temporaria:
        raiz = pathlib.Path(temporaria)
        cofre, copia = raiz / "cofre", raiz / "copia"
        if a.origem:
            subprocess.run(["cp", "-a", str(a.origem), str(cofre)], check=True)
        else:
            subprocess.run([sys.executable, str(RAIZ / "bench" / "gerar_cofre.py"), str(cofre),
                            "--documentos", str(a.documentos), "--pacientes", str(a.pacientes)], check=True)
        arquivos = [p for p in cofre.rglob("*") if p.is_file()]
        tamanho = sum(p.stat().st_size for p in arquivos)
        pacientes = sum(1 for area in ("Pacientes", "Encerrados") if (cofre / area).is_dir()
                        for p in (cofre / area).iterdir() if p.is_dir())
        print(f"vault: {len(arquivos)} files, {tamanho / 2**20:.1f} MiB, {pacientes} patients; build {ROTEAR.parent}")
        configuracao = raiz / "config" / "br.com.quintara.cofre"
        configuracao.mkdir(parents=True)
        (configuracao / "config.json").write_text(json.dumps({"pasta_cofre": str(cofre)}), encoding="utf-8")
        ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"))

        copias, protecoes, abrir, errada, remocoes = [], [], [], [], []
        for _ in range(a.rodadas):
            subprocess.run(["sync"], check=True)
            t, r = cronometrar(["sh", "-c", f"cp -a '{cofre}' '{copia}' && sync"])
            if r.returncode != 0:
                sys.exit(r.stderr)
            copias.append(t)
            shutil.rmtree(copia)
            subprocess.run(["sync"], check=True)

            t, r = cronometrar(["sh", "-c", f"'{ROTEAR}' --linhas && sync"],
                               input=pedido("proteger_com_senha", SENHA), env=ambiente)
            if resposta(r):
                sys.exit(f"proteger_com_senha: {resposta(r)}")
            protecoes.append(t)

            for _ in range(3):
                t, r = cronometrar([str(ROTEAR), "--linhas"], input=pedido("abrir_cofre", SENHA), env=ambiente)
                if resposta(r):
                    sys.exit(f"abrir_cofre: {resposta(r)}")
                abrir.append(t)
                t, r = cronometrar([str(ROTEAR), "--linhas"], input=pedido("abrir_cofre", SENHA + "?"), env=ambiente)
                if resposta(r) != "Senha incorreta.":
                    sys.exit(f"abrir_cofre with a wrong password: {resposta(r)}")
                errada.append(t)

            t, r = cronometrar(["sh", "-c", f"'{ROTEAR}' --linhas && sync"],
                               input=pedido("remover_senha", SENHA), env=ambiente)
            if resposta(r):
                sys.exit(f"remover_senha: {resposta(r)}")
            remocoes.append(t)

        mediana = statistics.median
        t_copia, t_proteger, t_remover = mediana(copias), mediana(protecoes), mediana(remocoes)
        t_abrir, t_derivacao = mediana(abrir), mediana(errada)
        vezes = f"median of {a.rodadas}" if a.rodadas > 1 else "one round"
        print(f"cp -a + sync:                        {t_copia:8.2f} s   ({vezes})")
        print(f"proteger_com_senha + sync:           {t_proteger:8.2f} s   "
              f"({t_proteger / t_copia:.2f} × cp -a + sync; goal 1.50 ×)")
        print(f"abrir_cofre:                         {t_abrir:8.3f} s   (median of {len(abrir)})")
        print(f"  with a wrong password:             {t_derivacao:8.3f} s   (process, password file, one Argon2id)")
        print(f"abrir_cofre minus one derivation:    {t_abrir - t_derivacao:8.3f} s")
        print(f"remover_senha + sync:                {t_remover:8.2f} s   "
              f"({t_remover / t_copia:.2f} × cp -a + sync; goal 1.50 ×)")
        if a.rodadas > 1:
            for nome, tempos in (("cp -a + sync", copias), ("proteger", protecoes), ("remover", remocoes)):
                print(f"  {nome}: " + " ".join(f"{t:.2f}" for t in tempos))


if __name__ == "__main__":
    main()
