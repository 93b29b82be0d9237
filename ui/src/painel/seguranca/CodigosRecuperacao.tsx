export function CodigosRecuperacao({ codigos }: { codigos: string[] }) {
  return (
    <div className="rounded-lg border border-tinta-200 bg-tinta-50 p-3">
      <h3 className="text-sm font-semibold text-tinta-900">Códigos de recuperação</h3>
      <p className="mt-1 text-sm text-tinta-600">
        Guarde em lugar seguro (impressos ou no gerenciador de senhas). Cada código entra uma vez, se você perder o celular. Eles
        não aparecem de novo.
      </p>
      <ul aria-label="Códigos de recuperação" className="mt-2 grid grid-cols-2 gap-x-6 gap-y-1 font-mono text-sm text-tinta-900">
        {codigos.map((codigo) => (
          <li key={codigo}>{codigo}</li>
        ))}
      </ul>
    </div>
  )
}
