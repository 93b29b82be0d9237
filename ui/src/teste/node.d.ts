// The few pieces of Node that tests use as independent oracles (the front end itself never
// runs on Node, so the project carries no Node types).

interface BufferDoNode extends Uint8Array {
  toString(codificacao?: 'base64' | 'utf8' | 'latin1'): string
  equals(outro: Uint8Array): boolean
}

declare const Buffer: {
  from(dados: ArrayBuffer | Uint8Array | string, codificacao?: 'base64' | 'utf8' | 'latin1'): BufferDoNode
}

declare module 'node:buffer' {
  export function atob(texto: string): string
  export function btoa(texto: string): string
}
