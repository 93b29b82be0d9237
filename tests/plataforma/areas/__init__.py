"""The panel screens' routes, one module per area of screens (agenda, charges, team...).

Every module of this folder defines `Area`, a class built once per server with no arguments,
holding that area's data under its own lock. It has:

    nome                       the control route: /__controle/<nome> reaches `controlar`
    atender(pedido) -> bool    answers a platform request it knows and says True; False lets
                               the next area, then the server's own routes, try
    controlar(pedido)          answers a control request (seeding, reading what was stored)

`pedido` is the server's request handler: `pedido.command`, `pedido.caminho`, `pedido.consulta`
(the query text), `pedido.corpo` (bytes), `pedido.com_sessao()` (False after answering 401),
`pedido.enviar(status, corpo, tipo, cabecalhos)`, `pedido.enviar_json(status, valor)`,
`pedido.json()` (the body as JSON, None when empty; a `Recusa` when malformed) and
`pedido.consultas()` (the query as a dict). A `Recusa` raised by `controlar` becomes a 400 with
its text. Areas are independent: one never reads another's data.
"""
import importlib
import pkgutil


class Recusa(Exception):
    """A request that cannot be followed: answered 400 with this sentence."""


def carregar_areas():
    areas = []
    for modulo in sorted(pkgutil.iter_modules(__path__), key=lambda m: m.name):
        area = importlib.import_module(f"{__name__}.{modulo.name}").Area()
        areas.append(area)
    return areas
