// Small PDFs for the viewer's tests and benchmark: one page per entry of `paginas` ([width,
// height] in PDF units), each with a line of text, in a plain cross-reference table.

export function pdfDePaginas(paginas) {
  const objetos = ['<< /Type /Catalog /Pages 2 0 R >>', null, '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>']
  const filhos = []
  paginas.forEach(([largura, altura], i) => {
    const texto = `BT /F1 24 Tf 72 ${altura - 96} Td (Pagina ${i + 1}) Tj ET`
    objetos.push(`<< /Length ${texto.length} >>\nstream\n${texto}\nendstream`)
    const conteudo = objetos.length
    objetos.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${largura} ${altura}] /Contents ${conteudo} 0 R /Resources << /Font << /F1 3 0 R >> >> >>`,
    )
    filhos.push(`${objetos.length} 0 R`)
  })
  objetos[1] = `<< /Type /Pages /Kids [${filhos.join(' ')}] /Count ${paginas.length} >>`
  let saida = '%PDF-1.4\n'
  const posicoes = []
  objetos.forEach((objeto, i) => {
    posicoes.push(saida.length)
    saida += `${i + 1} 0 obj\n${objeto}\nendobj\n`
  })
  const inicio = saida.length
  saida += `xref\n0 ${objetos.length + 1}\n0000000000 65535 f \n`
  saida += posicoes.map((p) => `${String(p).padStart(10, '0')} 00000 n \n`).join('')
  saida += `trailer\n<< /Size ${objetos.length + 1} /Root 1 0 R >>\nstartxref\n${inicio}\n%%EOF\n`
  return Buffer.from(saida, 'latin1')
}
