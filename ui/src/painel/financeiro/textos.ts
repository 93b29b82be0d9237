// Counts written as Portuguese writes them: "1 falta", "2 faltas".
export const contagem = (n: number, um: string, varios: string) => `${n} ${n === 1 ? um : varios}`
