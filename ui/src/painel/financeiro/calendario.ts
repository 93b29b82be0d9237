// The "Pago em" calendar of the grid. The library opens it inside the edited cell, within the
// grid's own scroll box, which cuts it off in this web view (a box with only "RESET" and the month,
// or nothing); and it places the calendar from the cell's left edge, past the window's right side
// for the last columns. Once it is open, it moves to the worksheet, outside the scroll box (clicks
// there still count as inside the grid, so the editor stays open), and is kept whole in the window.

const MARGEM = 8

export function mostrarCalendarioInteiro(entrada: HTMLElement) {
  const calendario = entrada.nextElementSibling
  const folha = entrada.closest('.jss_container')
  if (!(calendario instanceof HTMLElement) || !calendario.classList.contains('jcalendar') || !folha) return
  // The calendars of earlier edits, left behind when the library emptied their cells.
  for (const antigo of folha.querySelectorAll(':scope > .jcalendar')) if (antigo !== calendario) antigo.remove()
  folha.appendChild(calendario)

  const caixa = calendario.querySelector<HTMLElement>(':scope > .jcalendar-container')
  const conteudo = calendario.querySelector<HTMLElement>('.jcalendar-content')
  // On a narrow window the library shows it across the bottom of the window already.
  if (!caixa || !conteudo || caixa.style.position !== 'fixed' || calendario.classList.contains('jcalendar-fullsize')) return
  const r = conteudo.getBoundingClientRect()
  const esquerda = Math.max(MARGEM, Math.min(r.left, window.innerWidth - r.width - MARGEM))
  const topo = Math.max(MARGEM, Math.min(r.top, window.innerHeight - r.height - MARGEM))
  caixa.style.left = `${(parseFloat(caixa.style.left) || 0) + esquerda - r.left}px`
  caixa.style.top = `${(parseFloat(caixa.style.top) || 0) + topo - r.top}px`
}
