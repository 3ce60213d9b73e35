#pragma once

#include <QString>

// User passwords are kept as slow salted hashes (Argon2id). Rows written by older
// versions hold the scrambled form ("ç" + shifted characters) or plain text; those
// are still accepted once and then replaced by a hash.
namespace TSenhaUsuario {

QString Gerar(const QString& senha);
bool Verificar(const QString& armazenada, const QString& digitada);
// True when the stored value is not a hash yet (scrambled or plain).
bool Legada(const QString& armazenada);

} // namespace TSenhaUsuario
