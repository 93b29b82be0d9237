// What a window shows while its screens are still being built.
export default function NomeDoProduto() {
  return (
    <div className="flex h-full items-center justify-center bg-tinta-50">
      <h1 className="text-2xl font-semibold text-marca-700">Ruzud Quintara</h1>
    </div>
  )
}
