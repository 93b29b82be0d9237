// Placeholder until the editor lands: saves whatever the editor of `caminho` still holds.
export async function descarregar(_caminho: string): Promise<void> {}
