import { describe, expect, it } from 'vitest'
import {
  agoraNoFuso, dataCurta, dataDe, dataHoraLonga, diaDaSemana, diaEMes, formatarData, hojeNoFuso, horaDe,
  horaDeMinutos, idade, inicioDaSemana, minutosDoDia, somarDias,
} from './datas'
import {
  algarismosDemais, completarHora, formatarCnpj, formatarCpf, formatarDinheiro, formatarTelefone, horaValida, lerData,
  lerValor, lerValorAoCentavo, mascararData, mascararHora, mesmoDocumento, mostrarData, mostrarValor, telefoneDoCampo,
} from './formatos'
import { coresProfissionais, corDoProfissional } from './rotulos'

const NBSP = '\u00a0'

describe('money', () => {
  it.each([
    [1234.5, `R$${NBSP}1.234,50`],
    [0, `R$${NBSP}0,00`],
    [0.1 + 0.2, `R$${NBSP}0,30`],
    [1_000_000, `R$${NBSP}1.000.000,00`],
    [-42.05, `-R$${NBSP}42,05`],
    [null, ''],
    [undefined, ''],
  ])('%s → %j', (valor, texto) => {
    expect(formatarDinheiro(valor)).toBe(texto)
  })
})

describe('the typed amount', () => {
  // "," is the decimal comma; "." groups thousands only before exactly three digits, and is a
  // decimal point only when it stands alone before one or two final digits.
  it.each([
    ['1.234,50', 1234.5],
    ['1234,50', 1234.5],
    ['150,50', 150.5],
    ['150.50', 150.5],
    ['12.5', 12.5],
    ['1.234', 1234],
    ['12.345', 12345],
    ['1.000.000', 1000000],
    ['1.234.567,89', 1234567.89],
    ['10', 10],
    ['0', 0],
    [',5', 0.5],
    ['0,50', 0.5],
    ['0.50', 0.5],
    ['1.050', 1050],
    [' 7,5 ', 7.5],
    ['-250,00', -250],
    ['-12.5', -12.5],
    ['', null],
    ['   ', null],
  ])('%j reads %j', (texto, valor) => {
    expect(lerValor(texto)).toBe(valor)
  })

  it.each([
    ['1.2.3'], ['1.23.4'], ['1.234.5'], ['1,234.50'], ['1.234.56'], ['12,'], ['12.'], ['.5'], ['1,2,3'], ['1.5,0'],
    ['dez'], ['R$ 10'], ['1 234'], ['1e3'], ['0x10'], ['+5'], ['-'], ['--5'], ['Infinity'],
    // Below a cent, and a thousands group after a lone 0.
    ['150,555'], ['12,345'], ['0,001'], ['0.500'], ['00.500'], ['0.050'], ['-0.500'], ['012.345'],
  ])('%j is refused', (texto) => {
    expect(lerValor(texto)).toBeUndefined()
  })

  it.each([
    ['400 digits', '9'.repeat(400)],
    ['400 digits and cents', `${'9'.repeat(400)},50`],
    ['400 digits, negative', `-${'9'.repeat(400)}`],
  ])('%s make no finite number and are refused by both readers', (_caso, texto) => {
    expect(lerValor(texto)).toBeUndefined()
    expect(lerValorAoCentavo(texto)).toBeUndefined()
  })

  // An amount goes to the platform as a JSON number, read back as a double: what cannot travel as
  // typed is refused, never sent as a neighbour. What is sent is checked as JSON text.
  it.each([
    ['17 digits', '10000000000000001'],
    ['16 digits and cents', '9007199254740993,99'],
    ['16 digits in thousands groups', '1.000.000.000.000.000'],
    ['16 digits, negative', '-1234567890123456'],
    ['15 digits before the cents', '123456789012345,5'],
  ])('%s: refused by both readers, as too many digits', (_caso, texto) => {
    expect(lerValor(texto)).toBeUndefined()
    expect(lerValorAoCentavo(texto)).toBeUndefined()
    expect(algarismosDemais(texto)).toBe(true)
  })

  it.each([
    ['15 digits', '100000000000000', '100000000000000'],
    ['15 digits with cents', '9.999.999.999.999,99', '9999999999999.99'],
    ['zero cents do not count', '999999999999999,00', '999999999999999'],
    ['leading zeros do not count', '0000000000000000,05', '0.05'],
    ['a cent', '0,01', '0.01'],
    ['15 digits, negative', '-9999999999999,99', '-9999999999999.99'],
  ])('%s: sent as typed', (_caso, texto, json) => {
    expect(JSON.stringify(lerValor(texto))).toBe(json)
    expect(JSON.stringify(lerValorAoCentavo(texto))).toBe(json)
    expect(algarismosDemais(texto)).toBe(false)
  })

  it.each([
    ['9999999999999,994', '9999999999999.99'],
    ['9999999999999,995', '10000000000000'],
    ['0,000000000000000000001', '0'],
  ])('rounded to the cent, %j is sent as %s', (texto, json) => {
    expect(JSON.stringify(lerValorAoCentavo(texto))).toBe(json)
  })

  it('rounded to the cent, an amount may grow past the digits it can be sent with', () => {
    expect(lerValorAoCentavo('999999999999999,5')).toBeUndefined()
  })

  it.each([
    [87.5, '87,5'],
    [1234.5, '1234,5'],
    [120, '120'],
    [0.05, '0,05'],
    [null, ''],
  ])('%j is shown for typing as %j, which reads back the same', (valor, texto) => {
    expect(mostrarValor(valor)).toBe(texto)
    expect(lerValor(texto)).toBe(valor)
  })
})

