#!/usr/bin/env python3
"""Benchmark of protecting a vault and of opening the protected vault. Prints figures, judges
nothing.

    bench/proteger_cofre.py [--documentos N] [--pacientes N] [--pasta DIR]

Generates a realistic plain vault (bench/gerar_cofre.py, 20,000 documents with images and PDFs
by default), then in one run:
  1. `cp -a` of the vault to a copy, followed by `sync`: the cost of writing the vault once;
  2. proteger_com_senha through build/cofre-rotear (two Argon2id derivations, every file sealed
     and checked, every folder renamed), followed by `sync`, and its ratio to (1);
  3. abrir_cofre of the protected vault, minus one Argon2id derivation: the same command with a
     wrong password costs the process, the password file and the derivation, and nothing else,
     so the difference is the conversion pass over an already converted vault (median of three);
  4. remover_senha through build/cofre-rotear (every file opened and written back plain, every
     folder renamed back), followed by `sync`, and its ratio to (1). Goal for (2) and (4): 1.5 ×.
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
    a = argumentos.parse_args()
    if not ROTEAR.exists():
        sys.exit(f"{ROTEAR} não existe: rode scripts/test (ou cmake --build build) antes.")

    with tempfile.TemporaryDirectory(dir=a.pasta) as temporaria:
        raiz = pathlib.Path(temporaria)
        cofre, copia = raiz / "cofre", raiz / "copia"
        subprocess.run([sys.executable, str(RAIZ / "bench" / "gerar_cofre.py"), str(cofre),
                        "--documentos", str(a.documentos), "--pacientes", str(a.pacientes)], check=True)
        arquivos = [p for p in cofre.rglob("*") if p.is_file()]
        tamanho = sum(p.stat().st_size for p in arquivos)
        print(f"vault: {len(arquivos)} files, {tamanho / 2**20:.1f} MiB, {a.pacientes} patients")
        configuracao = raiz / "config" / "br.com.quintara.cofre"
        configuracao.mkdir(parents=True)
        (configuracao / "config.json").write_text(json.dumps({"pasta_cofre": str(cofre)}), encoding="utf-8")
        ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"))

        subprocess.run(["sync"], check=True)
        t_copia, r = cronometrar(["sh", "-c", f"cp -a '{cofre}' '{copia}' && sync"])
        if r.returncode != 0:
            sys.exit(r.stderr)
        shutil.rmtree(copia)
        subprocess.run(["sync"], check=True)

        t_proteger, r = cronometrar(["sh", "-c", f"'{ROTEAR}' --linhas && sync"],
                                    input=pedido("proteger_com_senha", SENHA), env=ambiente)
        if resposta(r):
            sys.exit(f"proteger_com_senha: {resposta(r)}")

        abrir, errada = [], []
        for _ in range(3):
            t, r = cronometrar([str(ROTEAR), "--linhas"], input=pedido("abrir_cofre", SENHA), env=ambiente)
            if resposta(r):
                sys.exit(f"abrir_cofre: {resposta(r)}")
            abrir.append(t)
            t, r = cronometrar([str(ROTEAR), "--linhas"], input=pedido("abrir_cofre", SENHA + "?"), env=ambiente)
            if resposta(r) != "Senha incorreta.":
                sys.exit(f"abrir_cofre with a wrong password: {resposta(r)}")
            errada.append(t)
        t_abrir, t_derivacao = statistics.median(abrir), statistics.median(errada)

        t_remover, r = cronometrar(["sh", "-c", f"'{ROTEAR}' --linhas && sync"],
                                   input=pedido("remover_senha", SENHA), env=ambiente)
        if resposta(r):
            sys.exit(f"remover_senha: {resposta(r)}")

        print(f"cp -a + sync:                        {t_copia:8.2f} s")
        print(f"proteger_com_senha + sync:           {t_proteger:8.2f} s   ({t_proteger / t_copia:.2f} × cp -a + sync)")
        print(f"abrir_cofre:                         {t_abrir:8.3f} s   (median of 3)")
        print(f"  with a wrong password:             {t_derivacao:8.3f} s   (process, password file, one Argon2id)")
        print(f"abrir_cofre minus one derivation:    {t_abrir - t_derivacao:8.3f} s")
        print(f"remover_senha + sync:                {t_remover:8.2f} s   ({t_remover / t_copia:.2f} × cp -a + sync)")


if __name__ == "__main__":
    main()
