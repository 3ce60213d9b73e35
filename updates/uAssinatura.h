#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Ed25519 signatures of published executables and online packages (libsodium).
// The workstation trusts one public key, set when the program is built; the secret
// key stays with whoever publishes, in a key file of their own.
namespace Assinatura {

struct TParChaves {
    QByteArray Publica;   // 32 bytes
    QByteArray Secreta;   // 64 bytes
};

TParChaves GerarChaves();
// Detached signature (64 bytes) of `dados`.
QByteArray Assinar(const QByteArray& dados, const QByteArray& chaveSecreta);
bool Verificar(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublica);

// Key files: one line "QUELVORA-CHAVE-ASSINATURA-1", then the secret key in hex.
bool GravarChaveSecreta(const QString& arquivo, const QByteArray& chaveSecreta, QString* erro = nullptr);
std::optional<QByteArray> LerChaveSecreta(const QString& arquivo, QString* erro = nullptr);
QByteArray ChavePublicaDe(const QByteArray& chaveSecreta);

// The public key this build trusts (build setting QUELVORA_CHAVE_PUBLICA_ATUALIZACAO,
// hex); empty when the build set none, and then every update is refused.
QByteArray ChavePublicaConfiada();

// Why a file cannot be installed, or empty when its signature verifies.
QString ConferirArquivo(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublica);

} // namespace Assinatura