describe('CPF and CNPJ', () => {
  it.each([
    ['12345678901', '123.456.789-01'],
    ['123.456.789-01', '123.456.789-01'],
    [' 123 456 789 01 ', '123.456.789-01'],
    ['1234567', '123.456.7'],
    ['123', '123'],
    ['', ''],
    [null, ''],
  ])('CPF %j → %j', (cpf, texto) => {
    expect(formatarCpf(cpf)).toBe(texto)
  })

  it.each([
    ['12345678000195', '12.345.678/0001-95'],
    ['12.345.678/0001-95', '12.345.678/0001-95'],
    ['12345678', '12.345.678'],
    ['123456789', '12.345.678/9'],
    [undefined, ''],
  ])('CNPJ %j → %j', (cnpj, texto) => {
    expect(formatarCnpj(cnpj)).toBe(texto)
  })

  it.each([
    ['12.345.678/0001-95', '12345678000195', true],
    ['123.456.789-01', '12345678901', true],
    ['12345678000195', '12345678000196', false],
    ['', null, true],
  ])('%j and %j are the same document: %s', (a, b, igual) => {
    expect(mesmoDocumento(a, b)).toBe(igual)
  })
})

describe('phones', () => {
  it.each([
    ['(85) 99876-5432', '(85) 99876-5432'],
    ['85998765432', '(85) 99876-5432'],
    ['+55 85 99876-5432', '(85) 99876-5432'],
    ['5585998765432', '(85) 99876-5432'],
    ['558532345678', '(85) 3234-5678'],
    ['8532345678', '(85) 3234-5678'],
    // 55 is an area code too: an 11-digit number starting with it keeps it.
    ['55998765432', '(55) 99876-5432'],
    ['998765432', '998765432'],
    ['ramal 12', 'ramal 12'],
    ['', ''],
    [null, ''],
  ])('%j → %j', (telefone, texto) => {
    expect(formatarTelefone(telefone)).toBe(texto)
  })
})

describe('a phone field sends back', () => {
  it.each([
    // Untouched: the stored text, whatever form it was stored in.
    ['(85) 99876-5432', '+55 85 99876-5432', '+55 85 99876-5432'],
    ['(85) 99876-5432', '5585998765432', '5585998765432'],
    ['(85) 3234-5678', '558532345678', '558532345678'],
    ['998765432', '998765432', '998765432'],
    // Changed or emptied: what the field shows.
    ['(85) 99876-5433', '+55 85 99876-5432', '(85) 99876-5433'],
    ['85998765432', '+55 85 99876-5432', '85998765432'],
    ['', '+55 85 99876-5432', ''],
    ['(85) 99876-5432', null, '(85) 99876-5432'],
    ['', null, ''],
  ])('%j shown over the stored %j: %j', (texto, guardado, enviado) => {
    expect(telefoneDoCampo(texto, guardado)).toBe(enviado)
  })
})

describe('the typed date', () => {
  it.each([
    ['1', '1'],
    ['12', '12'],
    ['123', '12/3'],
    ['1203', '12/03'],
    ['12032', '12/03/2'],
    ['1203202', '12/03/202'],
    ['12032025', '12/03/2025'],
    ['120320259', '12/03/2025'],
    ['ab1c2/0x3', '12/03'],
    ['12/03/2025', '12/03/2025'],
    ['', ''],
  ])('mascararData %j → %j', (texto, mascarado) => {
    expect(mascararData(texto)).toBe(mascarado)
  })

  it.each([
    ['12/03/2025', '2025-03-12'],
    ['29/02/2024', '2024-02-29'],
    ['29/02/2025', null],
    ['31/02/2025', null],
    ['31/04/2025', null],
    ['00/01/2025', null],
    ['01/13/2025', null],
    ['01/01/0000', null],
    ['1/1/2025', null],
    ['12/03/202', null],
    ['', null],
  ])('lerData %j → %j', (texto, data) => {
    expect(lerData(texto)).toBe(data)
  })

  it.each([
    ['2025-03-12', '12/03/2025'],
    ['', ''],
    [null, ''],
  ])('mostrarData %j → %j', (data, texto) => {
    expect(mostrarData(data)).toBe(texto)
  })
})

