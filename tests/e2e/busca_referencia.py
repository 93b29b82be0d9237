"""A second, plain implementation of the vault search, written from its rules and nothing else,
to check the program's answers against: Python's own case mapping, text handling and file
walk, no speed tricks. Plain vaults only (the display name is the folder's name).

    python3 busca_referencia.py COFRE TERMO      prints the answer as JSON
"""
import json
import os
import re
import sys

# Unicode White_Space.
ESPACOS = "\t\n\x0b\x0c\r \x85\xa0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a" \
          "\u2028\u2029\u202f\u205f\u3000"
SEPARA = re.compile("[" + re.escape(ESPACOS) + "]+")
SEM_ACENTO = str.maketrans("àáâãäçèéêëìíîïñòóôõöùúûü", "aaaaaceeeeiiiinooooouuuu")
MARCAS = "#*=_>`|\\"
IMAGENS = ("png", "jpg", "jpeg", "webp", "gif")
MAIOR_TEXTO = 3_999_999


def dobrar(texto):
    saida = []
    for c in texto:
        minuscula = c.lower()
        saida.append((minuscula[0] if minuscula else c).translate(SEM_ACENTO))
    return "".join(saida)


def pedacos(texto):
    return [p for p in SEPARA.split(texto) if p]


def limpar(texto):
    partes, i = [], 0
    while True:
        abre = texto.find("![", i)
        if abre < 0:
            break
        partes.append(texto[i:abre])
        fecha = texto.find(")", abre + 2)
        if fecha >= 0 and "](" in texto[abre:fecha]:
            i = fecha + 1
        else:
            partes.append("![")
            i = abre + 2
    partes.append(texto[i:])
    texto = "".join(partes)
    for marca in MARCAS:
        texto = texto.replace(marca, " ")
    return " ".join(pedacos(texto))


def trecho(texto, palavras):
    if not texto:
        return ""
    dobrado, total = dobrar(texto), len(texto)
    achados = [dobrado.find(p) for p in palavras if dobrado.find(p) >= 0]
    if not achados:
        return texto[:140] + ("…" if total > 140 else "")
    p = min(achados)
    saida = texto[max(p - 50, 0):min(p + 110, total)]
    return ("…" if p > 50 else "") + saida + ("…" if p + 110 < total else "")


def prefixo_de_data(nome):
    if len(nome) < 10 or not re.fullmatch(r"[0-9]{4}-[0-9]{2}-[0-9]{2}", nome[:10]):
        return None
    if len(nome) > 10 and nome[10] != " ":
        return None
    return nome[:10]


def extensao(nome):
    ponto = nome.rfind(".")
    if ponto <= 0 or nome == "..":
        return ""
    return nome[ponto + 1:]


def tronco(nome):
    ponto = nome.rfind(".")
    return nome if ponto <= 0 or nome == ".." else nome[:ponto]


def tipo_do_item(nome):
    ext = extensao(nome).lower()
    if ext in IMAGENS:
        return "imagem"
    if ext == "pdf":
        return "pdf"
    resto = dobrar(tronco(nome))
    if len(resto.encode()) >= 11 and prefixo_de_data(resto):
        resto = resto[11:]
    if resto.startswith("evolucao"):
        return "evolucao"
    if resto.startswith("anotac"):
        return "anotacao"
    return "documento"


def texto_do_nome(nome):
    return os.fsencode(nome).decode("utf-8", "replace")


class Cofre:
    def __init__(self, raiz):
        self.raiz = os.path.realpath(raiz)

    def pacientes(self):
        lista = []
        for area in ("Pacientes", "Encerrados"):
            pasta = os.path.join(self.raiz, area)
            try:
                entradas = list(os.scandir(pasta))
            except OSError:
                continue
            for entrada in entradas:
                if entrada.name.startswith("."):
                    continue
                try:
                    if not entrada.is_dir():
                        continue
                except OSError:
                    continue
                nome = texto_do_nome(entrada.name)
                lista.append({"caminho": area + "/" + nome, "nome": nome, "encerrado": area == "Encerrados",
                              "pasta": entrada.path})
        lista.sort(key=lambda p: (p["encerrado"], p["nome"].lower()))
        return lista

    def reunir(self, pasta, data, lista, vistas):
        try:
            atributos = os.stat(pasta)
            entradas = list(os.scandir(pasta))
        except OSError:
            return
        if (atributos.st_dev, atributos.st_ino) in vistas:
            return
        vistas.add((atributos.st_dev, atributos.st_ino))
        de_sessoes = os.path.basename(pasta) == "Sessões"
        for entrada in entradas:
            nome = entrada.name
            if nome.startswith(".") or nome == "anexos":
                continue
            try:
                e_pasta = entrada.is_dir()
                os.stat(entrada.path)
            except OSError:
                continue
            if e_pasta:
                self.reunir(entrada.path, prefixo_de_data(nome) if de_sessoes else data, lista, vistas)
            elif extensao(nome).lower() in IMAGENS + ("md", "pdf"):
                lista.append((entrada.path, data))

    def ler_texto(self, caminho):
        if extensao(os.path.basename(caminho)) != "md":
            return ""
        try:
            if os.stat(caminho).st_size > MAIOR_TEXTO:
                return ""
            with open(caminho, "rb") as arquivo:
                dados = arquivo.read()
            if len(dados) >= 48 and dados.startswith(b"QNCOFRE1"):
                return ""  # sealed, and a vault without a password has no key
            return limpar(dados.decode("utf-8"))
        except (OSError, UnicodeDecodeError):
            return ""

    def buscar(self, termo):
        palavras = pedacos(dobrar(termo))
        if sum(len(p) for p in palavras) < 2:
            return []
        achados = []
        for paciente in self.pacientes():
            if re.match(r"[A-Za-z]:", paciente["nome"]):
                continue  # the vault's path rules refuse this folder's name
            nome = dobrar(paciente["nome"])
            documentos = []
            self.reunir(paciente["pasta"], None, documentos, set())
            for caminho, data_da_sessao in documentos:
                base = texto_do_nome(os.path.basename(caminho))
                haste = tronco(base)
                data = prefixo_de_data(haste)
                if data:
                    titulo = haste[10:].strip(ESPACOS)
                else:
                    data, titulo = data_da_sessao or "", haste
                texto = self.ler_texto(caminho)
                titulo_d, texto_d = dobrar(titulo), dobrar(texto)
                if not all(p in titulo_d or p in texto_d or p in nome for p in palavras):
                    continue
                relativo = texto_do_nome(os.path.relpath(caminho, self.raiz))
                achados.append({"caminho": relativo, "pasta": paciente["caminho"], "paciente": paciente["nome"],
                                "titulo": titulo, "tipo": tipo_do_item(base), "data": data,
                                "trecho": trecho(texto, palavras), "no_titulo": any(p in titulo_d for p in palavras),
                                "encerrado": paciente["encerrado"]})
        achados.sort(key=lambda a: a["data"], reverse=True)
        achados.sort(key=lambda a: not a["no_titulo"])
        return achados[:200]


if __name__ == "__main__":
    json.dump(Cofre(sys.argv[1]).buscar(sys.argv[2]), sys.stdout, ensure_ascii=False)
