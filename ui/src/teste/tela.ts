// Small helpers of the screen tests.
import { act, fireEvent, screen } from '@testing-library/react'

// Lets the stand-in core's answers reach the screen.
export async function esperarRespostas() {
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0))
  })
}

export const digitar = (placeholder: string, texto: string) =>
  fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value: texto } })

// The red line of a form.
export const erro = () => document.querySelector('.text-red-700')?.textContent
