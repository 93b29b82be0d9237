#!/usr/bin/env python3
"""Writes a realistic plain vault for benchmarks: patients with dated documents in Portuguese,
sessions with their notes, images and PDFs. The same seed always gives the same bytes.

    bench/gerar_cofre.py DESTINO [--pacientes N] [--documentos N] [--semente S]

The search benchmark makes two: the default 1,000 patients with 20,000 documents, and
--pacientes 10000 --documentos 200000 (about 640 MB, a minute).

The documents are spread over the patients; about one in five is a session note, one in twenty
an image and one in forty a PDF. A protected copy is made by the program itself (proteger_com_senha).
"""
import argparse
import json
import pathlib
import random
import struct
import zlib

NOMES = ["Ana", "Bruno", "Carla", "Davi", "Elisa", "Fábio", "Gabriela", "Heitor", "Íris", "João", "Karina",
         "Lúcia", "Marcos", "Natália", "Otávio", "Paula", "Raul", "Sônia", "Tiago", "Úrsula", "Vera", "Wagner"]
SOBRENOMES = ["Souza", "Silva", "Oliveira", "Conceição", "Araújo", "Gonçalves", "Magalhães", "Simões",
              "Ribeiro", "Assunção", "Brandão", "Castro", "Nogueira", "Pereira", "Salgado", "Teixeira"]
TITULOS = ["Anamnese", "Relatório", "Plano terapêutico", "Encaminhamento", "Declaração", "Laudo psicológico",
           "Devolutiva", "Parecer", "Atestado", "Contrato terapêutico"]
PALAVRAS = ("paciente relata ansiedade sono irregular trabalho família mãe pai irmã escola atenção "
            "memória humor tristeza choro alegria medo pânico crise respiração exercício rotina "
            "alimentação apetite peso sessão retorno evolução melhora piora queixa principal histórico "
            "medicação psiquiatra encaminhamento avaliação escuta acolhimento vínculo transferência "
            "sonho lembrança infância adolescência relacionamento separação luto perda mudança cidade "
            "emprego chefe colegas conflito discussão limite autoestima confiança decisão planejamento "
            "meta tarefa técnica respiração diafragmática registro pensamento automático distorção").split()


def paragrafo(rng, palavras):
    texto = " ".join(rng.choice(PALAVRAS) for _ in range(palavras))
    return texto[0].upper() + texto[1:] + "."


def documento(rng, titulo, data):
    partes = [f"# {titulo}", "", f"Data: {data[8:10]}/{data[5:7]}/{data[:4]}", ""]
    for _ in range(rng.randint(2, 6)):
        partes += [paragrafo(rng, rng.randint(30, 90)), ""]
    return "\n".join(partes)


def png(rng):
    largura, altura = 8, 8
    linhas = b"".join(b"\x00" + bytes(rng.randrange(256) for _ in range(largura * 3)) for _ in range(altura))

    def bloco(tipo, dados):
        return struct.pack(">I", len(dados)) + tipo + dados + struct.pack(">I", zlib.crc32(tipo + dados))
    return (b"\x89PNG\r\n\x1a\n" + bloco(b"IHDR", struct.pack(">IIBBBBB", largura, altura, 8, 2, 0, 0, 0))
            + bloco(b"IDAT", zlib.compress(linhas)) + bloco(b"IEND", b""))


def pdf(texto):
    conteudo = f"BT /F1 12 Tf 72 720 Td ({texto}) Tj ET".encode("latin-1", "replace")
    objetos = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               b"/Resources << /Font << /F1 5 0 R >> >> >>",
               b"<< /Length %d >>\nstream\n" % len(conteudo) + conteudo + b"\nendstream",
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    saida, posicoes = bytearray(b"%PDF-1.4\n"), []
    for i, objeto in enumerate(objetos, 1):
        posicoes.append(len(saida))
        saida += b"%d 0 obj\n" % i + objeto + b"\nendobj\n"
    inicio = len(saida)
    saida += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objetos) + 1)
    saida += b"".join(b"%010d 00000 n \n" % p for p in posicoes)
    saida += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objetos) + 1, inicio)
    return bytes(saida)


def data_aleatoria(rng):
    return f"{rng.randint(2019, 2026)}-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}"


def gerar(destino, pacientes, documentos, semente):
    rng = random.Random(semente)
    for area in ("Pacientes", "Encerrados", "Modelos/Meus modelos"):
        (destino / area).mkdir(parents=True, exist_ok=True)
    pastas, usados = [], set()
    for i in range(pacientes):
        nome = f"{rng.choice(NOMES)} {rng.choice(SOBRENOMES)} {rng.choice(SOBRENOMES)}"
        mes = data_aleatoria(rng)[:7]
        pasta_nome = f"{nome} ({mes})"
        while pasta_nome in usados:
            pasta_nome = f"{nome} {len(usados)} ({mes})"
        usados.add(pasta_nome)
        area = "Encerrados" if i % 10 == 9 else "Pacientes"
        pasta = destino / area / pasta_nome
        pasta.mkdir(parents=True)
        controle = {"paciente_id": None, "criado_em": f"{mes}-01T09:00:00-03:00",
                    "encerrado_em": f"{mes}-28T18:00:00-03:00" if area == "Encerrados" else None}
        (pasta / ".cofre.json").write_bytes(json.dumps(controle, indent=2, ensure_ascii=False).encode())
        pastas.append(pasta)
    for i in range(documentos):
        pasta, data = pastas[i % len(pastas)], data_aleatoria(rng)
        sorteio = rng.random()
        if sorteio < 0.2:
            sessao = pasta / "Sessões" / data
            sessao.mkdir(parents=True, exist_ok=True)
            nota = "Evolução.md" if not (sessao / "Evolução.md").exists() else "Anotação.md"
            cabeca = "Evolução" if nota == "Evolução.md" else "Anotação"
            (sessao / nota).write_text(documento(rng, f"{cabeca} · {data[8:10]}/{data[5:7]}/{data[:4]}", data),
                                       encoding="utf-8")
        elif sorteio < 0.25:
            (pasta / f"{data} Foto {i}.png").write_bytes(png(rng))
        elif sorteio < 0.275:
            (pasta / f"{data} Exame {i}.pdf").write_bytes(pdf(paragrafo(rng, 12)))
        else:
            titulo = rng.choice(TITULOS)
            (pasta / f"{data} {titulo} {i}.md").write_text(documento(rng, titulo, data), encoding="utf-8")


def main():
    argumentos = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argumentos.add_argument("destino", type=pathlib.Path)
    argumentos.add_argument("--pacientes", type=int, default=1000)
    argumentos.add_argument("--documentos", type=int, default=20000)
    argumentos.add_argument("--semente", type=int, default=2026)
    a = argumentos.parse_args()
    if a.destino.exists() and any(a.destino.iterdir()):
        raise SystemExit(f"{a.destino} já existe e não está vazia.")
    gerar(a.destino, a.pacientes, a.documentos, a.semente)


if __name__ == "__main__":
    main()
