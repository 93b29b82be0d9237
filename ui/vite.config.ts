/// <reference types="vitest/config" />
import { defineConfig } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'

export default defineConfig({
  plugins: [react(), tailwindcss()],
  test: {
    setupFiles: ['src/teste/preparar.ts'],
    // On two busy cores, beside the sanitized unit tests, the screen tests that render a whole
    // screen or read a long text take 3 to 4 s, and up to 10 s on eight cores at a load of 70 to
    // 80: every case stays under half of its limit.
    testTimeout: 40_000,
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The pages run under a policy that allows no inline script; the preload helper Vite would
    // otherwise inline stays a module of its own.
    modulePreload: { polyfill: false },
    rolldownOptions: {
      // The bridge is an entry of its own so that its exports keep their names: the modules
      // loaded later and the end-to-end tests import the very same instance.
      input: { index: 'index.html', ponte: 'src/ponte.ts' },
      preserveEntrySignatures: 'exports-only',
    },
  },
})
