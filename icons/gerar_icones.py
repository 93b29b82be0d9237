#!/usr/bin/env python3
"""Draws the application icon (a teal rounded square with a white keyhole) at the sizes the
package needs, as PNG, with nothing but the standard library. Run from the repository root."""
import math
import pathlib
import struct
import zlib

MARCA = (13, 148, 136)  # the front end's main teal
BRANCO = (255, 255, 255)


def cobertura(x, y, n):
    """Anti-aliased coverage of the shapes at pixel (x, y) of an n×n icon: (background, keyhole)."""
    amostras, fundo, furo = 4, 0, 0
    for sy in range(amostras):
        for sx in range(amostras):
            u = (x + (sx + 0.5) / amostras) / n
            v = (y + (sy + 0.5) / amostras) / n
            # rounded square with a 4% margin and 22% corner radius
            m, r = 0.04, 0.22
            cx = min(max(u, m + r), 1 - m - r)
            cy = min(max(v, m + r), 1 - m - r)
            dentro = math.hypot(u - cx, v - cy) <= r
            if dentro:
                fundo += 1
                circulo = math.hypot(u - 0.5, v - 0.42) <= 0.13
                haste = abs(u - 0.5) <= 0.06 + (v - 0.42) * 0.12 and 0.42 <= v <= 0.74
                if circulo or haste:
                    furo += 1
    total = amostras * amostras
    return fundo / total, furo / total


def png(n):
    linhas = bytearray()
    for y in range(n):
        linhas.append(0)
        for x in range(n):
            fundo, furo = cobertura(x, y, n)
            cor = [round(MARCA[i] * (1 - furo / max(fundo, 1e-9)) + BRANCO[i] * (furo / max(fundo, 1e-9)))
                   if fundo else 0 for i in range(3)]
            linhas += bytes(cor) + bytes([round(255 * fundo)])

    def bloco(tipo, dados):
        return struct.pack(">I", len(dados)) + tipo + dados + struct.pack(">I", zlib.crc32(tipo + dados))
    return (b"\x89PNG\r\n\x1a\n" + bloco(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + bloco(b"IDAT", zlib.compress(bytes(linhas), 9)) + bloco(b"IEND", b""))


if __name__ == "__main__":
    pasta = pathlib.Path(__file__).parent
    for nome, tamanho in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
        (pasta / nome).write_bytes(png(tamanho))
