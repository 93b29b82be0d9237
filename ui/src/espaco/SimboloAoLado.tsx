// "⧉", two joined squares, drawn rather than typed: the fonts a desktop usually has hold no glyph
// for it, and the text would show an empty box. Its name stays the character, for screen readers.
export function SimboloAoLado() {
  return (
    <svg
      role="img"
      aria-label="⧉"
      viewBox="0 0 16 16"
      width="1em"
      height="1em"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.4"
      className="inline-block align-[-0.125em]"
    >
      <rect x="1.5" y="1.5" width="8.5" height="8.5" />
      <rect x="6" y="6" width="8.5" height="8.5" />
    </svg>
  )
}
