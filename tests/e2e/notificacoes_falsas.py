"""A stand-in desktop notification service on the session bus: owns org.freedesktop.Notifications
and appends every Notify call, as one JSON line {app_name, summary, body}, to the file named by its
one argument. Run with the system's Python (python3-dbus, python3-gi) inside
tests/e2e/com_sessao.sh; prints "pronto" once it owns the name."""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NOME = "org.freedesktop.Notifications"


class NotificacoesFalsas(dbus.service.Object):
    def __init__(self, barramento, registro):
        super().__init__(barramento, "/org/freedesktop/Notifications")
        self.registro = registro
        self.ultimo = 0

    @dbus.service.method(NOME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        with open(self.registro, "a", encoding="utf-8") as arquivo:
            linha = {"app_name": str(app_name), "summary": str(summary), "body": str(body)}
            arquivo.write(json.dumps(linha, ensure_ascii=False) + "\n")
        self.ultimo += 1
        return dbus.UInt32(self.ultimo)

    @dbus.service.method(NOME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return dbus.Array(["body"], signature="s")

    @dbus.service.method(NOME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("notificacoes-falsas", "teste", "1", "1.2")

    @dbus.service.method(NOME, in_signature="u", out_signature="")
    def CloseNotification(self, identificador):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    barramento = dbus.SessionBus()
    nome = dbus.service.BusName(NOME, barramento, do_not_queue=True)
    servico = NotificacoesFalsas(barramento, sys.argv[1])
    print("pronto", flush=True)
    GLib.MainLoop().run()
    del nome, servico


if __name__ == "__main__":
    main()
