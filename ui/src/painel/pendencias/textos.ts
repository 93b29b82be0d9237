// "1 paciente novo espera", "3 pacientes novos esperam".
export const textoTriagens = (n: number) => (n === 1 ? '1 paciente novo espera' : `${n} pacientes novos esperam`)
