"""A stand-in for another build of the program holding the application id on the session bus,
with GApplication's own uniqueness. Arguments: the application id, then the mode:

  antiga    a build that knows only the toolkit's activation (no MostrarJanela);
  fechando  a build that answers MostrarJanela that it is ending, and never ends.

Prints "pronta" once it holds the id, and "ativada" on each activation it receives.
Run with the system's Python (python3-gi) inside tests/e2e/com_sessao.sh."""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def dizer(linha):
    print(linha, flush=True)


def main():
    identificador, modo = sys.argv[1], sys.argv[2]
    aplicacao = Gio.Application(application_id=identificador, flags=Gio.ApplicationFlags.DEFAULT_FLAGS)
    aplicacao.connect("activate", lambda _: dizer("ativada"))
    aplicacao.register(None)
    if aplicacao.get_is_remote():
        sys.exit(f"{identificador} is held by another process")
    if modo == "fechando":
        interface = identificador + ".Abertura"
        no = Gio.DBusNodeInfo.new_for_xml(
            f"<node><interface name='{interface}'><method name='MostrarJanela'>"
            "<arg type='a{sv}' name='plataforma' direction='in'/></method></interface></node>"
        )

        def ao_chamar(_conexao, _remetente, _caminho, _interface, _metodo, _parametros, chamada):
            chamada.return_dbus_error(interface + ".Encerrando", "o Ruzud está fechando")

        aplicacao.get_dbus_connection().register_object(
            aplicacao.get_dbus_object_path(), no.interfaces[0], ao_chamar, None, None
        )
    elif modo != "antiga":
        sys.exit("mode: antiga or fechando")
    aplicacao.hold()
    dizer("pronta")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
