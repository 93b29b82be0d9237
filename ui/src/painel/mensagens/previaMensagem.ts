// How a patient will read an automatic message: each placeholder replaced, every time it occurs,
// by a made-up value of the same sort.

export const variaveisDaMensagem: [string, string][] = [
  ['{{paciente_primeiro_nome}}', 'Joana'],
  ['{{profissional}}', 'Dra. Marina Alves'],
  ['{{data_hora}}', 'segunda, 14/12 às 14:00'],
  ['{{quando}}', 'amanhã às 14:00'],
  ['{{link}}', 'https://meet.google.com/abc-defg-hij'],
]

export function previaMensagem(texto: string): string {
  return variaveisDaMensagem.reduce((previa, [variavel, exemplo]) => previa.split(variavel).join(exemplo), texto)
}