describe('the typed time', () => {
  it.each([
    ['9', '9'],
    ['23', '23'],
    ['235', '23:5'],
    ['2359', '23:59'],
    ['23591', '23:59'],
    ['a1b2:3c', '12:3'],
  ])('mascararHora %j → %j', (texto, mascarado) => {
    expect(mascararHora(texto)).toBe(mascarado)
  })

  it.each([
    ['00:00', true],
    ['23:59', true],
    ['24:00', false],
    ['12:60', false],
    ['9:00', false],
    ['', false],
  ])('horaValida %j → %s', (texto, valida) => {
    expect(horaValida(texto)).toBe(valida)
  })

  it.each([
    ['9', '09:00'],
    ['14', '14:00'],
    ['25', '25:00'],
    ['93:0', '09:30'],
    ['14:30', '14:30'],
    ['', ''],
  ])('completarHora %j → %j', (texto, completo) => {
    expect(completarHora(texto)).toBe(completo)
  })
})

describe('calendar', () => {
  it.each([
    ['2024-02-28', 2, '2024-03-01'],
    ['2025-01-01', -1, '2024-12-31'],
    ['2024-12-31', 60, '2025-03-01'],
    ['2025-03-10T14:30', 0, '2025-03-10'],
  ])('somarDias(%s, %i) → %s', (data, n, resultado) => {
    expect(somarDias(data, n)).toBe(resultado)
  })

  it.each([
    ['2025-03-09', 0, '2025-03-03'],
    ['2025-03-10', 1, '2025-03-10'],
    ['2024-02-29', 4, '2024-02-26'],
    ['2000-01-01', 6, '1999-12-27'],
  ])('%s: weekday %i, week from %s', (data, dia, inicio) => {
    expect(diaDaSemana(data)).toBe(dia)
    expect(inicioDaSemana(data)).toBe(inicio)
  })

  it.each([
    ['00:00', 0],
    ['09:30', 570],
    ['23:59', 1439],
  ])('%s is minute %i of the day, and back', (hora, minutos) => {
    expect(minutosDoDia(hora)).toBe(minutos)
    expect(horaDeMinutos(minutos)).toBe(hora)
  })
})

describe('date formats', () => {
  it.each([
    [formatarData, '2025-03-05T09:00', '05/03/2025'],
    [formatarData, '', ''],
    [dataCurta, '2029-03-05', 'seg, 05/03'],
    [dataCurta, '2025-03-09', 'dom, 09/03'],
    [diaEMes, '2029-03-05', '5 de mar'],
    [diaEMes, '2025-12-31', '31 de dez'],
    [dataHoraLonga, '2025-03-12T09:05', 'quarta, 12/03 às 09:05'],
    [dataHoraLonga, '2025-03-15T18:00:00-03:00', 'sábado, 15/03 às 18:00'],
    [dataDe, '2025-03-12T09:05', '2025-03-12'],
    [horaDe, '2025-03-12T09:05', '09:05'],
  ])('%o(%j) → %j', (formatar, valor, texto) => {
    expect(formatar(valor)).toBe(texto)
  })

  it.each([
    ['2000-03-10', '2025-03-10', 25],
    ['2000-03-10', '2025-03-09', 24],
    ['2000-02-29', '2025-02-28', 24],
    ['2000-02-29', '2025-03-01', 25],
    ['', '2025-03-01', undefined],
    [null, '2025-03-01', undefined],
  ])('idade(%j) on %s → %s', (nascimento, referencia, anos) => {
    expect(idade(nascimento, referencia)).toBe(anos)
  })

  it("today and now are the zone's wall clock, whatever the computer's zone", () => {
    // 02:30 UTC on the 1st is still the evening of the day before in Fortaleza (UTC-3).
    const instante = new Date(Date.UTC(2025, 2, 1, 2, 30))
    expect(hojeNoFuso(undefined, instante)).toBe('2025-02-28')
    expect(agoraNoFuso(undefined, instante)).toBe('2025-02-28T23:30')
    expect(agoraNoFuso('Asia/Tokyo', instante)).toBe('2025-03-01T11:30')
    expect(agoraNoFuso('UTC', new Date(Date.UTC(2025, 0, 1, 0, 5)))).toBe('2025-01-01T00:05')
  })
})

describe('professional colours', () => {
  const lista = Array.from({ length: 10 }, (_, i) => ({ id: `p${i}` }))
  it.each([
    ['p0', 0],
    ['p3', 3],
    ['p8', 0],
    ['p9', 1],
    ['desconhecido', 0],
    [null, 0],
  ])('%s takes set %i', (id, conjunto) => {
    expect(corDoProfissional(lista, id)).toBe(coresProfissionais[conjunto])
  })
})
