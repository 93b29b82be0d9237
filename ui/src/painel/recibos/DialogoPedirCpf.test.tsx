// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { botao, chegar, instalarPlataforma } from '../../teste/plataformaNaTela'
import { ProvedorNavegacao } from '../navegacao'
import { DialogoReceitaSaude } from './DialogoReceitaSaude'

afterEach(cleanup)

// A month whose file leaves out two patients for lack of a CPF.
const RESUMO = {
  problemas: [],
  prontas: [],
  total: 0,
  ja_exportadas: 0,
  ja_emitidas: 0,
  prazo: null,
  pendentes: [
    { id: 'c1', paciente_id: 'pa', paciente: 'Alice Souza', valor: 150, falta: 'CPF' },
    { id: 'c2', paciente_id: 'pb', paciente: 'Bruno Reis', valor: 200, falta: 'CPF' },
  ],
}

const linhaDe = (nome: string) => [...document.querySelectorAll('li')].find((li) => li.textContent?.includes(nome))!
// The dialog on top: the one-time link dialog opened over the file's.
const dialogoDeCima = () => [...document.querySelectorAll('dialog')].at(-1)!

describe('Pedir CPF', () => {
  it("a link made late for one patient shows nothing in the dialog opened since for another, which asks for that one's", async () => {
    const linkDeAlice = adiado<unknown>()
    const plataforma = instalarPlataforma({
      'GET /cobrancas/receita-saude?profissional=p1&mes=2026-03': RESUMO,
      'POST /pacientes/pa/link-cpf': () => linkDeAlice.promessa,
      'POST /pacientes/pb/link-cpf': { texto: 'Bruno, informe seu CPF: https://q.example/b', telefone: '85988887777' },
    })
    render(
      <ProvedorNavegacao caminho="/cobrancas" ir={() => {}}>
        <DialogoReceitaSaude aberto inicial={{ profissional: 'p1', mes: '2026-03' }} aoFechar={() => {}} aoMudar={() => {}} oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />
      </ProvedorNavegacao>,
    )
    await chegar()

    fireEvent.click(botao('Pedir CPF', linhaDe('Alice Souza')))
    fireEvent.click(botao('Gerar link', dialogoDeCima()))
    await chegar()
    fireEvent.click(botao('Voltar', dialogoDeCima()))
    fireEvent.click(botao('Pedir CPF', linhaDe('Bruno Reis')))
    linkDeAlice.resolver({ texto: 'Alice, informe seu CPF: https://q.example/a', telefone: '85999990000' })
    await chegar()

    expect(dialogoDeCima().querySelector('h2')?.textContent).toBe('Pedir CPF de Bruno Reis')
    expect(dialogoDeCima().textContent).not.toContain('Alice')
    expect(dialogoDeCima().querySelector('a')).toBeNull()
    fireEvent.click(botao('Gerar link', dialogoDeCima()))
    await chegar()
    expect(dialogoDeCima().querySelector('pre')?.textContent).toBe('Bruno, informe seu CPF: https://q.example/b')
    expect(plataforma.escritas().map((p) => p.caminho)).toEqual(['/pacientes/pa/link-cpf', '/pacientes/pb/link-cpf'])
  })
})
