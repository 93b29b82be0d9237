// The product's drawn logo: a rounded square in the brand's colour with a smile.
export default function LogoCofre() {
  return (
    <svg viewBox="0 0 32 32" className="size-7 shrink-0" aria-hidden="true">
      <rect width="32" height="32" rx="9" fill="#1f625c" />
      <path
        d="M9 17.5c2 3.2 4.4 4.8 7 4.8s5-1.6 7-4.8"
        fill="none"
        stroke="white"
        strokeWidth="2.6"
        strokeLinecap="round"
      />
      <circle cx="11.5" cy="12" r="1.8" fill="white" />
      <circle cx="20.5" cy="12" r="1.8" fill="white" />
    </svg>
  )
}
