"""The certificates of the tests that talk to the stand-in national NFS-e API, made with the
`openssl` command into one folder:

    raiz.pem                 the test root that the stand-in trusts for clients and the program
                             is told to trust for the server
    intermediaria.pem        an intermediate CA under the root
    cliente.pem, cliente.key the company's certificate (under the intermediate) and its RSA key
    cadeia_cliente.pem       cliente.pem then intermediaria.pem: the chain a client presents
    cliente.pfx              the company's A1 file: PKCS#12 of the key, its certificate and the
                             intermediate, password SENHA_PFX; the CN ends ":" and the CNPJ
    servidor.pem/.key        the stand-in's certificate for 127.0.0.3 and localhost, under the root
    estranho.pem/.key        a server certificate for the same names under a root nobody trusts
    intrusa.pem/.key         a client certificate under that other root

Run as a program it makes them in the folder it is given, unless they are complete there already.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

NOMES_DO_SERVIDOR = "subjectAltName=IP:127.0.0.3,DNS:localhost"
CNPJ = "12345678000195"
SENHA_PFX = "senha-de-teste"
VERSAO = "2"  # written in the folder's "pronto"; a folder of another version is made again


def _openssl(*argumentos, pasta):
    subprocess.run(["openssl", *argumentos], cwd=pasta, check=True, capture_output=True, timeout=60)


def _autoridade(nome, assunto, pasta, emissor=None):
    _openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{nome}.key", "-out", f"{nome}.csr",
             "-subj", assunto, pasta=pasta)
    extensoes = pasta / f"{nome}.ext"
    extensoes.write_text("basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
                         "subjectKeyIdentifier=hash\n")
    if emissor is None:
        _openssl("x509", "-req", "-in", f"{nome}.csr", "-signkey", f"{nome}.key", "-days", "3650", "-sha256",
                 "-extfile", extensoes.name, "-out", f"{nome}.pem", pasta=pasta)
    else:
        _folha(nome, None, pasta, emissor, extensoes_prontas=extensoes)


def _folha(nome, assunto, pasta, emissor, extensoes_texto="", extensoes_prontas=None):
    if assunto is not None:
        _openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{nome}.key", "-out", f"{nome}.csr",
                 "-subj", assunto, pasta=pasta)
    extensoes = extensoes_prontas or pasta / f"{nome}.ext"
    if extensoes_prontas is None:
        extensoes.write_text("basicConstraints=CA:FALSE\n" + extensoes_texto)
    _openssl("x509", "-req", "-in", f"{nome}.csr", "-CA", f"{emissor}.pem", "-CAkey", f"{emissor}.key",
             "-CAcreateserial", "-days", "3650", "-sha256", "-extfile", extensoes.name, "-out", f"{nome}.pem",
             pasta=pasta)


def criar_pki(pasta):
    """Makes the certificates in `pasta` unless they are there; returns the folder as a Path.
    They are made in a folder beside it and renamed into place, so that several tests starting at
    once share one complete set."""
    pasta = pathlib.Path(pasta)
    pronto = pasta / "pronto"
    if pronto.exists() and pronto.read_text() == VERSAO:
        return pasta
    if pronto.exists():
        shutil.rmtree(pasta, ignore_errors=True)
    pasta.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=pasta.parent, prefix=pasta.name + ".") as provisoria:
        _criar_em(pathlib.Path(provisoria))
        try:
            os.rename(provisoria, pasta)
        except OSError:
            if not pronto.exists():
                raise
        else:
            os.mkdir(provisoria)  # for the cleanup of the temporary folder
    return pasta


def _criar_em(pasta):
    _autoridade("outra_raiz", "/CN=Raiz que ninguem confia", pasta)
    _autoridade("raiz", "/CN=Raiz de Teste NFS-e", pasta)
    _autoridade("intermediaria", "/CN=AC Intermediaria de Teste", pasta, emissor="raiz")
    _folha("cliente", f"/CN=CLINICA EXEMPLO LTDA:{CNPJ}", pasta, "intermediaria",
           "keyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=clientAuth\n")
    _folha("servidor", "/CN=127.0.0.3", pasta, "raiz",
           f"extendedKeyUsage=serverAuth\n{NOMES_DO_SERVIDOR}\n")
    _folha("estranho", "/CN=127.0.0.3", pasta, "outra_raiz", f"extendedKeyUsage=serverAuth\n{NOMES_DO_SERVIDOR}\n")
    _folha("intrusa", "/CN=Empresa Intrusa", pasta, "outra_raiz", "extendedKeyUsage=clientAuth\n")
    (pasta / "cadeia_cliente.pem").write_bytes((pasta / "cliente.pem").read_bytes()
                                               + (pasta / "intermediaria.pem").read_bytes())
    _openssl("pkcs12", "-export", "-inkey", "cliente.key", "-in", "cliente.pem", "-certfile", "intermediaria.pem",
             "-passout", f"pass:{SENHA_PFX}", "-out", "cliente.pfx", pasta=pasta)
    (pasta / "pronto").write_text(VERSAO)  # last: the folder is complete


if __name__ == "__main__":
    criar_pki(sys.argv[1])
