"""The fake platform's invoices routes: the company data it keeps, the invoice data it makes of a
pending payment, and the lists following the issue and cancel reports, over real sockets."""
import json
import pathlib
import sys
import unittest

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from test_plataforma_falsa import ComPlataforma  # noqa: E402

CONFIG = {
    "ativo": True, "ambiente": 2, "cnpj": "12.345.678/0001-95", "razao_social": "Clínica Aurora Ltda",
    "inscricao_municipal": "", "municipio_ibge": "2304400", "op_simples": 3, "cod_trib_nacional": "041601",
    "cod_trib_municipal": "", "cod_nbs": "", "aliquota_simples": "6.5",
    "descricao": "Serviços de psicologia prestados nos dias {datas}.", "serie": "1", "proximo_ndps": "7",
    "desde": "2026-01-01",
}
PAGAMENTO = {"cobranca_id": "0f0e0d0c-0b0a-4909-8807-060504030201", "pago_em": "2026-03-05", "tomador": "Ana Lima",
             "paciente": "Bia Lima", "tomador_cpf": "123.456.789-09", "valor": 150}
OUTRO = {**PAGAMENTO, "cobranca_id": "1f0e0d0c-0b0a-4909-8807-060504030201", "tomador": None, "tomador_cpf": None}


class NotasFiscais(ComPlataforma):
    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": "t"})

    def lista(self):
        resposta = self.pedir("GET", "/api/v1/nfse", token="t")
        self.assertEqual((resposta.status, resposta.tipo), (200, "application/json"))
        return resposta.json()

    def salvar(self, config):
        return self.pedir("PUT", "/api/v1/nfse/config", config, token="t")

    def dps(self, cobranca):
        return self.pedir("POST", f"/api/v1/nfse/dps/{cobranca}", token="t")

    def test_pedem_sessao(self):
        for metodo, alvo, corpo in (("GET", "/api/v1/nfse", None), ("PUT", "/api/v1/nfse/config", CONFIG)):
            resposta = self.pedir(metodo, alvo, corpo, token="outro")
            self.assertEqual(resposta.status, 401, alvo)
        self.assertEqual(self.lista(), {"config": None, "pendentes": [], "emitidas": []})

    def test_dados_da_empresa_guardados_como_a_plataforma(self):
        resposta = self.salvar(CONFIG)
        guardada = {**CONFIG, "aliquota_simples": 6.5, "proximo_ndps": 7}
        self.assertEqual((resposta.status, resposta.json()), (200, guardada))
        self.assertEqual(self.lista()["config"], guardada)
        self.assertEqual(self.salvar({**CONFIG, "aliquota_simples": ""}).json()["aliquota_simples"], None)
        recusas = [
            ({k: v for k, v in CONFIG.items() if k != "desde"}, "Dados da empresa incompletos."),
            ({**CONFIG, "extra": 1}, "Dados da empresa incompletos."),
            ({**CONFIG, "ambiente": "2"}, "Dados da empresa inválidos."),
            ({**CONFIG, "op_simples": 4}, "Dados da empresa inválidos."),
            ({**CONFIG, "ativo": 1}, "Dados da empresa inválidos."),
            ({**CONFIG, "serie": 1}, "Dados da empresa inválidos."),
            ({**CONFIG, "cnpj": "12.345.678/0001-9"}, "CNPJ inválido."),
            ({**CONFIG, "proximo_ndps": "7a"}, "O próximo número deve ter só dígitos."),
            ({**CONFIG, "aliquota_simples": "6,5"}, "Alíquota inválida."),
            ([CONFIG], "Dados da empresa incompletos."),
        ]
        for corpo, mensagem in recusas:
            resposta = self.salvar(corpo)
            self.assertEqual((resposta.status, resposta.json()), (422, {"mensagem": mensagem}), corpo)
        texto = self.pedir("PUT", "/api/v1/nfse/config", json.dumps(CONFIG).encode(), token="t",
                           cabecalhos={"Content-Type": "text/plain"})
        self.assertEqual(texto.status, 422)
        self.assertEqual(self.lista()["config"]["aliquota_simples"], None)

    def test_dados_da_nota_feitos_do_pagamento_e_da_empresa(self):
        self.controlar("nfse", {"pendentes": [PAGAMENTO, OUTRO]})
        self.assertEqual(self.dps(PAGAMENTO["cobranca_id"]).status, 404)  # no company data yet
        self.salvar(CONFIG)
        primeira = self.dps(PAGAMENTO["cobranca_id"]).json()
        self.assertEqual({k: v for k, v in primeira.items() if k != "nfse_id"}, {
            "ambiente": 2, "serie": "1", "ndps": "7", "competencia": "2026-03-05",
            "prestador": {"cnpj": "12.345.678/0001-95", "inscricao_municipal": None, "municipio_ibge": "2304400",
                          "op_simples": 3},
            "tomador": {"cpf": "123.456.789-09", "nome": "Ana Lima"},
            "servico": {"cod_trib_nacional": "041601", "cod_trib_municipal": None, "cod_nbs": None,
                        "descricao": "Serviços de psicologia prestados nos dias 05/03/2026."},
            "valores": {"valor": 150, "aliquota_simples": 6.5},
        })
        self.assertRegex(primeira["nfse_id"], r"^[0-9a-f-]{36}$")
        self.assertEqual(self.dps(PAGAMENTO["cobranca_id"]).json(), primeira)  # asked again: the same DPS
        self.assertEqual(self.dps(OUTRO["cobranca_id"]).json()["ndps"], "8")
        self.assertEqual(self.lista()["config"]["proximo_ndps"], 9)
        self.assertEqual(self.dps("2f0e0d0c-0b0a-4909-8807-060504030201").status, 404)

    def test_listas_seguem_emissao_falha_e_cancelamento(self):
        self.controlar("nfse", {"pendentes": [PAGAMENTO, OUTRO], "config": None})
        self.salvar(CONFIG)
        nfse_id = self.dps(PAGAMENTO["cobranca_id"]).json()["nfse_id"]
        falha = self.pedir("PUT", f"/api/v1/nfse/{nfse_id}/resultado", {"erro": "E0001 CPF inválido", "ok": False},
                           token="t")
        self.assertEqual(falha.status, 200)
        self.assertEqual(self.lista()["pendentes"][0], {**PAGAMENTO, "situacao": "erro", "erro": "E0001 CPF inválido"})
        chave = "2" * 50
        self.pedir("PUT", f"/api/v1/nfse/{nfse_id}/resultado", {"chave_acesso": chave, "numero": "15", "ok": True},
                   token="t")
        lista = self.lista()
        self.assertEqual([p["cobranca_id"] for p in lista["pendentes"]], [OUTRO["cobranca_id"]])
        [nota] = lista["emitidas"]
        self.assertEqual({k: v for k, v in nota.items() if k != "emitida_em"}, {
            "id": nfse_id, "numero": "15", "ambiente": 2, "paciente": "Bia Lima", "valor": 150,
            "situacao": "emitida", "cancelada_em": None, "chave_acesso": chave})
        self.assertRegex(nota["emitida_em"], r"^\d{4}-\d{2}-\d{2}$")
        self.assertEqual(self.pedir("GET", f"/api/v1/nfse/{nfse_id}", token="t").json(),
                         {"chave_acesso": chave, "cnpj": "12.345.678/0001-95", "ambiente": 2})
        self.assertEqual(self.pedir("PUT", f"/api/v1/nfse/{nfse_id}/cancelada", token="t").status, 200)
        lista = self.lista()
        self.assertEqual((lista["emitidas"][0]["situacao"], lista["emitidas"][0]["cancelada_em"]),
                         ("cancelada", nota["emitida_em"]))
        self.assertEqual([p["cobranca_id"] for p in lista["pendentes"]], [OUTRO["cobranca_id"], PAGAMENTO["cobranca_id"]])
        self.assertEqual((lista["pendentes"][1]["situacao"], lista["pendentes"][1]["erro"]), (None, None))
        novo = self.dps(PAGAMENTO["cobranca_id"]).json()  # issued again: a new invoice and number
        self.assertNotEqual(novo["nfse_id"], nfse_id)
        self.assertEqual(novo["ndps"], "8")

    def test_controle_recusa_listas_malformadas(self):
        for corpo in (b'{"pendentes": {}}', b'{"emitidas": [1]}', b'{"config": []}'):
            self.assertEqual(self.pedir("POST", "/__controle/nfse", corpo).status, 400, corpo)


if __name__ == "__main__":
    unittest.main()
