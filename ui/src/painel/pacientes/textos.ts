// Texts of the patient screens made from the patient's data.

import { formatarCpf } from '../kit'

// "1 ano", "17 anos".
export const textoIdade = (anos: number) => (anos === 1 ? '1 ano' : `${anos} anos`)

// Only the middle three digits of a CPF are shown: ***.456.***-**. They are taken from the CPF laid
// out from its digits, so a CPF stored with its punctuation shows the same digits as one stored bare.
export function mascararCpf(cpf: string | null | undefined): string {
  const disposto = formatarCpf(cpf)
  return disposto ? `***.${disposto.slice(4, 7)}.***-**` : ''
}
