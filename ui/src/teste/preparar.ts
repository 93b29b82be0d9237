import { configure } from '@testing-library/dom'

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

// An editor scrolls its selection into view as it takes the focus (a frame later, after a button
// that gives it the focus); jsdom lays nothing out and lacks the measures it asks for.
if (typeof Range !== 'undefined') {
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList
  Range.prototype.getBoundingClientRect ??= () => new DOMRect()
  Element.prototype.getClientRects ??= () => [] as unknown as DOMRectList
}

// A screen's wait for what must appear (findBy…, waitFor) is given time a loaded machine needs:
// the library's one second is shorter than a render takes beside other work.
configure({ asyncUtilTimeout: 10_000 })
