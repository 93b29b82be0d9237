"""A TLS proxy on loopback for the tests, named as https_proxy=https://localhost:<port>: it asks
every client for a certificate (and lets it in without one), records what each connection
presented and where it asked to go, and tunnels each CONNECT to its target."""
import select
import socket
import ssl
import threading


class ProxyTls:
    def __init__(self, pki):
        """`pki` is the folder of pki_de_teste.py: the proxy shows the stand-in server's certificate
        (valid for localhost under the test root) and names that root in its certificate request."""
        self.contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.contexto.load_cert_chain(pki / "servidor.pem", pki / "servidor.key")
        self.contexto.load_verify_locations(pki / "raiz.pem")
        self.contexto.verify_mode = ssl.CERT_OPTIONAL
        self.trava = threading.Lock()
        self.conexoes = []  # {"certificado": DER or None, "connect": the request line, "erro": text or None}
        self.escuta = socket.create_server(("127.0.0.1", 0))
        self.endereco = f"https://localhost:{self.escuta.getsockname()[1]}"
        threading.Thread(target=self.aceitar, daemon=True).start()

    def aceitar(self):
        while True:
            try:
                conexao, _ = self.escuta.accept()
            except OSError:
                return  # closed by parar
            threading.Thread(target=self.atender, args=(conexao,), daemon=True).start()

    def atender(self, conexao):
        registro = {"certificado": None, "connect": None, "erro": None}
        with self.trava:
            self.conexoes.append(registro)
        conexao.settimeout(30)
        try:
            with self.contexto.wrap_socket(conexao, server_side=True) as cliente:
                registro["certificado"] = cliente.getpeercert(binary_form=True)
                cabeca = b""
                while b"\r\n\r\n" not in cabeca:
                    bloco = cliente.recv(4096)
                    if not bloco:
                        return
                    cabeca += bloco
                linha = cabeca.split(b"\r\n", 1)[0].decode("latin-1")
                registro["connect"] = linha
                metodo, alvo, _ = linha.split(" ", 2)
                if metodo != "CONNECT":
                    cliente.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
                    return
                host, porta = alvo.rsplit(":", 1)
                with socket.create_connection((host, int(porta)), timeout=30) as destino:
                    cliente.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
                    restante = cabeca.split(b"\r\n\r\n", 1)[1]
                    if restante:
                        destino.sendall(restante)
                    self.tunelar(cliente, destino)
        except (OSError, ValueError) as erro:  # ssl.SSLError is an OSError
            registro["erro"] = str(erro)

    @staticmethod
    def tunelar(cliente, destino):
        """Copies both ways in this one thread (an SSL socket is not read and written from two)."""
        while True:
            prontos = [cliente] if cliente.pending() else select.select([cliente, destino], [], [], 30)[0]
            if not prontos:
                return
            for origem, alvo in ((cliente, destino), (destino, cliente)):
                if origem in prontos:
                    bloco = origem.recv(65536)
                    if not bloco:
                        return
                    alvo.sendall(bloco)

    def parar(self):
        self.escuta.close()
