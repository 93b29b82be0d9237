#!/usr/bin/env python3
"""Asks an X window to close as a window manager does when its close button is clicked: a
WM_PROTOCOLS message carrying WM_DELETE_WINDOW, sent to the window itself. The test display has no
window manager, and the WebDriver cannot close a window while the page's own box is open.

    fechar_como_gerenciador.py <X window id>
"""

import ctypes
import sys

CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    janela = int(sys.argv[1], 0)
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    tela = x11.XOpenDisplay(None)
    if not tela:
        print("no X display", file=sys.stderr)
        return 1
    evento = XEvent()
    evento.xclient.type = CLIENT_MESSAGE
    evento.xclient.window = janela
    evento.xclient.message_type = x11.XInternAtom(tela, b"WM_PROTOCOLS", False)
    evento.xclient.format = 32
    evento.xclient.data[0] = x11.XInternAtom(tela, b"WM_DELETE_WINDOW", False)
    evento.xclient.data[1] = 0  # CurrentTime
    enviado = x11.XSendEvent(tela, janela, False, NO_EVENT_MASK, ctypes.byref(evento))
    x11.XFlush(tela)
    x11.XCloseDisplay(tela)
    return 0 if enviado else 1


if __name__ == "__main__":
    sys.exit(main())
