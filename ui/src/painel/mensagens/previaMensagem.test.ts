import { describe, expect, it } from 'vitest'
import { previaMensagem } from './previaMensagem'

describe('previaMensagem', () => {
  it.each([
    ['no placeholder', 'Olá!', 'Olá!'],
    ['twice the same', '{{quando}} e de novo {{quando}}', 'amanhã às 14:00 e de novo amanhã às 14:00'],
    [
      'all five',
      'Oi {{paciente_primeiro_nome}}, {{profissional}} te espera {{data_hora}} ({{quando}}): {{link}}',
      'Oi Joana, Dra. Marina Alves te espera segunda, 14/12 às 14:00 (amanhã às 14:00): https://meet.google.com/abc-defg-hij',
    ],
    ['an unknown one stays', '{{motivo}} {{ quando }}', '{{motivo}} {{ quando }}'],
    ['text that looks like a pattern', '$& {{link}} $1', '$& https://meet.google.com/abc-defg-hij $1'],
    ['empty', '', ''],
  ])('%s', (_caso, texto, previa) => {
    expect(previaMensagem(texto)).toBe(previa)
  })
})
