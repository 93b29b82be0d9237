import type { ProtecaoDisco } from './tipos'

// Where the system's disk encryption is switched on, by the name the core gives it.
function comoLigar(nome: string): string {
  if (nome === 'BitLocker') return 'Configurações > Privacidade e segurança > Criptografia do dispositivo (ou BitLocker)'
  if (nome === 'FileVault') return 'Ajustes do Sistema > Privacidade e Segurança > FileVault'
  return 'a criptografia de disco do sistema'
}

// The warning under the top bar while the disk is not known to be encrypted. It has no close
// button: it stays for the life of the window.
export default function AvisoDisco({ p }: { p: ProtecaoDisco }) {
  return (
    <div className="border-b border-amber-200 bg-amber-50 px-4 py-2 text-sm text-amber-900">
      <b>
        A criptografia do disco ({p.nome}) {p.estado === 'desligada' ? 'está desligada' : 'não pôde ser conferida'}.
      </b>{' '}
      Se este computador for perdido ou roubado, os documentos podem ser lidos. Para ligar: {comoLigar(p.nome)}.{' '}
      {p.detalhe}
    </div>
  )
}
