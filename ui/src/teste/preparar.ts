// Set-up of every screen test: jsdom has no ResizeObserver, which the tab layout and the PDF
// viewer watch their areas with; a stand-in that never reports keeps them at their first size.
class ObservadorParado {
  observe() {}
  unobserve() {}
  disconnect() {}
}

if (typeof globalThis.ResizeObserver === 'undefined') {
  globalThis.ResizeObserver = ObservadorParado as unknown as typeof ResizeObserver
}
