/*
 * Hashes new passwords into libsodium's crypto_pwhash string form and checks a typed password
 * against a stored value. The stored value may be a hash, the scrambled form or plain text, and
 * the prefix decides which.
 */
#include "uSenha.h"

#include "uGerais.h"

#include <sodium.h>
#include <stdexcept>

namespace {

void Iniciar()
{
    // The static runs sodium_init once per process; a failed start is remembered, so every later
    // call throws again.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto)
        throw std::runtime_error("libsodium não pôde ser iniciada");
}

bool EhHash(const QString& armazenada)
{
    // crypto_pwhash_str output opens with its algorithm tag, so this prefix marks an already
    // hashed value.
    return armazenada.startsWith(QStringLiteral("$argon2"));
}

} // namespace

namespace TSenhaUsuario {

QString Gerar(const QString& senha)
{
    Iniciar();
    const QByteArray bytes = senha.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("memória insuficiente para gerar o hash da senha");
    return QString::fromLatin1(hash);
}

bool Verificar(const QString& armazenada, const QString& digitada)
{
    if (EhHash(armazenada)) {
        Iniciar();
        const QByteArray hash = armazenada.toLatin1();
        const QByteArray bytes = digitada.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
    }
    // The lead character picks the scrambled form; anything else is compared as plain text.
    if (armazenada.startsWith(QChar(0x00E7)))
        return TGerais::Decript_Senha(armazenada) == digitada;
    return armazenada == digitada;
}

bool Legada(const QString& armazenada)
{
    return !EhHash(armazenada);
}

} // namespace TSenhaUsuario
