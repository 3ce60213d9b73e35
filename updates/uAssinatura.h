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

// Key files (never overwritten: a new key would make every workstation refuse updates):
// one line "QUELVORA-CHAVE-ASSINATURA-1", then the secret key in hex.
bool GravarChaveSecreta(const QString& arquivo, const QByteArray& chaveSecreta, QString* erro = nullptr);
std::optional<QByteArray> LerChaveSecreta(const QString& arquivo, QString* erro = nullptr);
QByteArray ChavePublicaDe(const QByteArray& chaveSecreta);

// The public key this build trusts (build setting QUELVORA_CHAVE_PUBLICA_ATUALIZACAO,
// hex); empty when the build set none, and then every update is refused.
QByteArray ChavePublicaConfiada();

// What a publisher signs: the file's version together with its bytes, so a file
// signed as one version can never be installed as another.
//   QUELVORA-MANIFESTO-1
//   Versao=1.0.9.6
//   Nome=quelvora
//   Tamanho=23456789
//   SHA256=<hex>
//   Retorno=0          (1: a deliberate return to an older version)
struct TManifesto {
    QString Versao;
    QString Nome;
    qint64 Tamanho = 0;
    QByteArray Sha256;   // 32 bytes
    bool Retorno = false;

    static TManifesto De(const QByteArray& dados, const QString& versao, const QString& nome, bool retorno = false);
    QByteArray Texto() const;
    static std::optional<TManifesto> Ler(const QByteArray& texto);
};

// The signed manifest as stored beside a published file (column Assinatura, the control
// file's Assinatura line, the mover's instructions): Base64(manifest) "." Base64(signature).
QByteArray Selar(const TManifesto& manifesto, const QByteArray& chaveSecreta);
// The manifest a seal carries, without verifying it (to tell what a row claims to be).
std::optional<TManifesto> ManifestoDoSelo(const QByteArray& selo);

// What the file must be to be installed here.
struct TEsperado {
    QString Nome;             // the name it is published under
    QString VersaoPublicada;  // the version it is published under
    QString VersaoPropria;    // the running program's version
};
// Why a file cannot be installed, or empty when its seal verifies, names this file and
// the version it is published under, and that version is newer than the running one (or
// older under a signed return). `manifesto` receives the verified manifest.
QString ConferirArquivo(const QByteArray& dados, const QByteArray& selo, const QByteArray& chavePublica,
                        const TEsperado& esperado, TManifesto* manifesto = nullptr);

} // namespace Assinatura
