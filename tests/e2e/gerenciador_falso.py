"""A stand-in file manager on the session bus: owns org.freedesktop.FileManager1 and appends the
arguments of every ShowItems call, as one JSON line, to the file named by its one argument.
Run with the system's Python (python3-dbus, python3-gi) inside tests/e2e/com_sessao.sh."""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NOME = "org.freedesktop.FileManager1"


class GerenciadorFalso(dbus.service.Object):
    def __init__(self, barramento, registro):
        super().__init__(barramento, "/org/freedesktop/FileManager1")
        self.registro = registro

    @dbus.service.method(NOME, in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup_id):
        with open(self.registro, "a", encoding="utf-8") as arquivo:
            arquivo.write(json.dumps({"uris": [str(u) for u in uris], "startup_id": str(startup_id)}) + "\n")

    @dbus.service.method(NOME, in_signature="ass", out_signature="")
    def ShowFolders(self, uris, startup_id):
        self.ShowItems(uris, startup_id)


def main():
    DBusGMainLoop(set_as_default=True)
    barramento = dbus.SessionBus()
    nome = dbus.service.BusName(NOME, barramento, do_not_queue=True)
    servico = GerenciadorFalso(barramento, sys.argv[1])
    print("pronto", flush=True)
    GLib.MainLoop().run()
    del nome, servico


if __name__ == "__main__":
    main()
